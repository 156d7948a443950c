/*
 * Runs the composites that show text beside buttons or take it from an input, and posts typed text
 * as events. Create copies the template, then Init or SetText fills the parts; the input widgets
 * also keep their event keys and parameters there. Their opening text is set silently, before the
 * listener is attached, so it raises no event. BindingButton listens for bound scene objects from
 * Init until Clear or its destruction.
 */
#include "ui/widgets/composites/text_widgets.h"

#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/text/utf8.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/template_parts.h"

namespace KuvoLab {

namespace {

/// A button emptied by Clear is skipped, as every refresh of the kit does.
void RefreshLive(const Ref<CommonButton>& button, const ButtonParams& parms) {
    if (button && button->button) button->Refesh(parms);
}

// Characters above 0xFFFF take a surrogate pair in UTF-16, hence two units.
size_t Utf16Units(char32_t character) { return character > 0xFFFF ? 2 : 1; }

}  // namespace

// Counts in UTF-16 units but cuts between whole characters. Nine units come back unchanged; the
// ten of "abcdefghij" become "...cdefghij", eight kept units behind three dots. If seven are kept
// and the next character back needs two, the loop stops at seven.
std::string ShortenBoundName(const std::string& text) {
    const std::u32string characters = ToCodePoints(text);
    size_t units = 0;
    for (const char32_t c : characters) units += Utf16Units(c);
    if (units < 10) return text;
    // The last eight units; a character that only half fits stays out.
    size_t kept = 0, first = characters.size();
    while (first > 0 && kept + Utf16Units(characters[first - 1]) <= 8) kept += Utf16Units(characters[--first]);
    return "..." + FromCodePoints(std::u32string_view(characters).substr(first));
}

// ---- BindingButton

Ref<BindingButton> BindingButton::Create(int curRow, const ButtonParams& bindParam, const ButtonParams& unbindParam,
                                         const std::string& des) {
    const Ref<BindingButton> widget = InstantiateCombine<BindingButton>("BindingButton");
    widget->Init(curRow, bindParam, unbindParam, des);
    return widget;
}

void BindingButton::Init(int row, const ButtonParams& bindParam, const ButtonParams& unbindParam,
                         const std::string& des) {
    SetRow(row);
    // Clear takes this listener off again, so each Init needs a Clear after it; OnDestroy sees to
    // that at the latest.
    EventManager::AddEventListener(UIEvent::SCENE_OBJECT_BINDED, this, &BindingButton::Binded);
    if (bindButton) bindButton->Init(bindParam);
    if (unbindButton) unbindButton->Init(unbindParam);
    SetText(des);
}

void BindingButton::SetText(const std::string& text) {
    if (textArea) textArea->SetText(ShortenBoundName(text));
}

void BindingButton::Clear() {
    // Only the event listener goes; the two buttons are left as they are. This may run twice, from
    // a caller and again from OnDestroy.
    EventManager::RemoveEventListener(UIEvent::SCENE_OBJECT_BINDED, this, &BindingButton::Binded);
}

// A row that replaces its widgets destroys them without `Clear`.
void BindingButton::OnDestroy() { Clear(); }

void BindingButton::RefeshButton(const std::string& btnName, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : {bindButton, unbindButton}) {
        if (button && button->GetName() == btnName) RefreshLive(button, parms);
    }
}

void BindingButton::RefeshButtonByIndex(int index, const ButtonParams& parms) {
    // 0 and 1 are the buttons and 2 is the text, which shows the record's name whole, without the
    // shortening of SetText. Other indexes do nothing.
    if (index == 0 && bindButton) RefreshLive(bindButton, parms);
    if (index == 1 && unbindButton) RefreshLive(unbindButton, parms);
    if (index == 2 && textArea) textArea->SetText(parms.name);
}

void BindingButton::RefeshButtonByType(ButtonType type, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : {bindButton, unbindButton}) {
        if (button && TemplateParts::KindOf(*button) == type) RefreshLive(button, parms);
    }
}

void BindingButton::RefeshButtonByID(const std::string& id, const ButtonParams& parms) {
    // The text answers to the bind button's refresh id with "text" added: for "door" it is
    // "doortext". The plain id is matched against the buttons below.
    if (bindButton && textArea && id == bindButton->refreshID + "text") textArea->SetText(parms.name);
    for (const Ref<CommonButton>& button : {bindButton, unbindButton}) {
        if (button && button->refreshID == id) RefreshLive(button, parms);
    }
}

