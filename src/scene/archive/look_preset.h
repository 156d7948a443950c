#pragma once

#include <string_view>

namespace Kuvo3 {

/// The `DataFile` resource that holds the built-in look: a serialized `KuvoFilter`, for `ArchiveCom::LoadFliter`.
inline constexpr std::string_view kLookPresetPath = "Test/Fliter/filter";

void RegisterLookPreset();

}  // namespace Kuvo3
