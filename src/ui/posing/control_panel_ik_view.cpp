/*
 * Lays out the IK body diagram and turns taps on it into posing commands. BuildTemplate hands the
 * static tables to the diagram builder, and OnCreate then sets up the two switches among the
 * buttons. Taps arrive in OnBtnClick, which picks a branch by the button's name: it changes the
 * local marks, queues a command or posts an event. UpdateSelect takes the selected names and
 * redraws the marks first, then the grids and the pin switch, which depend on the current
 * selection. Button names serve as labels, lookup keys and event parameters at once, so the tables
 * and the comparisons must agree.
 */
#include "ui/posing/control_panel_ik_view.h"

#include <algorithm>

#include "actor/rig/ik/ik_component.h"
#include "animation/curves/anim_event.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {
namespace {

using namespace ControlPanelTools;

// The diagram faces the user, so the figure's left side is on the right. Units of the view's centre.
constexpr DiagramPlace kHandles[] = {
    {"Head", {0, 262}},          {"LeftShoulder", {62, 192}},   {"RightShoulder", {-62, 192}},
    {"Spine", {0, 150}},         {"LeftArmBend", {118, 104}},   {"RightArmBend", {-118, 104}},
    {"Body", {0, 62}},           {"LeftHand", {160, 6}},        {"RightHand", {-160, 6}},
    {"Patpat", {0, -2}},         {"LeftLegThigh", {48, -48}},   {"RightLegThigh", {-48, -48}},
    {"LeftLegBend", {58, -146}}, {"RightLegBend", {-58, -146}}, {"LeftFoot", {62, -236}},
    {"RightFoot", {-62, -236}},  {"LeftToe", {118, -262}},      {"RightToe", {-118, -262}},
    {"Root", {0, -290}},
};

/// The view's own switches, which keep their state between taps.
constexpr std::string_view kToggles[] = {"半身", "钉子"};

// Both names of a pair are entries of kHandles. Root is in no pair, so it stands apart from the
// linked figure.
constexpr std::pair<std::string_view, std::string_view> kLinks[] = {
    {"Head", "Spine"},
    {"Spine", "Body"},
    {"Body", "Patpat"},
    {"Spine", "LeftShoulder"},
    {"LeftShoulder", "LeftArmBend"},
    {"LeftArmBend", "LeftHand"},
    {"Spine", "RightShoulder"},
    {"RightShoulder", "RightArmBend"},
    {"RightArmBend", "RightHand"},
    {"Patpat", "LeftLegThigh"},
    {"LeftLegThigh", "LeftLegBend"},
    {"LeftLegBend", "LeftFoot"},
    {"LeftFoot", "LeftToe"},
    {"Patpat", "RightLegThigh"},
    {"RightLegThigh", "RightLegBend"},
    {"RightLegBend", "RightFoot"},
    {"RightFoot", "RightToe"},
};

// These texts are also the names OnBtnClick compares with, and "半身" and "钉子" must match kToggles
// too. The right hand and foot entries have negative x, on the same side as the figure's right
// handles.
constexpr DiagramPlace kTextHandles[] = {
    {"半身", {-150, 262}},        {"钉子", {150, 262}},           {"切换至右手掌", {-150, -90}},
    {"切换至左手掌", {150, -90}}, {"切换至右脚掌", {-150, -180}}, {"切换至左脚掌", {150, -180}},
};

// The tabs carry kMainViewKey rather than this view's eventKey, so a tap on them is not meant for
// OnBtnClick here. A `current` that equals none of the three labels leaves all tabs unselected.
std::vector<ButtonParams> ModeTabs(const std::string& current) {
    std::vector<ButtonParams> tabs;
    for (const char* label : {"IK模式", "FK模式", "pose混合模式"})
        tabs.push_back(GridButton(label, ButtonType::SingleToggle,
                                  label == current ? ButtonState::Selected : ButtonState::UnSelected, kMainViewKey));
    return tabs;
}

}  // namespace

void ControlPanelIKView::BuildTemplate(SceneObject& view) {
    SceneObject& center = AddSubViewFrame(view);
    AddBodyDiagram(center, kHandles, kLinks, kTextHandles);
    view.AddComponent<ControlPanelIKView>();
}

void ControlPanelIKView::OnCreate() {
    eventKey = viewEventKey;
    ControlPanelBaseView::OnCreate();
    // The switches are looked up in buttonDic once the base has run its own OnCreate. A switch
    // that the template lacks is skipped.
    for (const std::string_view name : kToggles) {
        if (const auto found = buttonDic.find(std::string(name)); found != buttonDic.end())
            found->second->Init(
                GridButton(std::string(name), ButtonType::SingleToggle, ButtonState::UnSelected, eventKey));
    }
}

// isMultiSelect is read first because RefreshLeft and PoseButtons both depend on it. ShowPin comes
// last, so that the pin switch reflects the selection as it stands after the marks are taken off.
void ControlPanelIKView::Refresh() {
    isMultiSelect = IsMultiSelect();
    FillGrid(leftUpGrid, ModeTabs("IK模式"), kDown);
    RefreshLeft();
    FillGrid(rightUpGrid, PoseButtons(eventKey, isMultiSelect), kDown);
    FillGrid(rightDownGrid, MirrorButtons(), kUp);
    UnSelectedAllBtn();
    ShowPin();
}

