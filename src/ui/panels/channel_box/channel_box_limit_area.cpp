/*
 * Lists channels with their current value, an upper and a lower limit and a switch for each limit,
 * and turns taps and typed numbers into EditChannelBoxNode commands. Cells post events whose
 * parameter is the channel's name, with a suffix for the limit cells; the area splits it and picks
 * the command from the suffix or the cell index. In single mode the switches act and a number goes
 * to its own channel, while in multi mode one number goes to every chosen cell. After a limit
 * changes in single mode, a timer runs RefeshSelf to bring the value cells up to date.
 */
#include "ui/panels/channel_box/channel_box_limit_area.h"

#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text_input.h"
#include "posing/channel_box/channel_box_com.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_cells.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

// ---- The number cell

void ChannelBoxLimitValue::SetEvent(std::string click, std::string value, std::any parameter, int cellIndex) {
    eventKey = std::move(click);
    valueKey = std::move(value);
    parms = std::move(parameter);
    index = cellIndex;
    if (!inputField) return;
    // Removing this cell's handlers first lets SetEvent be called again without one edit being
    // handled twice.
    inputField->changed.RemoveAll(this);
    inputField->editEnded.RemoveAll(this);
    inputField->changed.Add(this, &ChannelBoxLimitValue::onValueChanged);
    inputField->editEnded.Add(this, &ChannelBoxLimitValue::OnEndEdit);
}

// The input's events hold a pointer to this cell, so the cell takes its handlers off before it
// goes.
void ChannelBoxLimitValue::OnDestroy() {
    if (!inputField) return;
    inputField->changed.RemoveAll(this);
    inputField->editEnded.RemoveAll(this);
}

void ChannelBoxLimitValue::EnableInput(bool on) {
    if (!inputField) return;
    inputField->SetInteractable(on);
    inputField->SetEnabled(on);
}

// shown_ keeps the text last written by the code and not by the user. OnEndEdit uses it to tell
// whether an edit changed anything and to restore the number after unreadable text.
void ChannelBoxLimitValue::Show(float v) {
    shown_ = ChannelBoxValue::Format(v);
    if (inputField) inputField->SetTextSilently(shown_);
}

// Incoming data is dropped while the user types; otherwise a refresh would replace the half-typed
// text and the value behind it.
void ChannelBoxLimitValue::SetBeginValue(float v) {
    if (inputField && inputField->IsEditing()) return;
    curValue = v;
    Show(v);
}

void ChannelBoxLimitValue::SetBan(bool on) {
    isBanned = on;
    // In multi mode the input is on only while a chosen cell is being typed into.
    EnableInput(!on && (!isMultiSelect || (inputField && inputField->IsEditing())));
}

// Takes a number just for a chosen cell that isn't banned. SetBeginValue has no such test and is
// the one to use for loading data.
void ChannelBoxLimitValue::SetValue(float v) {
    if (!isSelected || isBanned) return;
    curValue = v;
    Show(v);
}

void ChannelBoxLimitValue::SwitchSelectMode(bool isMulti) { isMultiSelect = isMulti; }

void ChannelBoxLimitValue::OnSelected() {
    isSelected = true;
    if (bg) bg->color = ButtonDefines::selectAColor;
    // A banned cell can still be chosen and coloured, but its input stays shut.
    if (isBanned) return EnableInput(false);
    EnableInput(true);
    // A chosen cell takes typing at once; once the edit ends, its input steps aside so that the next tap reaches the
    // cell and unchooses it.
    if (isMultiSelect && inputField) inputField->BeginEdit();
}

void ChannelBoxLimitValue::OnUnSelected() {
    isSelected = false;
    if (bg) bg->color = ButtonDefines::unSelectAColor;
    // In single mode an unchosen cell stays open for typing, unless banned. In multi mode it is
    // shut until a tap chooses it.
    EnableInput(!isMultiSelect && !isBanned);
}

// While the input takes typing it lies over the cell and takes the taps; a tap here chooses or unchooses the cell.
void ChannelBoxLimitValue::OnClick(const PointerEvent& event) {
    if (!event.hasLeftPress) PostClick(index);
}

