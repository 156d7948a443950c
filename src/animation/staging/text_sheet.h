#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"

// The authors keep their pose tables as workbook files. These read and write the one kind of table the engine needs:
// a single sheet of text cells.
namespace Kuvo3::TextSheet {

using Rows = std::vector<std::vector<std::string>>;

/// A workbook of one sheet, "Sheet1", with one row per entry and one text cell per text, from column A on.
platform::Bytes Write(const Rows& rows);

/// The texts of a workbook's first sheet, row by row; none when the bytes are no workbook this can read. Cells that
/// hold no text, such as numbers, are left out.
std::optional<Rows> Read(platform::ByteView file);

}  // namespace Kuvo3::TextSheet
