/*
 * Runs the shared behaviour of the hand and foot views, which differ only through the LimbTraits
 * given to the constructor. The view shows one side at a time in one of two modes: a joint diagram
 * for picking controls, or the drive sliders. isRight and isControlMode steer nearly everything,
 * so they are set before Refresh rebuilds the grids. Button keys carry no side: ControlBase adds
 * it, and SentName adds the "ik" or "fk" prefix used with the posing service. Taps go through
 * OnBtnClick to the service, and UpdateSelect marks the buttons that match the names it is given.
 */
#include "ui/posing/control_panel_limb_view.h"

#include <algorithm>

#include "actor/rig/fk/fk_componet.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/text.h"
#include "posing/control/ikfk_control_com.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_foot_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

using ControlPanelTools::FillGrid;
using ControlPanelTools::GridButton;
using ControlPanelTools::kDown;
using ControlPanelTools::kUp;

// The hand view's template is drawn as the right hand, the foot view's as the left foot: each mirrors for the other.
const LimbTraits ControlPanelHandView::kTraits{
    .rightWord = "RightHand",
    .leftWord = "LeftHand",
    .boneRight = "RightHand",
    .boneLeft = "LeftHand",
    .eventKey = "CONTROL_PANEL_HAND_VIEW_EVENT",
    .valueKey = "CONTROL_PANEL_HAND_VIEW_VALUE",
    .beginKey = "CONTROL_PANEL_HAND_VIEW_VALUE_BEGIN",
    .endKey = "CONTROL_PANEL_HAND_VIEW_VALUE_END",
    .keyBtnKey = "ControlPanelHandView_keyBtnKey",
    .selectBtnKey = "ControlPanelHandView_selectBtnKey",
    .saveDriveEvent = "CONTROL_PANEL_HAND_VIEW_SAVE_DRIVE",
    .sideParameter = "切换至左手掌",
    .toLeftLabel = "切换至左手掌",
    .toRightLabel = "切换至右手掌",
    .clipFolder = "finger",
    .isHand = true,
};

// The bone prefixes are the bare side here, unlike the hand's, because ControlBase joins them to
// keys such as "Heel". sideParameter is one fixed name that stands for the switch in both
// directions.
const LimbTraits ControlPanelFootView::kTraits{
    .rightWord = "RightFoot",
    .leftWord = "LeftFoot",
    .boneRight = "Right",
    .boneLeft = "Left",
    .eventKey = "CONTROL_PANEL_FOOT_VIEW_EVENT",
    .valueKey = "CONTROL_PANEL_FOOT_VIEW_VALUE",
    .beginKey = "CONTROL_PANEL_FOOT_VIEW_VALUE_BEGIN",
    .endKey = "CONTROL_PANEL_FOOT_VIEW_VALUE_END",
    .keyBtnKey = "ControlPanelFootView_keyBtnKey",
    .selectBtnKey = "ControlPanelFootView_selectBtnKey",
    .saveDriveEvent = "CONTROL_PANEL_FOOT_VIEW_SAVE_DRIVE",
    .sideParameter = "切换至左脚掌",
    .toLeftLabel = "切换至左脚掌",
    .toRightLabel = "切换至右脚掌",
    .clipFolder = "toe",
    .isHand = false,
};

namespace {

using Kuvo3::IKFKControlCom;

// Each of these four builders ties an event's text to its argument types, which are those of the
// handler registered for it in Listen.
EventKey<float, std::any> ValueKey(std::string_view text) { return {text}; }
EventKey<std::string, float> KeyButtonKey(const LimbTraits& t) { return {t.keyBtnKey}; }
EventKey<bool, std::string> SelectKey(const LimbTraits& t) { return {t.selectBtnKey}; }
EventKey<std::any> SaveDriveKey(const LimbTraits& t) { return {t.saveDriveEvent}; }

// This text is a button label, a part of the object path in SetIsRight and the parameter sent to
// the main view, so all three change together.
constexpr std::string_view kToBody = "切换至躯干";

bool IsMulti() { return World::Com<Kuvo3::ObjSelectCom>()->ikFkSelectMode == pb::SetSelectionMode::Multi; }

ButtonState On(bool on) { return on ? ButtonState::Selected : ButtonState::UnSelected; }

}  // namespace

ControlPanelLimbView::ControlPanelLimbView(const LimbTraits& limbTraits) : traits(limbTraits) {}
ControlPanelLimbView::~ControlPanelLimbView() = default;

// ---- Names

std::string ControlPanelLimbView::SideWord() const { return std::string(isRight ? traits.rightWord : traits.leftWord); }