// A limit counts only while its switch is on. The lower limit is applied last and so wins if the
// two cross: with a maximum of 10 and a minimum of 20, 15 becomes 10 and then 20.
float ChannelBoxLimitValue::Clamp(float v) const {
    if (isLimitMax && v > maxValue) v = maxValue;
    if (isLimtiMin && v < minValue) v = minValue;
    return v;
}

void ChannelBoxLimitValue::onValueChanged(const std::string& text) { TakeTypedNumber(*this, text, postedWhileTyping_); }

void ChannelBoxLimitValue::OnEndEdit(const std::string& text) {
    if (isMultiSelect) EnableInput(false);
    // Taking the value out also empties the field, so that the next edit starts with nothing
    // posted.
    const std::optional<float> posted = std::exchange(postedWhileTyping_, std::nullopt);
    const std::optional<float> typed = TryParse<float>(text);
    if (!typed) {
        if (!Trim(text).empty()) EventManager::Tips("请输入数字");
        // Text that is no number brings back the one shown before the edit; blank text does so
        // without a message. If 5 was shown, 12 was posted during typing and the text was then
        // cleared, 5 is posted again so that the channel doesn't stay at 12.
        curValue = TryParse<float>(shown_).value_or(curValue);
        Show(curValue);
        if (posted && *posted != curValue) PostValue(valueKey, curValue, index);
        return;
    }
    curValue = Clamp(*typed);
    // Must run before Show, which overwrites shown_. If something was posted during typing, the
    // final number is compared with that: 15 posted and then clamped to 10 posts 10. Otherwise the
    // formatted texts are compared, so opening and leaving a cell posts nothing merely because the
    // display shortens its number.
    const bool changed = posted ? *posted != curValue : ChannelBoxValue::Format(curValue) != shown_;
    Show(curValue);
    if (changed) PostValue(valueKey, curValue, index);
}

// ---- The row

Ref<ChannelBoxButtonLimitButtons> ChannelBoxButtonLimitButtons::Create(Ref<Transform> parent,
                                                                       const ChannelBoxNodeData& record) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<ChannelBoxButtonLimitButtons> row = object->GetComponent<ChannelBoxButtonLimitButtons>();
    if (!row) throw Error("The template {} carries no ChannelBoxButtonLimitButtons", templatePath);
    row->Init(record);
    return row;
}

void ChannelBoxButtonLimitButtons::Init(const ChannelBoxNodeData& record) {
    if (!text || !value || !max || !maxValue || !min || !minValue) {
        throw Error("The row {} lacks one of its cells", templatePath);
    }
    const std::string name = StringParameter(record.eventParms);
    // The limit cells add a suffix to the channel's name while the value cell sends the name
    // alone. The area splits at the underscore, so the name itself must not contain one.
    const std::string maxName = name + "_" + std::string(ChannelBoxLimitArea::kMax);
    const std::string minName = name + "_" + std::string(ChannelBoxLimitArea::kMin);
    text->SetName(record.nodeName);
    value->SetEvent(record.eventKey, record.valueKey, record.eventParms, 1);
    value->SetBeginValue(record.beginValue);
    // The limits go to the value cell alone, for its Clamp; the two limit cells get no bounds of
    // their own here.
    value->SetMax(record.maxValue);
    value->SetMin(record.minValue);
    value->SetLimitMax(record.isLimitMax);
    value->SetLimitMin(record.isLimitMin);
    value->SetBan(record.tips == ChannelBoxTips::Tips::ChannelBanned);

    max->SetName(std::string(ChannelBoxLimitArea::kMax));
    max->SetEvent(record.eventKey, maxName, 2);
    isLimitMax = record.isLimitMax;
    isLimitMax ? max->OnSelected() : max->OnUnSelected();
    maxValue->SetEvent(record.eventKey, record.valueKey, maxName, 3);
    maxValue->SetBeginValue(record.maxValue);

    min->SetName(std::string(ChannelBoxLimitArea::kMin));
    min->SetEvent(record.eventKey, minName, 4);
    isLimitMin = record.isLimitMin;
    isLimitMin ? min->OnSelected() : min->OnUnSelected();
    minValue->SetEvent(record.eventKey, record.valueKey, minName, 5);
    minValue->SetBeginValue(record.minValue);

    // Ends the setup in single mode, which opens the number inputs unless banned and lights the
    // switches again from their saved states.
    SwitchSelectMode(false);
}

