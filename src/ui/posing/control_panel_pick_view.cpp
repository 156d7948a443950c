/*
 * Keeps the marks and the list of picked handles for a view, and reports each tap to the posing
 * service. Single picks live in curSelectedName and multi-select picks in multiSelectedList;
 * isMultiSelect decides which of the two is used.
 */
#include "ui/posing/control_panel_pick_view.h"

#include "posing/control/ikfk_control_com.h"
#include "ui/posing/control_panel_view_tools.h"

namespace KuvoLab {

void ControlPanelPickView::UpdateButton(bool isOn, float angle) {
    UpdateArrows(isMultiSelect ? multiSelectedList : std::vector{curSelectedName}, isOn, angle);
}

void ControlPanelPickView::UnSelectedAllBtn() {
    multiSelectedList.clear();
    curSelectedName.clear();
    // Buttons that are not controls of this prefix keep their state.
    for (const auto& [name, button] : buttonDic) {
        if (IsControl(name)) OnUnSelected(name);
    }
}

void ControlPanelPickView::OnSelected(const std::string& name) {
    if (name.empty()) return;
    if (const auto found = buttonDic.find(name); found != buttonDic.end())
        found->second->SwitchState(ButtonState::Selected);
    // The name becomes current even when buttonDic has no button for it.
    curSelectedName = name;
}

void ControlPanelPickView::OnUnSelected(const std::string& name) {
    if (name.empty()) return;
    if (const auto found = buttonDic.find(name); found != buttonDic.end())
        found->second->SwitchState(ButtonState::UnSelected);
    // Clears the current name whichever handle was unmarked, even if another one was current.
    curSelectedName.clear();
}

bool ControlPanelPickView::IsControl(const std::string& name) const { return IKFKControlCom::IsIKFK(prefix_ + name); }

void ControlPanelPickView::TapHandle(const std::string& name, bool isOn) {
    if (isMultiSelect) {
        PickInList(multiSelectedList, name, isOn);
    } else {
        // Clearing first leaves at most one handle marked, since OnSelected does not unmark the
        // previous one.
        UnSelectedAllBtn();
        if (isOn)
            OnSelected(name);
        else
            OnUnSelected(name);
    }
    ControlPanelTools::SendIKFKOperation(pb::IKFKOperation::Select, prefix_ + name, 0, isOn);
}

}  // namespace KuvoLab
