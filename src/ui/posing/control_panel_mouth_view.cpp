/*
 * Builds the corner buttons of the mouth page and turns clicks into editor events or a posing
 * command. Clicks are told apart by their label text, so a label written in FillGrids has to match
 * its branch in OnBtnClick character for character. Labels that no branch claims are looked up in
 * buttonDic and handled as points of the face.
 */
#include "ui/posing/control_panel_mouth_view.h"

#include "actor/rig/morph/morph_component.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/list_rows/list_row_buttons.h"

namespace KuvoLab {

using ControlPanelTools::FillGrid;
using ControlPanelTools::GridButton;
using ControlPanelTools::kDown;
using ControlPanelTools::kMainViewKey;
using ControlPanelTools::kUp;

ControlPanelMouthView::ControlPanelMouthView()
    : ControlPanelFacePointsView("CONTROL_PANEL_MOUTH_VIEW_EVENT", "CONTROL_PANEL_MOUTH_VIEW_VALUE", false) {}

void ControlPanelMouthView::FillGrids() {
    // The toggle's starting state is taken from isMultiSelect, so refilling the grid keeps showing
    // the current mode.
    FillGrid(rightUpGrid,
             {GridButton("保存默认动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
              GridButton("读取默认动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
              GridButton("多选", ButtonType::SingleToggle,
                         isMultiSelect ? ButtonState::Selected : ButtonState::UnSelected, eventKey)},
             kDown);
    if (leftUpGrid) leftUpGrid->Clear();
    if (leftDownGrid) leftDownGrid->Clear();
    FillGrid(rightDownGrid, {GridButton("切换至表情", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey)},
             kUp);
}

void ControlPanelMouthView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("CONTROL_PANEL_MAIN_MOUTH_EVENT:{}:{}", label, isOn ? "True" : "False");
    if (label == "切换至表情") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(label));
    } else if (label == "保存默认动作") {
        EventManager::Post(MorphComponent::SAVE_MORPH);
    } else if (label == "读取默认动作") {
        EventManager::Post(MorphComponent::RESTORE_MORPH);
    } else if (label == "多选") {
        // Runs while isMultiSelect still has its old value, and only on leaving the mode; entering
        // it clears nothing here.
        if (!isOn) UnSelectedAllBtn();
        isMultiSelect = isOn;
        pb::IKFKOperation op;
        op.set_opertype(pb::IKFKOperation::MultiSelect);
        op.set_optbool(isMultiSelect);
        // The posing side gets the new mode as well, so the flag here and the one it was sent
        // change together.
        ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
    } else if (buttonDic.contains(label)) {
        // Reached only for names in buttonDic; any other label is logged and dropped.
        OnPoint(label, isOn);
    }
}

}  // namespace KuvoLab