// Adds the shown side to a button's key. On the left, the hand's "Root" gives "LeftHand", the
// foot's "Heel" gives "LeftHeel", and another foot key such as "Index1" gives "LeftFootIndex1".
// The result has no "ik" or "fk" prefix, and it depends on isRight at the time of the call.
std::string ControlPanelLimbView::ControlBase(const std::string& key) const {
    const std::string bones(isRight ? traits.boneRight : traits.boneLeft);
    if (traits.isHand) return key == "Root" ? SideWord() : SideWord() + key;
    if (key == "Foot" || key == "Heel" || key == "ToeBase") return bones + key;
    return SideWord() + key;
}

// Tells joint buttons from text buttons in buttonDic: a key counts when its full name is known as
// an IK or an FK control.
bool ControlPanelLimbView::IsControlKey(const std::string& key) const {
    const std::string base = ControlBase(key);
    return IKFKControlCom::IsIK("ik" + base) || IKFKControlCom::IsFK("fk" + base);
}

// IK is preferred where the control has it, except for the limb's end, which goes out as FK:
// "Root" on the right hand is sent as "fkRightHand". UpdateSelect compares against the same
// result, so sending and marking stay in step.
std::string ControlPanelLimbView::SentName(const std::string& key) const {
    const std::string base = ControlBase(key);
    const bool limbEnd = key == (traits.isHand ? "Root" : "Foot");
    if (!limbEnd && IKFKControlCom::IsIK("ik" + base)) return "ik" + base;
    return "fk" + base;
}

// ---- Life

void ControlPanelLimbView::OnCreate() {
    eventKey = std::string(traits.eventKey);
    Listen(true);
    ControlPanelBaseView::OnCreate();
    // The joints are known by their place in the diagram, not by their names.
    for (const auto& [name, button] : buttonDic) {
        if (button.As<ControlPanelQuadButton>() && button->text) button->text->GetObject().SetActive(false);
    }
    // Comes last because it walks buttonDic to set the labels' scale, and it applies the initial
    // side to the template.
    SetIsRight(isRight);
}

void ControlPanelLimbView::OnDestroy() {
    Listen(false);
    // The timeline's list is cleared only if it is still this view's own; another view may have
    // put its list there since.
    if (TimeLineController::showKeyNames() == selectList) TimeLineController::showKeyNames() = nullptr;
    ControlPanelBaseView::OnDestroy();
}

// One list serves both registering and removing, so whatever OnCreate adds, OnDestroy takes away.
// An event added here is covered both ways.
void ControlPanelLimbView::Listen(bool on) {
    EventManager::Listen(on, ValueKey(traits.valueKey), this, &ControlPanelLimbView::OnValueChanged);
    EventManager::Listen(on, ValueKey(traits.beginKey), this, &ControlPanelLimbView::OnDragBegin);
    EventManager::Listen(on, ValueKey(traits.endKey), this, &ControlPanelLimbView::OnDragEnd);
    EventManager::Listen(on, KeyButtonKey(traits), this, &ControlPanelLimbView::OnKey);
    EventManager::Listen(on, SelectKey(traits), this, &ControlPanelLimbView::OnSliderSelectChange);
    EventManager::Listen(on, UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &ControlPanelLimbView::UpdateKeyBtnState);
    EventManager::Listen(on, SaveDriveKey(traits), this, &ControlPanelLimbView::OnSaveDrive);
}

void ControlPanelLimbView::Show() {
    ControlPanelBaseView::Show();
    ClearKeysMask();
}

void ControlPanelLimbView::Hide() {
    ControlPanelBaseView::Hide();
    ClearKeysMask();
}

// The hand gets scale 1 on the right and -1 on the left, the foot the reverse. The outer part and
// the labels inside it get the same factor, so for a mirrored side -1 times -1 leaves the label
// unmirrored. Scales are set outright, not multiplied, so calling this twice for one side changes
// nothing.
void ControlPanelLimbView::SetIsRight(bool right) {
    isRight = right;
    const float panel = (traits.isHand ? right : !right) ? 1.0f : -1.0f;
    Transform& own = GetTransform();
    for (const std::string& path : {std::string("right/normal"), "right/normal/center/" + std::string(kToBody),
                                    "right/normal/center/" + std::string(traits.sideParameter)}) {
        if (const Ref<Transform> part = own.Find(path)) part->SetLocalScale({panel, 1, 1});
    }
    // Labels are flipped back, so that they read the right way round on either side: all of the foot's buttons, and
    // the hand's that are not joints.
    for (const auto& [name, button] : buttonDic) {
        if (button && (!traits.isHand || !IsControlKey(name))) button->GetTransform().SetLocalScale({panel, 1, 1});
    }
}

