// The number and switch cells of the channel rows: typing, dragging and the limits.

#include <cmath>

#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "platform/base/text.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "platform/runtime/routine.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/panels/channel_box/channel_box_cells.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

/// The first finger, or the mouse while its button is held.
std::optional<float> PointerX() {
    const std::span<const Touch> pointers = Input::Pointers();
    if (pointers.empty()) return std::nullopt;
    return pointers.front().position.x;
}

bool Contains(const std::vector<std::string>& names, const std::any& parameter) {
    const auto* name = std::any_cast<std::string>(&parameter);
    return name && std::ranges::find(names, *name) != names.end();
}

}  // namespace

// ---- What both cells share

void ChannelBoxDragCell::OnCreate() {}

void ChannelBoxDragCell::OnDestroy() {
    press_.Stop();
    // A row rebuilt under the finger ends its drag here, and the list must scroll again.
    if (std::exchange(dragging_, false)) EventManager::Post(UIEvent::CHANNEL_BOX_SCROLL_VIEW, true);
    if (inputField) {
        inputField->changed.RemoveAll(this);
        inputField->editEnded.RemoveAll(this);
    }
}

void ChannelBoxDragCell::EnableInput(bool on) {
    if (!inputField) return;
    inputField->SetInteractable(on);
    inputField->SetEnabled(on);
}

void ChannelBoxDragCell::ShowText(const std::string& text) {
    if (inputField) inputField->SetTextSilently(text);
}

void ChannelBoxDragCell::SwitchSelectMode(bool isMulti) {
    isMultiSelect = isMulti;
    EnableInput(isSelected && !isMulti && !Banned());
}

void ChannelBoxDragCell::OnSelected() {
    isSelected = true;
    EnableInput(!isMultiSelect && !Banned());
    if (bg) bg->color = ButtonDefines::selectAColor;
}

void ChannelBoxDragCell::OnUnSelected() {
    isSelected = false;
    EnableInput(false);
    if (bg) bg->color = ButtonDefines::unSelectAColor;
}

// While the input takes typing it lies over the cell and takes the taps, so a tap here chooses the row.
void ChannelBoxDragCell::OnClick(const PointerEvent& event) {
    if (isSelectedAble && !event.hasLeftPress) PostClick(index);
}

void ChannelBoxDragCell::OnPointerDown(const PointerEvent& event) {
    if (!CanDrag() || (inputField && inputField->IsEditing())) return;
    EnableInput(false);
    isSelectedAble = false;
    dragging_ = true;
    beginX = event.position.x;
    press_.Stop();
    press_ = StartRoutine([this]() -> Routine {
        for (;;) {
            if (const std::optional<float> x = PointerX()) {
                const float dx = *x - beginX;
                beginX = *x;
                Step(dx);
            }
            co_await NextFrame();
        }
    });
    EventManager::Post(UIEvent::CHANNEL_BOX_SCROLL_VIEW, false);
    if (const std::optional<float> shown = Shown()) PostValue(beginKey, *shown, index);
}

void ChannelBoxDragCell::OnPointerUp(const PointerEvent&) {
    if (!std::exchange(dragging_, false)) return;
    press_.Stop();
    EnableInput(isSelected && !isMultiSelect && !Banned());
    // The release of a drag must not count as a click on the cell.
    GlobalTimeCom::RunOnce(std::string(kReleaseTimer), GlobalTimeCom::TimerMinInterval_ms,
                           [cell = Ref<ChannelBoxDragCell>(this)] {
                               if (cell) cell->isSelectedAble = true;
                           });
    EventManager::Post(UIEvent::CHANNEL_BOX_SCROLL_VIEW, true);
    if (const std::optional<float> shown = Shown()) PostValue(endKey, *shown, index);
}

// ---- The number cell

std::string ChannelBoxValue::Format(float v) {
    // A value that rounds to zero shows without a sign.
    if (std::abs(v) < 0.005f) v = 0;
    return fmt::format("{:.2f}", v);
}

void ChannelBoxValue::SetEvent(std::string click, std::string value, std::string add, std::string begin,
                               std::string end, std::any parameter, int cellIndex) {
    eventKey = std::move(click);
    valueKey = std::move(value);
    addValueKey = std::move(add);
    beginKey = std::move(begin);
    endKey = std::move(end);
    parms = std::move(parameter);
    index = cellIndex;
    WireInput();
}

void ChannelBoxValue::WireInput() {
    if (!inputField) return;
    inputField->content = TextInput::Content::Free;
    inputField->changed.RemoveAll(this);
    inputField->editEnded.RemoveAll(this);
    inputField->changed.Add(this, &ChannelBoxValue::onValueChanged);
    inputField->editEnded.Add(this, &ChannelBoxValue::OnEndEdit);
}

void ChannelBoxValue::SetBeginValue(float v) {
    if (inputField && inputField->IsEditing()) return;
    curValue = v;
    Show(v);
}

void ChannelBoxValue::Show(float v) {
    shownBeforeEdit_ = Format(v);
    ShowText(shownBeforeEdit_);
}