void ControlPanelIKView::RefreshLeft() {
    if (!leftDownGrid) return;
    std::vector<ButtonParams> buttons;
    const Ref<IKFKControlCom> service = World::Com<IKFKControlCom>();
    const auto blended = [&](const std::string& name) { return service && service->IsIKBlend(name); };
    // Unset means there is nothing to show a state for: outside multi-select with no current
    // control, the grid is filled with an empty list. In multi-select the switch is on only if all
    // picked names are blended, so one unblended name turns it off. Without the service no name
    // counts as blended.
    std::optional<bool> on;
    if (isMultiSelect) {
        on = std::ranges::all_of(multiSelectedList, blended);
    } else if (!curSelectedName.empty()) {
        on = blended(curSelectedName);
    }
    if (on)
        buttons.push_back(GridButton("IK融合", ButtonType::SingleToggle,
                                     *on ? ButtonState::Selected : ButtonState::UnSelected, eventKey));
    FillGrid(leftDownGrid, buttons, kUp);
}

void ControlPanelIKView::UpdateSelect(const std::vector<std::string>& ikfkNames) {
    UnSelectedAllBtn();
    for (const std::string& reported : ikfkNames) {
        // A reported "ikLeftHand" becomes "LeftHand", the handle's key in buttonDic. Names with no
        // handle on this diagram are passed over.
        const std::string name = WithoutPrefix(reported, "ik");
        if (buttonDic.contains(name)) OnSelected(name);
    }
    isMultiSelect = IsMultiSelect();
    FillGrid(rightUpGrid, PoseButtons(eventKey, isMultiSelect), kDown);
    RefreshLeft();
    ShowPin();
}

void ControlPanelIKView::ShowPin() {
    const auto pin = buttonDic.find("钉子");
    if (pin == buttonDic.end() || !pin->second) return;
    // Both flags start as false and IsPin fills them in. If the service, its curIk or the current
    // name is missing, the call is skipped and the switch goes off.
    bool canPin = false;
    bool pinned = false;
    const Ref<IKFKControlCom> service = World::Com<IKFKControlCom>();
    if (service && service->curIk && !curSelectedName.empty()) service->IsPin(curSelectedName, canPin, pinned);
    pin->second->SwitchState(pinned ? ButtonState::Selected : ButtonState::UnSelected);
}

void ControlPanelIKView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string name = StringParameter(param);
    Log("CONTROL_PANEL_MAIN_IK_EVENT:{}:{}", name, isOn ? "True" : "False");
    if (IsControl(name)) {
        TapHandle(name, isOn);
        RefreshLeft();
        ShowPin();
    } else if (name == "多选") {
        // Leaving multi-select drops the marks while the flag still holds its old value; the
        // service is told of the new mode afterwards.
        if (!isOn) UnSelectedAllBtn();
        isMultiSelect = isOn;
        SendIKFKOperation(pb::IKFKOperation::MultiSelect, {}, 0, isMultiSelect);
        RefreshLeft();
    } else if (name == "半身") {
        // The event carries the full-body state, the inverse of the switch: "半身" on posts false.
        EventManager::Post(IKComponent::FULL_BODY, !isOn);
    } else if (name == "钉子") {
        Log("Pin :{}", isOn ? "True" : "False");
        // The switch shows what the rig now holds: a tap with no current control, or on one that takes no pin,
        // leaves it off rather than promise a pin that is not there.
        if (!curSelectedName.empty()) {
            if (const Ref<IKFKControlCom> service = World::Com<IKFKControlCom>()) service->Pin(curSelectedName, isOn);
        }
        ShowPin();
    } else if (name == "IK融合") {
        Log("{}:{}", name, isOn ? "True" : "False");
        if (curSelectedName.empty()) return;
        // Only switching the blend on syncs the foot positions, and it does so before the weight
        // command is queued.
        if (isOn) {
            Ring::Get().Execute<SelectedTarget, ArchiveActor>([](SelectedTarget&, ArchiveActor& actor) {
                if (const Ref<IKComponent> rig = actor.Rig()) rig->SyncFootPos();
            });
        }
        pb::EditCurSelectNodes weight;
        weight.set_opertype(pb::EditCurSelectNodes::SetIKWeight);
        weight.set_optbool(isOn);
        ProtocalTools::QueueProtocal(pb::Command::EditCurSelectNodes, weight);
        // The command above is only queued at this point, so the channel box update and the record
        // event are posted from a timer instead of right here.
        World::Com<GlobalTimeCom>()->AddTimer(Ref<const Object>(this), GlobalTimeCom::kEveryFrame, 1, [](int) {
            EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
            EventManager::Post(AnimEvent::ONRECORD);
        });
    } else if (name == "切换至左手掌" || name == "切换至右手掌" || name == "切换至左脚掌" || name == "切换至右脚掌") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(name));
    }
}

}  // namespace KuvoLab
