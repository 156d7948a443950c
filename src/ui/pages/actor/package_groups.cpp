#include "ui/pages/actor/package_groups.h"

#include "ui/widgets/rows/page_rows.h"

namespace KuvoLab {

ButtonParams GroupButton(std::string label, std::string_view key, const std::string& group) {
    return PageRows::Button(std::move(label), ButtonType::ExtendToggle, ButtonState::UnSelected, key, group);
}

}  // namespace KuvoLab
