/*
 * Turns a package's group names into button labels and expanding buttons.
 */
#include "ui/pages/actor/package_groups.h"

#include "ui/pages/page_rows.h"

namespace KuvoLab {

std::string GroupLabel(const std::string& group) {
    constexpr std::string_view dot = "·";
    const size_t found = group.rfind(dot);
    // Every byte of the dot is skipped: "a·b·c" gives "c", "a·" an empty label.
    return found == std::string::npos ? group : group.substr(found + dot.size());
}

ButtonParams GroupButton(std::string label, std::string_view key, const std::string& group) {
    return PageRows::Button(std::move(label), ButtonType::ExtendToggle, ButtonState::UnSelected, key, group);
}

}  // namespace KuvoLab