// The numbers match those given to SetEvent in Init: odd ones are number cells, even ones
// switches. Any other index gives null.
ChannelBoxButtonBase* ChannelBoxButtonLimitButtons::Cell(int index) const {
    switch (index) {
        case 1: return value.Get();
        case 2: return max.Get();
        case 3: return maxValue.Get();
        case 4: return min.Get();
        case 5: return minValue.Get();
        default: return nullptr;
    }
}

// Multi mode lets the number cells be chosen, single mode lets the switches be turned. An index
// that doesn't fit the mode is ignored, here and in OnUnSelected.
void ChannelBoxButtonLimitButtons::OnSelected(int index) {
    const bool acts = isMultiSelect ? (index == 1 || index == 3 || index == 5) : (index == 2 || index == 4);
    if (ChannelBoxButtonBase* cell = acts ? Cell(index) : nullptr) cell->OnSelected();
}

void ChannelBoxButtonLimitButtons::OnUnSelected(int index) {
    const bool acts = isMultiSelect ? (index == 1 || index == 3 || index == 5) : (index == 2 || index == 4);
    if (ChannelBoxButtonBase* cell = acts ? Cell(index) : nullptr) cell->OnUnSelected();
}

bool ChannelBoxButtonLimitButtons::IsSelected(int index) const {
    const ChannelBoxButtonBase* cell = Cell(index);
    return cell && cell->isSelected;
}

void ChannelBoxButtonLimitButtons::SwitchSelectMode(bool isMulti) {
    // In multi mode the switches show off while their states are kept, and come back when it ends.
    const bool wasSingle = !isMultiSelect;
    isMultiSelect = isMulti;
    // The cells need the new mode before OnUnSelected below, which reads it to decide whether
    // their inputs open.
    for (const Ref<ChannelBoxLimitValue>& cell : {value, maxValue, minValue}) cell->SwitchSelectMode(isMulti);
    // The switches are read only when leaving single mode, as in multi mode both show off. With
    // the upper one on, entering multi mode saves true; a second call with true leaves that alone,
    // and going back lights the switch again. Without the test the second call would save false.
    if (wasSingle) {
        isLimitMax = max->isSelected;
        isLimitMin = min->isSelected;
    }
    max->OnUnSelected();
    min->OnUnSelected();
    for (const Ref<ChannelBoxLimitValue>& cell : {value, maxValue, minValue}) cell->OnUnSelected();
    if (isMulti) return;
    if (isLimitMax) max->OnSelected();
    if (isLimitMin) min->OnSelected();
}

// New numbers pass through SetBeginValue, so a cell being typed into keeps its text while the
// others follow the data.
void ChannelBoxButtonLimitButtons::UpdateData(const ChannelBoxNodeData& record) {
    value->SetBeginValue(record.beginValue);
    value->SetBan(record.tips == ChannelBoxTips::Tips::ChannelBanned);
    minValue->SetBeginValue(record.minValue);
    maxValue->SetBeginValue(record.maxValue);
}

void ChannelBoxButtonLimitButtons::SetValue(int index, float v) {
    // This test is what makes the cast valid: for 1, 3 and 5 Cell returns a number cell, for 2 and
    // 4 a switch.
    if (index != 1 && index != 3 && index != 5) return;
    static_cast<ChannelBoxLimitValue*>(Cell(index))->SetBeginValue(v);
}

// Runs after a limit was edited. The value cell needs the new bounds for its next Clamp, and its
// number is read again along with them.
void ChannelBoxButtonLimitButtons::RefeshSelf(const ChannelBoxNodeData& record) {
    value->SetBeginValue(record.beginValue);
    value->SetMax(record.maxValue);
    value->SetMin(record.minValue);
    value->SetLimitMax(record.isLimitMax);
    value->SetLimitMin(record.isLimitMin);
}

// ---- The area