// ---- InputArea

Ref<InputArea> InputArea::Create(const std::string& beginText, const std::string& eventKey, std::any eventParms) {
    const Ref<InputArea> widget = InstantiateCombine<InputArea>("InputArea");
    widget->Init(beginText, eventKey, std::move(eventParms));
    return widget;
}

void InputArea::Init(const std::string& beginText, const std::string& key, std::any parms) {
    eventKey = key;
    eventParms = std::move(parms);
    // The field is used without a check, so the template has to supply it.
    inputField->SetTextSilently(beginText);
    inputField->editEnded.Add(this, &InputArea::OnEditEnded);
}

void InputArea::OnEditEnded(const std::string&) {
    // With an empty key nothing is posted. Otherwise the text is read from the field, not from the
    // argument, and sent with the kept parameter.
    if (!eventKey.empty()) {
        EventManager::Post(EventKey<std::string, std::any>{eventKey}, inputField->GetText(), eventParms);
    }
}

// ---- TextArea

Ref<TextArea> TextArea::Create(const std::string& title, const std::string& beginText, const ButtonParams& parms,
                               bool enable, std::span<const std::string> events, std::span<const std::any> parameters) {
    const Ref<TextArea> widget = InstantiateCombine<TextArea>("TextArea");
    widget->Init(title, beginText, parms, enable, events, parameters);
    return widget;
}

void TextArea::Init(const std::string& title, const std::string& beginText, const ButtonParams& parms, bool enable,
                    std::span<const std::string> eventList, std::span<const std::any> parameterList) {
    if (titleArea) titleArea->SetText(title);
    textArea->SetTextSilently(beginText);
    if (button) TemplateParts::Apply(*button, parms);
    // Spans do not own their elements, so the lists are copied to outlast the call.
    events.assign(eventList.begin(), eventList.end());
    parameters.assign(parameterList.begin(), parameterList.end());
    textArea->SetInteractable(enable);
    textArea->changed.Add(this, &TextArea::PostEvent);
}

void TextArea::PostEvent(const std::string& text) {
    // Event i goes out with parameter i, so the lists must be equally long: two events with one
    // parameter post nothing at all.
    if (events.empty() || events.size() != parameters.size()) return;
    for (size_t i = 0; i < events.size(); ++i) {
        EventManager::Post(EventKey<std::string, std::any>{events[i]}, text, parameters[i]);
    }
}

void TextArea::Clear() {
    if (button) button->Clear();
}

void TextArea::RefeshButton(const std::string& btnName, const ButtonParams& parms) {
    if (button && button->GetName() == btnName) RefreshLive(button, parms);
}

void TextArea::RefeshButtonByIndex(int index, const ButtonParams& parms) {
    // The widget has a single button, at index 0; other indexes are ignored.
    if (index == 0 && button) RefreshLive(button, parms);
}

void TextArea::RefeshButtonByType(ButtonType type, const ButtonParams& parms) {
    if (button && TemplateParts::KindOf(*button) == type) RefreshLive(button, parms);
}

void TextArea::RefeshButtonByID(const std::string& id, const ButtonParams& parms) {
    if (button && button->refreshID == id) RefreshLive(button, parms);
}

// ---- TextField

Ref<TextField> TextField::Create(const std::string& text) {
    const Ref<TextField> widget = InstantiateCombine<TextField>("TextField");
    widget->SetText(text);
    return widget;
}

void TextField::SetText(const std::string& label) {
    if (title) title->SetText(label);
}

// ---- Note3DUI

void Note3DUI::OnCreate() { rectTransform = GetObject().GetComponent<RectTransform>(); }

Ref<Note3DUI> Note3DUI::Create(Ref<Transform> parent, float x, float y, const std::string& label) {
    // The parent is passed on here, while the other Create functions above leave their composite
    // without one.
    const Ref<Note3DUI> widget = InstantiateCombine<Note3DUI>("Note3DUI", parent);
    widget->GetTransform().SetPosition({x, y, 0});
    widget->GetTransform().SetRotation(Quat());
    widget->SetText(label);
    return widget;
}

void Note3DUI::SetText(const std::string& label) {
    if (text) text->SetText(label);
}

}  // namespace KuvoLab