// ---- Control mode

void ControlPanelLimbView::Refresh() {
    // The mode is read before the grids are filled because PoseButtons takes it. The grids are
    // emptied first and then filled again for the current mode and side.
    isMultiSelect = IsMulti();
    for (const Ref<ControlPanelButtonGrid>& grid : {leftUpGrid, leftDownGrid, rightUpGrid, rightDownGrid}) {
        if (grid) grid->Clear();
    }
    FillGrid(leftUpGrid,
             {GridButton("控制模式", ButtonType::SingleButton, On(isControlMode), eventKey),
              GridButton("驱动模式", ButtonType::SingleButton, On(!isControlMode), eventKey)},
             kDown);
    FillRightUpGrid();
    // The diagram gives way to the sliders in drive mode.
    if (const Ref<Transform> diagram = GetTransform().Find("right")) diagram->GetObject().SetActive(isControlMode);
    if (isControlMode) {
        if (drivePanel) drivePanel->SetActive(false);
        if (const auto found = buttonDic.find(std::string(traits.sideParameter)); found != buttonDic.end()) {
            // Only the text changes: the mirror and the table find the button by its name.
            if (found->second->text) {
                found->second->text->SetText(std::string(isRight ? traits.toLeftLabel : traits.toRightLabel));
            }
        }
        // Entering control mode starts with no marks, and this call also rechecks which controls
        // the figure has.
        UnSelecteAllBtn();
    } else {
        RebuildSliders();
        if (drivePanel) drivePanel->SetActive(true);
    }
    FillGrid(leftDownGrid, {GridButton(std::string(kToBody), ButtonType::SingleButton, ButtonState::Enable, eventKey)},
             kUp);
    ButtonParams side = GridButton(std::string(isRight ? traits.toLeftLabel : traits.toRightLabel),
                                   ButtonType::SingleButton, ButtonState::Enable, eventKey);
    // The label names the side to go to, but the parameter is the same either way. With the left
    // hand shown the button reads "切换至右手掌" and still sends "切换至左手掌", so a single branch in
    // OnBtnClick handles both directions.
    side.eventParms = std::string(traits.sideParameter);
    FillGrid(rightDownGrid, {side}, kUp);
}

// Does not empty the grid itself; both callers, Refresh and UpdateSelect, do so beforehand.
void ControlPanelLimbView::FillRightUpGrid() {
    if (isControlMode) {
        FillGrid(rightUpGrid, ControlPanelTools::PoseButtons(eventKey, isMultiSelect), kDown);
    } else {
        FillGrid(rightUpGrid, {GridButton("重置", ButtonType::SingleButton, ButtonState::Enable, eventKey)}, kDown);
    }
}

// The key becomes the current one even if no button has that name. When several are marked in a
// row, the last one is current.
void ControlPanelLimbView::OnSelected(const std::string& key) {
    if (key.empty()) return;
    if (const auto found = buttonDic.find(key); found != buttonDic.end()) {
        found->second->SwitchState(ButtonState::Selected);
    }
    curSelectedIKName = key;
}

// Clears the current key whichever key is passed, so a caller that still needs the old one must
// copy it first, and a new selection must be made after this call.
void ControlPanelLimbView::OnUnSelected(const std::string& key) {
    if (key.empty()) return;
    if (const auto found = buttonDic.find(key); found != buttonDic.end()) {
        found->second->SwitchState(ButtonState::UnSelected);
    }
    curSelectedIKName.clear();
}

// Disabled buttons are left alone so that unselecting does not enable them; UpdateBtnActive then
// decides which may be used.
void ControlPanelLimbView::UnSelecteAllBtn() {
    multiSelectedList.clear();
    curSelectedIKName.clear();
    for (const auto& [key, button] : buttonDic) {
        if (IsControlKey(key) && button->curState != ButtonState::Disable) OnUnSelected(key);
    }
    UpdateBtnActive();
}

void ControlPanelLimbView::UpdateBtnActive() {
    const Ref<IKFKControlCom> control = World::Com<IKFKControlCom>();
    // Both the panel and the service need a current figure. If either has none, the lookup below
    // is skipped and the control buttons are disabled.
    const bool hasActor = ControlPanelMainView::curActor() && control->curActor;
    for (const auto& [key, button] : buttonDic) {
        if (!IsControlKey(key)) continue;
        const std::string base = ControlBase(key);
        const bool useIK = IKFKControlCom::IsIK("ik" + base) && !(traits.isHand && key == "Root");
        const bool exists = hasActor && control->GetIkFkOptTran((useIK ? "ik" : "fk") + base);
        // Only changes between disabled and usable are made here. A button whose control exists
        // keeps its state, including Selected, and one that becomes usable again starts
        // unselected.
        if (button->curState == ButtonState::Disable) {
            if (exists) button->SwitchState(ButtonState::UnSelected);
        } else if (!exists) {
            button->SwitchState(ButtonState::Disable);
        }
    }
}

