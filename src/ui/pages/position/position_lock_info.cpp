// The position lock page: the three transform modes with a lock, a typed value and a key button for each axis, and
// the resets and uniform scale of the position row. While a mode is shown the row follows gizmo drags of the first
// selected object and edits made in the channel box.

#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/position/selection_state.h"
#include "ui/widgets/composites/group_buttons.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace SelectionState;
using enum ButtonType;
using Page = BMPositionLockInfo;

namespace {

// The letter goes into the posted names ("开关X", "inputX") as well as the refresh ids, and its
// index is the axis offset within a mode.
constexpr const char* kAxes[] = {"X", "Y", "Z"};

/// One axis of the chosen mode as the record holds it.
struct AxisState {
    bool locked = false;
    float value = 0;
};

// An axis counts as locked when the whole record is locked or when both its limits are on and
// equal: limits of 2 and 2 leave it no room to move. If no node has the channel, the value stays 0
// and only the record's lock counts.
AxisState ReadAxis(const pb::TranInfo& info, int channel) {
    AxisState state;
    state.locked = info.islock();
    for (const pb::ChannelBoxNode& node : info.axis()) {
        if (node.caxis() != channel) continue;
        state.value = node.curvalue();
        state.locked = state.locked || (node.islimitmin() && node.islimitmax() && node.minvalue() == node.maxvalue());
    }
    return state;
}

// Gives the shortest decimal text that reads back as the same float, so 0.1f shows as "0.1" and
// can be submitted again unchanged.
std::string ValueText(float value) { return fmt::format("{}", value); }

// Callers queue their edit first; the refresh is then posted from a timer instead of directly
// behind it.
void RefreshChannelBoxSoon() {
    GlobalTimeCom::RunOnce(std::string(Page::updateUIValue), 50,
                           [] { EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA); });
}

}  // namespace

BMPositionLockInfo::BMPositionLockInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &Page::OnSubBtnClick);
    EventManager::AddEventListener(Texts(inputKey), this, &Page::OnInputChange);
    EventManager::AddEventListener(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, this, &Page::UpdateBottomIndex);
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &Page::RemoveRowBottom);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &Page::OnUndoFinish);
    // A post of this key is treated as an undone UpdateTran, which passes the method filter of
    // OnUndoFinish and updates the values in place.
    EventManager::AddEventListener(EventKey<>{updateUIValue}, [this] { OnUndoFinish(pb::Command::UpdateTran); });
}

// Takes the handler off the gizmo, which would otherwise keep calling into a destroyed page.
BMPositionLockInfo::~BMPositionLockInfo() { isStartReceive(false); }

// The early return keeps Add and Remove paired, so the drag handler is never registered twice. The
// flag changes only once the gizmo is found; without one, a later call with the same value tries
// again.
void BMPositionLockInfo::isStartReceive(bool on) {
    if (on == receiving_) return;
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    if (!gizmo) return;
    receiving_ = on;
    if (on) {
        gizmo->onInOpt.Add(this, &Page::OnGizmoDrag);
    } else {
        gizmo->onInOpt.Remove(this, &Page::OnGizmoDrag);
    }
}

// Compares addresses, so only a drag of the very transform of curTartget rebuilds the row; drags
// of other objects are ignored.
void BMPositionLockInfo::OnGizmoDrag(Ref<Transform> target, Vec3) {
    if (!curTartget || !target || &curTartget->GetTransform() != target.Get()) return;
    UpdateUIShow();
}

void BMPositionLockInfo::OnBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    const bool isMode = dic.contains(label);
    const int row = BottomMenuPositionInfo::optIndex() + 2;
    // Comes before the selection check, so the old mode row disappears even when nothing is
    // selected and the click ends in the message.
    if (isMode) Remove(row);
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection || selection->selectTranList.empty() || !selection->selectTranList.front()) {
        Feedback("当前未选中物体，请检查");
        return;
    }
    // Captured at the click and not updated by later selection changes; OnGizmoDrag matches
    // against this object until the next click here.
    curTartget = selection->selectTranList.front()->archiveBase;
    static const std::pair<std::string_view, pb::EditCurSelectNodes::OperType> kResets[] = {
        {"重置位移", pb::EditCurSelectNodes::ResetMove},
        {"重置旋转", pb::EditCurSelectNodes::ResetRotate},
        {"重置缩放", pb::EditCurSelectNodes::ResetScale},
        {"重置全部", pb::EditCurSelectNodes::ResetAll},
    };
    for (const auto& [reset, type] : kResets) {
        if (label != reset) continue;
        pb::EditCurSelectNodes edit;
        edit.set_opertype(type);
        Queue(pb::Command::EditCurSelectNodes, edit);
        RefreshChannelBoxSoon();
        return;
    }
    if (label == "等比缩放") {
        pb::EditCurSelectNodes edit;
        edit.set_opertype(pb::EditCurSelectNodes::SetIsUniformScale);
        edit.set_optbool(isOn);
        Queue(pb::Command::EditCurSelectNodes, edit);
    } else if (isMode) {
        // Must be set before UpdateUIShow, which looks the mode up by it. Switching a mode off
        // stops the following but keeps the name.
        curOptType = label;
        if (isOn) UpdateUIShow();
        isStartReceive(isOn);
    }
}