void ChannelBoxLimitArea::OnCreate() {
    insideKey = kInsideKey.text;
    valueKey = kValueKey.text;
    EventManager::AddEventListener(kInsideKey, this, &ChannelBoxLimitArea::OnBtnClick);
    EventManager::AddEventListener(kValueKey, this, &ChannelBoxLimitArea::OnValueChange);
    EventManager::AddEventListener(UIEvent::CHANNEL_BOX_SCROLL_VIEW, this, &ChannelBoxLimitArea::OnSwitchScrollView);
}

Ref<ChannelBoxButtonLimitButtons> ChannelBoxLimitArea::Row(const std::string& name) const {
    const auto found = buttonDic.find(name);
    return found == buttonDic.end() ? nullptr : found->second.As<ChannelBoxButtonLimitButtons>();
}

// The list is taken by value because the event keys are written into the records before the rows
// are built from them.
void ChannelBoxLimitArea::RefreshRight(std::vector<ChannelBoxNodeData> records) {
    DestroyRows();
    if (records.empty()) return;
    for (ChannelBoxNodeData& record : records) {
        const pb::ChannelAxis axis = DecodeNodeAxis(record.nodeName);
        // These three axes get no row. UpdateData and RefeshSelf may still meet their records and
        // pass over them, as Row finds nothing.
        if (axis == pb::Active || axis == pb::IKweight || axis == pb::EfTimer) continue;
        record.eventKey = insideKey;
        record.valueKey = valueKey;
        // Rows are stored by node name, but events look them up by the name in eventParms, so the
        // two must be equal for a tap to find its row.
        buttonDic[record.nodeName] = ChannelBoxButtonLimitButtons::Create(content->GetTransform(), record);
    }
    SwitchSelectMode(false);
    Resize();
}

void ChannelBoxLimitArea::Resize() {
    std::vector<Ref<RectTransform>> rows;
    for (const auto& [name, row] : buttonDic) rows.push_back(row->GetComponent<RectTransform>());
    PlaceRows(rows, true);
}

void ChannelBoxLimitArea::SwitchSelectMode(bool isMulti) {
    curSelectedName.reset();
    isMultiSelect = isMulti;
    multiSelectedNameList.clear();
    for (const auto& [name, row] : buttonDic) row->SwitchSelectMode(isMulti);
}

void ChannelBoxLimitArea::OnSwitchScrollView(bool isOn) {
    // A hidden area leaves its scroll view alone, since the event can reach it while another area
    // is showing.
    if (IsShowing() && scrollRect) scrollRect->SetEnabled(isOn);
}

void ChannelBoxLimitArea::OnBtnClick(const std::any& parameter, int index) {
    const std::vector<std::string> parts = Split(StringParameter(parameter), "_");
    if (parts.empty()) return;
    const Ref<ChannelBoxButtonLimitButtons> row = Row(parts[0]);
    if (!row) return;
    const pb::ChannelAxis axis = DecodeNodeAxis(parts[0]);
    const bool wasSelected = row->IsSelected(index);
    if (!isMultiSelect) {
        // Only the two switches act here: a value cell's input takes its own taps.
        if (index != 2 && index != 4) return;
        // A scale never goes below its floor, so its lower switch stays on.
        const bool scale = axis == pb::ScaleX || axis == pb::ScaleY || axis == pb::ScaleZ;
        if (index == 4 && scale) return;
        wasSelected ? row->OnUnSelected(index) : row->OnSelected(index);
        if (parts.size() < 2) return;
        // Read after the flip, so the command carries the new state: a switch that was off sends
        // true.
        const bool state = row->IsSelected(index);
        pb::EditChannelBoxNode edit;
        edit.set_caxis(axis);
        edit.set_optbool(state);
        if (parts[1] == kMax) {
            edit.set_opertype(pb::EditChannelBoxNode::SetIsLimitMax);
        } else if (parts[1] == kMin) {
            edit.set_opertype(pb::EditChannelBoxNode::SetIsLimitMin);
        } else {
            return;
        }
        Send(pb::Command::EditChannelBoxNode, edit);
        // The data is read back a timer interval later and not straight after sending. The area
        // may be gone by then, hence the test inside.
        GlobalTimeCom::RunOnce(std::string(kRefreshTimer), GlobalTimeCom::TimerMinInterval_ms,
                               [area = Ref<ChannelBoxLimitArea>(this)] {
                                   if (area) area->RefeshSelf();
                               });
        return;
    }
    if (index != 1 && index != 3 && index != 5) return;
    const std::string& name = parts[0];
    // A channel is listed once however many of its cells are chosen, because OnValueChange goes
    // through the cells per name and a second entry would send each command twice. With cells 1
    // and 3 chosen, unchoosing 1 keeps the name and unchoosing 3 then removes it.
    if (wasSelected) {
        row->OnUnSelected(index);
        if (!row->IsSelected(1) && !row->IsSelected(3) && !row->IsSelected(5)) std::erase(multiSelectedNameList, name);
    } else {
        row->OnSelected(index);
        if (std::ranges::find(multiSelectedNameList, name) == multiSelectedNameList.end()) {
            multiSelectedNameList.push_back(name);
        }
    }
}