void ControlPanelLimbView::UpdateSelect(const std::vector<std::string>& ikfkNames) {
    UnSelecteAllBtn();
    for (const std::string& name : ikfkNames) {
        for (const auto& [key, button] : buttonDic) {
            // Names are matched through SentName, so those of the other side find no button:
            // "fkRightHand" marks nothing while the left hand is shown.
            if (IsControlKey(key) && SentName(key) == name && button->curState != ButtonState::Disable) {
                OnSelected(key);
            }
        }
    }
    isMultiSelect = IsMulti();
    if (rightUpGrid) rightUpGrid->Clear();
    FillRightUpGrid();
}

// Passes the arrow's state and angle to the picked buttons: all of multiSelectedList in
// multi-select, otherwise the current one if there is one.
void ControlPanelLimbView::UpdateButton(bool isOn, float angle) {
    const auto arrow = [&](const std::string& key) {
        if (const auto found = buttonDic.find(key); found != buttonDic.end()) found->second->UpdateArrow(isOn, angle);
    };
    if (isMultiSelect) {
        for (const std::string& key : multiSelectedList) arrow(key);
    } else if (!curSelectedIKName.empty()) {
        arrow(curSelectedIKName);
    }
}

// `name` needs its "ik" or "fk" prefix, as SentName returns it. The command is queued, not carried
// out here.
void ControlPanelLimbView::SendSelect(const std::string& name, bool isOn) const {
    pb::IKFKOperation op;
    op.set_opertype(pb::IKFKOperation::Select);
    op.set_ikfkname(name);
    op.set_optbool(isOn);
    ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
}

void ControlPanelLimbView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string key = ParameterText(param);
    Log("{}:{}:{}", traits.eventKey, key, isOn ? "True" : "False");
    if (buttonDic.contains(key) && IsControlKey(key)) {
        // A control that the figure lacks cannot be picked.
        if (buttonDic.at(key)->curState == ButtonState::Disable) return;
        if (isMultiSelect) {
            if (isOn) {
                multiSelectedList.push_back(key);
            } else if (const auto at = std::ranges::find(multiSelectedList, key); at != multiSelectedList.end()) {
                multiSelectedList.erase(at);
            }
        } else {
            // Copied because the calls below clear curSelectedIKName. The old mark is removed
            // before the new one is set, since OnUnSelected would otherwise wipe the new current
            // key. The hand view clears all its marks here, the foot view only the previous one.
            const std::string previous = curSelectedIKName;
            if (traits.isHand) UnSelecteAllBtn();
            if (previous != key) OnUnSelected(previous);
            if (isOn) {
                OnSelected(key);
            } else {
                OnUnSelected(key);
            }
        }
        SendSelect(SentName(key), isOn);
    } else if (key == "控制模式" || key == "驱动模式") {
        isControlMode = key == "控制模式";
        Refresh();
    } else if (key == traits.sideParameter) {
        // The side must change before Refresh, whose labels, control names and sliders are all
        // derived from it. Afterwards the hand view marks what the service still has selected,
        // while the foot view asks the service to clear its selection.
        SetIsRight(!isRight);
        Refresh();
        if (traits.isHand) {
            UpdateSelect(World::Com<IKFKControlCom>()->GetSelectedIKFKNames());
        } else {
            pb::IKFKOperation op;
            op.set_opertype(pb::IKFKOperation::ClearSelect);
            ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
        }
    } else if (key == kToBody) {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string(kToBody)));
    } else if (key == "多选") {
        // Leaving multi-select removes the marks and empties the picked list before the new mode
        // is sent.
        if (!isOn) UnSelecteAllBtn();
        isMultiSelect = isOn;
        pb::IKFKOperation op;
        op.set_opertype(pb::IKFKOperation::MultiSelect);
        op.set_optbool(isMultiSelect);
        ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
    } else if (key == "重置") {
        Reset();
    } else if (traits.isHand && key == "保存最小") {
        EventManager::Post(FKComponet::SAVE_FINGER_MIN);
    } else if (traits.isHand && key == "保存最大") {
        EventManager::Post(FKComponet::SAVE_FINGER_MAX);
    }
}

}  // namespace KuvoLab
