// The align page: the selection takes an object tapped in the view as its align target, then aligns to it along the
// axes and in the rotation that are switched on.

#include "core/world/ring.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/position/selection_state.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"

namespace KuvoLab {

using namespace PageRows;
using namespace SelectionState;
using enum ButtonType;
using Page = BMPosAlignInfo;

namespace {

// Carries only the operation: start or end a pick in the view, or drop the selection's align
// target.
void SendBind(pb::BindObject::OperType type) {
    pb::BindObject bind;
    bind.set_opertype(type);
    Queue(pb::Command::BindObject, bind);
}

// `value` matters to `BindAlign`, which sends the target's number in it; the align edits leave it
// 0.
void SendSelectionEdit(pb::EditCurSelectNodes::OperType type, float value = 0) {
    pb::EditCurSelectNodes edit;
    edit.set_opertype(type);
    edit.set_optvalue(value);
    Queue(pb::Command::EditCurSelectNodes, edit);
}

// The row that holds the target and the align button, just below the position menu's chosen row.
// The axis toggles go one further down: with an `optIndex` of 1 they are rows 2 and 3. It is
// worked out at each call, so it follows `optIndex`.
int AlignRow() { return BottomMenuPositionInfo::optIndex() + 1; }

}  // namespace

BMPosAlignInfo::BMPosAlignInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &Page::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(alignTypeEvtKey), this, &Page::OnAlignTypeBtnClick);
}

// Draws the whole row anew from `name` and from whether a pick is waiting, so callers set
// `onfind3DObjEvt` first if the toggle is to show the new state.
void BMPosAlignInfo::ShowAlignRow(const std::string& name) {
    const int row = AlignRow();
    // A pick leaves the page waiting for the next one, and the view in pick mode: the toggle says so.
    const ButtonParams bind =
        Labelled("对齐对象", SingleToggle, onfind3DObjEvt ? ButtonState::Selected : ButtonState::UnSelected, subEvtKey);
    const ButtonParams align = Labelled("对齐", SingleButton, ButtonState::UnSelected, subEvtKey);
    const std::vector<ButtonParams> way{Labelled("对齐方式", SingleToggle, ButtonState::UnSelected, subEvtKey)};
    Refresh(row, Combines{BindingButton::Create(row, bind, align, name), ManyButton::Create(way, row)});
}

void BMPosAlignInfo::OnBtnClick(bool isOn, const std::any&) {
    // Removed for both states: switching off needs no more, and switching on starts from a clean
    // row.
    Remove(AlignRow());
    if (!isOn) return;
    // Opening the page forgets the former target on both sides: the command unbinds it in the
    // engine, and the two fields below drop the page's own record of it.
    SendBind(pb::BindObject::UnBind);
    targetIndex_ = 0;
    targetName_.clear();
    ShowAlignRow("");
}

// Tells the buttons apart by the label that `Labelled` posts as their parameter, so a label
// changed in `ShowAlignRow` must change here too. Choosing a target and choosing the axes exclude
// each other: the first removes the axis row, the second ends the pick.
void BMPosAlignInfo::OnSubBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "对齐对象") {
        if (!isOn) {
            RemoveFind3DEvent();
            return;
        }
        Remove(AlignRow() + 1);
        AddFind3DEvent([this](const pb::BindObject& result) { OnFind3DTargetToBindAlign(result); });
    } else if (label == "对齐") {
        AlignAll();
    } else if (label == "对齐方式") {
        RemoveFind3DEvent();
        const int row = AlignRow() + 1;
        Remove(row);
        if (!isOn) return;
        Refresh(row, std::vector<ButtonParams>{
                         Labelled("对齐X", SingleToggle, OnOff(alignX), alignTypeEvtKey),
                         Labelled("对齐Y", SingleToggle, OnOff(alignY), alignTypeEvtKey),
                         Labelled("对齐Z", SingleToggle, OnOff(alignZ), alignTypeEvtKey),
                         Labelled("对齐旋转", SingleToggle, OnOff(alignRotate), alignTypeEvtKey),
                     });
    }
}

