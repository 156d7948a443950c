/*
 * Gives the channel box's cells their events and looks, and joins them into the main area's row. A
 * cell stores its event keys and parameter through SetEvent and later posts them from its pointer
 * and input handlers; an empty key silences the post. The combined row wires its cells in Init,
 * replaces the number cell with a switch for two of the channels, and from then on passes
 * selection, data and values to whichever of the two it holds. Cell indices tell the listeners
 * what was clicked: 1 for the name, 2 for the value.
 */
#include "ui/panels/channel_box/channel_box_cells.h"

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

void ChannelBoxButtonBase::PostClick(int index) const {
    if (eventKey.empty()) return;
    EventManager::Post(EventKey<std::any, int>{eventKey}, parms, index);
}

void ChannelBoxButtonBase::PostValue(const std::string& key, float value, int index) const {
    if (key.empty()) return;
    EventManager::Post(EventKey<float, std::any, int>{key}, value, parms, index);
}

void ChannelBoxNameCell::SetEvent(std::string key, std::any parameter, int cellIndex) {
    eventKey = std::move(key);
    parms = std::move(parameter);
    index = cellIndex;
}

void ChannelBoxNameCell::SetName(const std::string& name) {
    if (text) text->SetText(name);
}

void ChannelBoxNameCell::OnClick(const PointerEvent& event) {
    if (!event.hasLeftPress) PostClick(index);
}

void ChannelBoxToggle::OnSelected() {
    isSelected = true;
    if (bg) bg->color = ButtonDefines::selectAColor;
}

void ChannelBoxToggle::OnUnSelected() {
    isSelected = false;
    if (bg) bg->color = ButtonDefines::unSelectAColor;
}

std::string ChannelBoxText::GetName() const { return text ? text->GetText() : std::string(); }

void ChannelBoxButton::SetEvent(std::string value, std::string begin, std::string end) {
    valueKey = std::move(value);
    beginKey = std::move(begin);
    endKey = std::move(end);
    parms = std::string(kParameter);
    // SetEvent may run again with new keys, but the listener is added only once; a second one
    // would post each typed number twice. The handler reads valueKey when the edit ends, so it
    // uses the latest key.
    if (inputField && !wired_) {
        inputField->editEnded.Add(this, &ChannelBoxButton::OnEndEdit);
        wired_ = true;
    }
}

// The input opens empty over a drawn "0", so that a dismissed input (Escape, Return, a tap elsewhere) ends on no
// number and sets nothing, while a typed "0" still sets every chosen row to 0.
void ChannelBoxButton::OnClick(const PointerEvent&) {
    if (!inputField) return;
    inputField->SetTextSilently("");
    inputField->BeginEdit();
}

void ChannelBoxButton::OnPointerDown(const PointerEvent&) {
    if (bg) bg->color = ButtonDefines::pressedColor;
}

void ChannelBoxButton::OnPointerUp(const PointerEvent&) {
    if (bg) bg->color = ButtonDefines::unSelectAColor;
}

// Typing "2.5" posts 2.5 and "abc" brings up the tip, while empty or blank text ends quietly,
// since that is what a dismissed input leaves behind.
void ChannelBoxButton::OnEndEdit(const std::string& text) {
    const std::optional<float> number = TryParse<float>(text);
    if (!number) {
        if (!Trim(text).empty()) EventManager::Tips("请输入数字");
        return;
    }
    PostValue(valueKey, *number, 0);
}

// ---- The main area's row

Ref<ChannelBoxButtonCombine> ChannelBoxButtonCombine::Create(Ref<Transform> parent, const ChannelBoxNodeData& data) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<ChannelBoxButtonCombine> row = object->GetComponent<ChannelBoxButtonCombine>();
    if (!row) throw Error("The template {} carries no ChannelBoxButtonCombine", templatePath);
    row->Init(data);
    return row;
}

