/*
 * Builds the commands and button records that the panel's views have in common, and answers two
 * small questions for them. Records and live buttons are kept apart: the builders return plain
 * ButtonParams, and FillGrid turns each record into a button under the grid's transform. A record
 * carries the key and the parameter that its button posts when clicked, so whoever listens on that
 * key does the work.
 */
#include "ui/posing/control_panel_view_tools.h"

#include "core/bus/protocal_tools.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_base_view.h"
#include "ui/posing/control_panel_widgets.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab::ControlPanelTools {

const std::string_view kMainViewKey = UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT.text;

void SendIKFKOperation(pb::IKFKOperation::OperType type, const std::string& ikfkname, int index, bool optBool) {
    pb::IKFKOperation operation;
    operation.set_opertype(type);
    operation.set_ikfkname(ikfkname);
    operation.set_index(index);
    operation.set_optbool(optBool);
    ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, operation);
}

ButtonParams GridButton(std::string label, ButtonType type, ButtonState state, std::string_view key,
                        std::string parameter) {
    ButtonParams parms;
    // The label has to be read here, before the next line moves it away. GridButton("多选", ...)
    // without a parameter gives "多选" both as name and as posted parameter.
    parms.eventParms = parameter.empty() ? label : std::move(parameter);
    parms.name = std::move(label);
    parms.type = type;
    parms.beginState = state;
    parms.newEvent = std::string(key);
    return parms;
}

std::vector<ButtonParams> PoseButtons(const std::string& viewKey, bool isMultiSelect) {
    return {GridButton("保存默认动作", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey),
            GridButton("读取默认动作", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey),
            GridButton("多选", ButtonType::SingleToggle,
                       isMultiSelect ? ButtonState::Selected : ButtonState::UnSelected, viewKey)};
}

std::vector<ButtonParams> MirrorButtons() {
    return {GridButton("镜像动作右至左", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey),
            GridButton("镜像动作左至右", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey),
            GridButton("镜像动作全身", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey),
            GridButton("镜像控制", ButtonType::SingleToggle, ButtonState::UnSelected, kMainViewKey)};
}

void FillGrid(const Ref<ControlPanelButtonGrid>& grid, const std::vector<ButtonParams>& buttons, Vec2 dir) {
    if (!grid) return;
    // Emptied first, so a refill replaces the old buttons instead of adding to them.
    grid->Clear();
    for (const ButtonParams& parms : buttons)
        grid->AddButton(ControlPanelButton::Create(grid->GetTransform(), parms, -1, -1));
    grid->Resize(dir);
}

bool IsMultiSelect() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // Without a selection service the answer is false.
    return selection && selection->ikFkSelectMode == pb::SetSelectionMode::Multi;
}

// Matches anywhere, not just at the front: taking "ab" out of "abxaby" leaves "xy".
std::string WithoutPrefix(std::string name, std::string_view prefix) { return ReplaceAll(name, prefix, ""); }

}  // namespace KuvoLab::ControlPanelTools