void ChannelBoxValue::SetBan(bool on) {
    isBanned = on;
    EnableInput(!on && isSelected && !isMultiSelect);
}

float ChannelBoxValue::Clamp(float v) const {
    if (isLimitMax && v > maxValue) v = maxValue;
    if (isLimtiMin && v < minValue) v = minValue;
    return v;
}

void ChannelBoxValue::SetValue(float v) {
    if (!isSelected || isBanned) return;
    curValue = Clamp(v);
    Show(curValue);
    PostValue(valueKey, curValue, index);
}

void ChannelBoxValue::onValueChanged(const std::string& text) { TakeTypedNumber(*this, text, postedWhileTyping_); }

void ChannelBoxValue::OnEndEdit(const std::string& text) {
    const std::optional<float> posted = std::exchange(postedWhileTyping_, std::nullopt);
    const std::optional<float> typed = TryParse<float>(text);
    if (!typed) {
        // Nothing that is no number reaches the object; the cell shows what it holds again, and a number sent while
        // typing is taken back, so the object holds what the cell shows.
        if (!Trim(text).empty()) EventManager::Tips("请输入数字");
        curValue = TryParse<float>(shownBeforeEdit_).value_or(curValue);
        ShowText(shownBeforeEdit_);
        if (posted && *posted != curValue) {
            PostValue(valueKey, curValue, index);
            PostValue(endKey, curValue, index);
        }
        return;
    }
    curValue = Clamp(*typed);
    ShowText(Format(curValue));
    // An edit that ends where it began sends nothing; one that passed through other values sends where it ended.
    const bool changed = posted ? *posted != curValue : Format(curValue) != shownBeforeEdit_;
    if (changed) PostValue(valueKey, curValue, index);
    shownBeforeEdit_ = Format(curValue);
    PostValue(endKey, curValue, index);
}

float ChannelBoxValue::Speed() const {
    if (Contains(movekey, parms)) return BottomMenuInfo::channelMoveSpeed();
    if (Contains(rotatekey, parms)) return BottomMenuInfo::channelRotateSpeed();
    return BottomMenuInfo::channelOtherSpeed();
}

void ChannelBoxValue::AddValue(float step) {
    if (!isSelected || isBanned) return;
    const float before = curValue;
    const float after = Clamp(before + step);
    // Only what the limits let through is sent, so the cell and the object keep the same value.
    const float sent = after - before;
    if (sent == 0) return;
    PostEvent(before, sent);
    curValue = after;
    Show(curValue);
}

void ChannelBoxValue::PostEvent(float before, float step) const {
    if (addValueKey.empty()) return;
    EventManager::Post(EventKey<float, float, std::any, int>{addValueKey}, before, step, parms, index);
}

std::optional<float> ChannelBoxValue::Shown() const {
    return inputField ? TryParse<float>(inputField->GetText()) : std::nullopt;
}

// ---- The switch cell

void ChannelBoxValueSwitch::SetEvent(std::string click, std::string value, std::string begin, std::string end,
                                     std::any parameter, int cellIndex) {
    eventKey = std::move(click);
    valueKey = std::move(value);
    beginKey = std::move(begin);
    endKey = std::move(end);
    parms = std::move(parameter);
    index = cellIndex;
    WireInput();
}

void ChannelBoxValueSwitch::WireInput() {
    if (!inputField) return;
    inputField->content = TextInput::Content::Free;
    inputField->changed.RemoveAll(this);
    inputField->editEnded.RemoveAll(this);
    // A typed state counts only once the edit ends.
    inputField->editEnded.Add(this, &ChannelBoxValueSwitch::onValueChanged);
    inputField->editEnded.Add(this, &ChannelBoxValueSwitch::OnEndEdit);
}

void ChannelBoxValueSwitch::ShowState() { ShowText(curValue >= 1 ? OnText() : OffText()); }

void ChannelBoxValueSwitch::SetBeginValue(float v) {
    curValue = v >= 1 ? 1.0f : 0.0f;
    ShowState();
}

void ChannelBoxValueSwitch::SetValue(float v) {
    if (!isSelected) return;
    if (v >= 1) {
        curValue = 1;
        ShowState();
    } else if (v <= 0) {
        curValue = 0;
        ShowState();
    }
    PostValue(valueKey, curValue, index);
}

void ChannelBoxValueSwitch::onValueChanged(const std::string& text) {
    const std::optional<float> typed = TryParse<float>(text);
    if (typed && *typed >= 1) {
        curValue = 1;
    } else if (typed && *typed <= 0) {
        curValue = 0;
    }
    ShowState();
    PostValue(valueKey, curValue, index);
}

void ChannelBoxValueSwitch::OnEndEdit(const std::string&) { PostValue(endKey, curValue, index); }

void ChannelBoxValueSwitch::Step(float dx) {
    const float a = dx * speed;
    if (a > 0.1f) {
        SetValue(1);
    } else if (a < -0.1f) {
        SetValue(0);
    }
}

std::optional<float> ChannelBoxValueSwitch::Shown() const {
    return inputField && inputField->GetText() == OffText() ? 0.0f : 1.0f;
}

}  // namespace KuvoLab