// Builds the whole row anew, where OnUndoFinish only refreshes the buttons that are there. It
// silently does nothing before a mode has been chosen.
void BMPositionLockInfo::UpdateUIShow() {
    const auto mode = dic.find(curOptType);
    if (mode == dic.end() || !HasSelection()) return;
    const std::optional<pb::TranInfo> info = Record();
    if (!info) return;
    const int row = BottomMenuPositionInfo::optIndex() + 2;
    Combines widgets;
    for (int axis = 0; axis < 3; ++axis) {
        const std::string letter = kAxes[axis];
        // Channels run in threes, one block per mode: a mode numbered 1 with axis Z gives 3 * 1 +
        // 2 = 5. OnSubBtnClick and OnInputChange compute the same number for their edits, so the
        // three must stay in step.
        const AxisState state = ReadAxis(*info, 3 * static_cast<int>(mode->second) + axis);
        ButtonParams lock = Button("锁定", SingleToggle, OnOff(state.locked), subEvtKey, "开关" + letter);
        lock.refreshID = "位置_" + letter + "轴锁定开关";
        // A locked axis shows its value in a disabled field, so it takes no typing until the lock
        // is released.
        ButtonParams value =
            Button(ValueText(state.value), InputButton, state.locked ? ButtonState::Disable : ButtonState::Input,
                   inputKey, "input" + letter);
        value.refreshID = "位置_" + letter + "轴输入值";
        const std::vector<ButtonParams> buttons{
            lock, value, Button("key", SingleButton, ButtonState::Enable, subEvtKey, std::string("key"))};
        widgets.push_back(TripleButton::Create(letter + "轴", row, buttons));
    }
    Refresh(row, std::move(widgets));
}

// Only the lock toggles are matched; the "key" buttons post here too but end after the feedback.
void BMPositionLockInfo::OnSubBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    const auto mode = dic.find(curOptType);
    for (int axis = 0; axis < 3; ++axis) {
        if (label != std::string("开关") + kAxes[axis]) continue;
        if (mode == dic.end()) return;
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::SetAxisLock);
        edit.set_caxis(static_cast<pb::ChannelAxis>(3 * static_cast<int>(mode->second) + axis));
        edit.set_optvalue(0);
        edit.set_optbool(isOn);
        Queue(pb::Command::EditChannelBoxNode, edit);
        RefreshChannelBoxSoon();
        // Rebuilt from a timer so that the record is read after the queued lock edit, since the
        // lock also decides whether the value field is enabled.
        GlobalTimeCom::RunOnce(std::string(kRebuildTimer), 50, [this] { UpdateUIShow(); });
        return;
    }
}

void BMPositionLockInfo::OnInputChange(const std::string& text, const std::any& parameter) {
    const std::optional<float> number = platform::TryParse<float>(text);
    if (!number) {
        Feedback("请输入数字");
        return;
    }
    const auto mode = dic.find(curOptType);
    if (mode == dic.end()) return;
    const std::string name = Text(parameter);
    // "inputX" is not named here: it falls through to 0.
    const int axis = name == "inputY" ? 1 : name == "inputZ" ? 2 : 0;
    pb::EditChannelBoxNode edit;
    edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
    edit.set_caxis(static_cast<pb::ChannelAxis>(3 * static_cast<int>(mode->second) + axis));
    edit.set_optvalue(*number);
    edit.set_optbool(false);
    Queue(pb::Command::EditChannelBoxNode, edit);
    RefreshChannelBoxSoon();
}

// The lock row hangs two rows below the category row, so choosing something in row 1 or above ends
// the following. A parameter that is not an int is ignored.
void BMPositionLockInfo::UpdateBottomIndex(bool, const std::any& row) {
    if (const auto* number = std::any_cast<int>(&row); number && *number <= 1) isStartReceive(false);
}

void BMPositionLockInfo::RemoveRowBottom(int row) {
    if (row <= 1) isStartReceive(false);
}

// UpdateTran also stands for channel box drags, see the constructor.
void BMPositionLockInfo::OnUndoFinish(pb::Command::Method method) {
    if (method != pb::Command::UpdateTran && method != pb::Command::EditChannelBoxNode) return;
    const auto mode = dic.find(curOptType);
    if (mode == dic.end() || !HasSelection()) return;
    const std::optional<pb::TranInfo> info = Record();
    if (!info) return;
    const int row = BottomMenuPositionInfo::optIndex() + 2;
    for (int axis = 0; axis < 3; ++axis) {
        const std::string letter = kAxes[axis];
        const AxisState state = ReadAxis(*info, 3 * static_cast<int>(mode->second) + axis);
        RefreshById(row, "位置_" + letter + "轴锁定开关", StateOnly(OnOff(state.locked)));
        // Label and state go out in one refresh, so the field is enabled or disabled together with
        // its new value.
        ButtonParams value = LabelOnly(ValueText(state.value));
        value.beginState = state.locked ? ButtonState::Disable : ButtonState::Input;
        RefreshById(row, "位置_" + letter + "轴输入值", value);
    }
    // The uniform scale toggle belongs to the position row, one above the lock row.
    RefreshById(row - 1, "位置_等比缩放开关", StateOnly(OnOff(info->isuniformscale())));
}

}  // namespace KuvoLab
