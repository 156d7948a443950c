#pragma once

#include <string_view>

#include "core/prelude.h"
#include "platform/math/color.h"

/// Colours from the forms in which tables and servers write them.
namespace KuvoLab::ColorTools {

/// Red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, opaque. The top byte is ignored.
Color IntToColor(uint32_t colorInt);

/// Hexadecimal digits without a "#" or "0x", at most eight, white space around them allowed: "FF8000". Empty text is
/// transparent black; so is text that does not parse, which is also logged. Never throws.
Color ConvertHexToColor(std::string_view hexString);

}  // namespace KuvoLab::ColorTools