void ChannelBoxLimitArea::OnValueChange(float value, const std::any& parameter, int index) {
    const std::vector<std::string> parts = Split(StringParameter(parameter), "_");
    if (parts.empty()) return;
    const auto send = [value](pb::EditChannelBoxNode::OperType type, pb::ChannelAxis axis) {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(type);
        edit.set_caxis(axis);
        edit.set_optvalue(value);
        Send(pb::Command::EditChannelBoxNode, edit);
    };
    if (!isMultiSelect) {
        const pb::ChannelAxis axis = DecodeNodeAxis(parts[0]);
        // A name without a suffix comes from the value cell. Its edit leaves the limits as they
        // were, so no refresh is scheduled.
        if (parts.size() < 2) return send(pb::EditChannelBoxNode::SetCurValue, axis);
        if (parts[1] == kMax) {
            send(pb::EditChannelBoxNode::SetLimitMaxValue, axis);
        } else if (parts[1] == kMin) {
            send(pb::EditChannelBoxNode::SetLimitMinValue, axis);
        } else {
            return;
        }
        GlobalTimeCom::RunOnce(std::string(kRefreshTimer), GlobalTimeCom::TimerMinInterval_ms,
                               [area = Ref<ChannelBoxLimitArea>(this)] {
                                   if (area) area->RefeshSelf();
                               });
        return;
    }
    const std::string& source = parts[0];
    // The loop walks a copy, so a change to the list during the loop can't upset it.
    for (const std::string& name : std::vector(multiSelectedNameList)) {
        const Ref<ChannelBoxButtonLimitButtons> row = Row(name);
        if (!row) continue;
        const pb::ChannelAxis axis = DecodeNodeAxis(name);
        const std::pair<int, pb::EditChannelBoxNode::OperType> cells[] = {
            {1, pb::EditChannelBoxNode::SetCurValue},
            {3, pb::EditChannelBoxNode::SetLimitMaxValue},
            {5, pb::EditChannelBoxNode::SetLimitMinValue},
        };
        for (const auto& [cell, type] : cells) {
            if (!row->IsSelected(cell)) continue;
            // The cell being typed into already holds the number, so the others alone are written.
            // If 3 is typed into cell 1 of A while cell 1 of A and cells 1 and 3 of B are chosen,
            // both cells of B show 3, and three commands go out: one for A, two for B.
            if (!(cell == index && name == source)) row->SetValue(cell, value);
            send(type, axis);
        }
    }
}

// Writes into the existing rows and builds none, so a record without a row is skipped and the
// user's choice survives.
void ChannelBoxLimitArea::UpdateData() {
    for (const ChannelBoxNodeData& record : DecodeData(World::Com<ChannelBoxCom>()->GetData())) {
        if (const Ref<ChannelBoxButtonLimitButtons> row = Row(record.nodeName)) row->UpdateData(record);
    }
}

void ChannelBoxLimitArea::RefeshSelf() {
    for (const ChannelBoxNodeData& record : DecodeData(World::Com<ChannelBoxCom>()->GetData())) {
        if (const Ref<ChannelBoxButtonLimitButtons> row = Row(record.nodeName)) row->RefeshSelf(record);
    }
}

}  // namespace KuvoLab