void ChannelBoxButtonCombine::Init(const ChannelBoxNodeData& data) {
    // The number cell is required even on rows that end up with a switch, because the switch takes
    // over its object, background and input.
    if (!btn || !tips || !toggle || !value) throw Error("The row {} lacks one of its cells", templatePath);
    btn->SetEvent(data.valueKey, data.beginKey, data.endKey);
    toggle->SetEvent(data.eventKey, data.eventParms, 1);
    toggle->SetName(data.nodeName);
    if (data.nodeName == "可见性" || data.nodeName == "IK权重") {
        // The switch takes the number cell's place, its background and its input.
        SceneObject& cell = value->GetObject();
        valueSwitch = cell.AddComponent<ChannelBoxValueSwitch>();
        valueSwitch->bg = value->bg;
        valueSwitch->inputField = value->inputField;
        valueSwitch->isIk = data.nodeName == "IK权重";
        // Only the number component goes; its object stays and now carries the switch. The
        // background and input must be copied before this, and value is cleared afterwards so that
        // no later call reaches the destroyed component.
        value->DestroyNow();
        value = nullptr;
        valueSwitch->SetEvent(data.eventKey, data.valueKey, data.beginKey, data.endKey, data.eventParms, 2);
    } else {
        value->SetEvent(data.eventKey, data.valueKey, data.addValueKey, data.beginKey, data.endKey, data.eventParms, 2);
    }
    // Data comes after the cells are wired and the switch is in place, so the first value lands in
    // the cell that stays. The row then starts unchosen, with its multi-input button hidden.
    ChannelBoxButtonCombine::UpdateData(data);
    OnUnSelected(0);
}

// The one place that decides which value cell the row has. Null is possible, so callers test the
// result.
ChannelBoxDragCell* ChannelBoxButtonCombine::ValueCell() const {
    if (valueSwitch) return valueSwitch.Get();
    return value ? value.Get() : nullptr;
}

void ChannelBoxButtonCombine::UpdateData(const ChannelBoxNodeData& data) {
    if (valueSwitch) {
        // The switch gets the value alone; limits and the ban go to number cells only.
        valueSwitch->SetBeginValue(data.beginValue);
    } else if (value) {
        value->SetBeginValue(data.beginValue);
        value->SetMax(data.maxValue);
        value->SetMin(data.minValue);
        value->SetLimitMax(data.isLimitMax);
        value->SetLimitMin(data.isLimitMin);
        value->SetBan(data.tips == ChannelBoxTips::Tips::ChannelBanned);
    }
    tips->SwtichTips(data.tips);
}

void ChannelBoxButtonCombine::SwitchSelectMode(bool isMulti) {
    isMultiSelect = isMulti;
    if (ChannelBoxDragCell* cell = ValueCell()) cell->SwitchSelectMode(isMulti);
}

// In single mode the index does not matter and both cells light up together. In multi mode exactly
// one column is lit: index 2 lights the value, clears the name and brings up the multi-input
// button, while index 1 lights the name and clears the value. Another index in multi mode only
// marks the row as chosen.
void ChannelBoxButtonCombine::OnSelected(int index) {
    isSelected = true;
    ChannelBoxDragCell* cell = ValueCell();
    if (!isMultiSelect) {
        toggle->OnSelected();
        if (cell) cell->OnSelected();
    } else if (index == 2) {
        if (cell) cell->OnSelected();
        btn->GetObject().SetActive(true);
        toggle->OnUnSelected();
    } else if (index == 1) {
        toggle->OnSelected();
        if (cell) cell->OnUnSelected();
    }
}

// Clears the whole row whatever the index, including the multi-input button that a choice in multi
// mode may have shown.
void ChannelBoxButtonCombine::OnUnSelected(int) {
    isSelected = false;
    toggle->OnUnSelected();
    if (ChannelBoxDragCell* cell = ValueCell()) cell->OnUnSelected();
    btn->GetObject().SetActive(false);
}

// The row passes the number on without testing its own selection; the value cell decides whether
// to accept it.
void ChannelBoxButtonCombine::SetValue(int, float v) {
    if (valueSwitch) {
        valueSwitch->SetValue(v);
    } else if (value) {
        value->SetValue(v);
    }
}

void ChannelBoxButtonCombine::ShowOrHideButton(int, bool) { btn->GetObject().SetActive(false); }

ChannelBoxTips::Tips ChannelBoxButtonCombine::GetTips() const { return tips->tips; }

}  // namespace KuvoLab