void BMPosAlignInfo::AddFind3DEvent(std::function<void(const pb::BindObject&)> action) {
    // Taken before the assignment, which makes `onfind3DObjEvt` non-null; read afterwards, it
    // would always be true and the listeners would never be added. When a pick is already waiting,
    // only its action is replaced and the start command sent again.
    const bool listening = bool(onfind3DObjEvt);
    onfind3DObjEvt = std::move(action);
    SendBind(pb::BindObject::StartBindEntity);
    if (listening) return;
    EventManager::AddEventListener(UIEvent::ON_3D_FIND_OBJ_RESULT, this, &Page::OnFind3DObjResult);
    EventManager::AddEventListener(UIEvent::ON_3D_FIND_OBJ_MISSED, this, &Page::OnFind3DObjMissed);
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &Page::OnUIStateChange);
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, this, &Page::OnUIStateChange);
}

void BMPosAlignInfo::RemoveFind3DEvent() {
    if (!onfind3DObjEvt) return;
    // Cleared before anything is sent, so a nested or repeated call stops at the check above. The
    // page counts as waiting only while this is set.
    onfind3DObjEvt = nullptr;
    SendBind(pb::BindObject::EndBind);
    // Only the toggle's state is refreshed, so the target's name in the same row stays.
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, AlignRow(), std::string("对齐对象"),
                       StateOnly(ButtonState::UnSelected));
    EventManager::RemoveEventListener(UIEvent::ON_3D_FIND_OBJ_RESULT, this, &Page::OnFind3DObjResult);
    EventManager::RemoveEventListener(UIEvent::ON_3D_FIND_OBJ_MISSED, this, &Page::OnFind3DObjMissed);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &Page::OnUIStateChange);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, this, &Page::OnUIStateChange);
}

void BMPosAlignInfo::OnFind3DObjResult(const pb::BindObject& result) {
    // The action runs in place and not from a copy, so it must not replace or clear
    // `onfind3DObjEvt` while it runs.
    if (onfind3DObjEvt) onfind3DObjEvt(result);
}

// Binds the tapped object in the engine and keeps its number and name for `AlignAll` and for
// redrawing the row. The pick is not ended, so a later tap can choose another target.
void BMPosAlignInfo::OnFind3DTargetToBindAlign(const pb::BindObject& result) {
    SendSelectionEdit(pb::EditCurSelectNodes::BindAlign, static_cast<float>(result.bindindex()));
    targetIndex_ = result.bindindex();
    targetName_ = result.bindname();
    ShowAlignRow(targetName_);
}

void BMPosAlignInfo::OnFind3DObjMissed(const std::string& reason) {
    if (!onfind3DObjEvt) return;
    RemoveFind3DEvent();
    Feedback(reason + "，已退出指定");
    // The rebuilt row shows "对齐对象" off, as the waiting now is.
    ShowAlignRow(targetName_);
}

void BMPosAlignInfo::OnUIStateChange(int row) {
    // Removing row 0 or 1 of either bar ends the pick; removing row 2 or a later one, such as a
    // lower row of toggles, does not.
    if (row <= 1) RemoveFind3DEvent();
}

void BMPosAlignInfo::AlignAll() {
    // A target deleted since it was tapped cannot be aligned to: say so rather than send edits that change nothing.
    if (targetIndex_ != 0 && !Ring::Get().GetGoEntity(targetIndex_)) {
        Feedback("对齐对象已不在场景中");
        targetIndex_ = 0;
        targetName_.clear();
        // Drawn while a pick may still be waiting, so its toggle can come up selected;
        // `RemoveFind3DEvent` then switches it off.
        ShowAlignRow("");
        RemoveFind3DEvent();
        return;
    }
    const std::pair<bool, pb::EditCurSelectNodes::OperType> kAligns[] = {
        {alignX, pb::EditCurSelectNodes::AlignX},
        {alignY, pb::EditCurSelectNodes::AlignY},
        {alignZ, pb::EditCurSelectNodes::AlignZ},
        {alignRotate, pb::EditCurSelectNodes::AlignRotate},
    };
    // Each switch that is on sends its own edit, in table order: with X and rotation on, `AlignX`
    // goes first and then `AlignRotate`. With all four off nothing is sent, but the pick still
    // ends.
    for (const auto& [on, type] : kAligns) {
        if (on) SendSelectionEdit(type);
    }
    RemoveFind3DEvent();
}

// Only records the switch; nothing moves until "对齐" is tapped. The flags outlive the row, which is
// drawn from them when it is opened again.
void BMPosAlignInfo::OnAlignTypeBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "对齐X") alignX = isOn;
    if (label == "对齐Y") alignY = isOn;
    if (label == "对齐Z") alignZ = isOn;
    if (label == "对齐旋转") alignRotate = isOn;
    RemoveFind3DEvent();
}

}  // namespace KuvoLab
