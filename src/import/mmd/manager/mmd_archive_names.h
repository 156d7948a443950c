#pragma once

namespace platform {
class ZipReader;
}

namespace Kuvo3 {

/// Reads the names of `archive` that are not marked as UTF-8 in the encoding under which the most of the pictures that
/// its MMD models name are found beside them: the first such of `platform::kLegacyNameEncodings`. Japanese tools pack
/// models with Shift-JIS names and Chinese ones with GB18030, and nothing in the archive says which. An archive without
/// such names, or whose models name no picture found under any of them, keeps the encoding it was opened with; a model
/// that cannot be read is passed over. Reads each model of the archive once. Any thread.
void ReadNamesAsItsModelsAsk(platform::ZipReader& archive);

}  // namespace Kuvo3
