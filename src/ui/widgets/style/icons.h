#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace KuvoLab {

/// The editor's icons: names that pages and templates use, each drawn as one glyph of the system's icon font.
namespace Icons {

/// The font family that holds the glyphs.
std::string_view FontFamily();

/// The glyph of that icon name, as UTF-8; none for a name the table lacks.
std::optional<std::string> Glyph(std::string_view icon);

/// The icon that a button with that label shows, if its label names one (the Parts' labels, such as "保存读取").
std::optional<std::string_view> ForLabel(std::string_view label);

}  // namespace Icons

}  // namespace KuvoLab
