#include "common/tools/color_tools.h"

#include "common/tools/log_tools.h"
#include "platform/base/text.h"

namespace KuvoLab::ColorTools {

Color IntToColor(uint32_t colorInt) {
    return Color::FromBytes((colorInt >> 16) & 0xFF, (colorInt >> 8) & 0xFF, colorInt & 0xFF);
}

Color ConvertHexToColor(std::string_view hexString) {
    if (hexString.empty()) return kClear;
    const std::string_view digits = Trim(hexString);
    const bool parses = !digits.empty() && digits.size() <= 8 && std::ranges::all_of(digits, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (!parses) {
        // The text alone, so that it can be found in the table it came from; the reason follows.
        LogTools::LogError(hexString);
        LogTools::Log("That text is no hexadecimal colour of at most eight digits");
        return kClear;
    }
    return IntToColor(static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16)));
}

}  // namespace KuvoLab::ColorTools
