/*
 * Passes a toggle's state on to show or hide; showing runs the base view's part first and then
 * fills in an empty `sub_type`.
 */
#include "ui/panels/download/resources_panel.h"

namespace KuvoLab {

void ResourcesPanel::OnToggle(bool isShow) {
    if (isShow) {
        OnShow();
    } else {
        OnHide();
    }
}

void ResourcesPanel::OnShow() {
    BaseSimpleView::OnShow();
    UpdateData();
}

void ResourcesPanel::UpdateData() {
    if (sub_type.empty()) sub_type = "basic";
}

}  // namespace KuvoLab
