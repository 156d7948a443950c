#include "ui/widgets/buttons/button_kinds.h"

#include "core/events/event_manager.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {
namespace {

/// The look at that place of the button's preset.
ButtonView Look(const BaseButton& kind, size_t index) {
    const ButtonViews& views = *kind.buttonViews;
    if (index >= views.size()) throw Error("A look preset of {} looks has no look {}", views.size(), index);
    return views[index];
}

void ShowLook(BaseButton& kind, size_t index) { kind.view->SwitchView(Look(kind, index)); }

const std::string& Part(const BaseButton& kind, size_t index) {
    static const std::string kNone;
    return index < kind.names.size() ? kind.names[index] : kNone;
}

int IntOr0(std::string_view text) { return TryParse<int>(text).value_or(0); }
float FloatOr0(std::string_view text) { return TryParse<float>(text).value_or(0); }

/// The first finger, or the mouse while its button is held: the value kinds follow whichever presses them.
std::optional<float> PointerX() {
    const std::span<const Touch> pointers = Input::Pointers();
    if (pointers.empty()) return std::nullopt;
    return pointers.front().position.x;
}

/// The text input of a value kind, put up in place of the label so that the value shows and can be typed from the
/// start, whatever state the button begins in.
Ref<TextInput> InputOf(BaseButton& kind, SceneObject& gameObject) {
    const Ref<TextInput> input = gameObject.GetComponentInChildren<TextInput>(Inactive::Include);
    if (!input) throw Error("The button {} has no text input for its value", gameObject.name);
    kind.view->ShowInput();
    return input;
}

std::string FloatText(float value) { return fmt::format("{}", value); }

/// Takes the kind's listeners off the input that the button's view shares with whichever kind comes next.
void ReleaseInput(const BaseButton& kind, const Ref<TextInput>& input) {
    if (!input) return;
    input->changed.RemoveAll(&kind);
    input->editEnded.RemoveAll(&kind);
}

/// Switched off at once and destroyed at the end of the frame, since it may be the very component that is reporting.
void RetireComponent(const Ref<Component>& component) {
    if (!component) return;
    component->SetEnabled(false);
    component->Destroy();
}

}  // namespace

// ---- What the number kinds share

void DragKind::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    inputField = InputOf(*this, gameObject);
}

void DragKind::ShowState(ButtonState newState, ButtonView typing) {
    curState = newState;
    switch (newState) {
        case ButtonState::Enable:
        case ButtonState::Input: view->SwitchView(typing); break;
        case ButtonState::Disable:
            Disable();
            view->SwitchView(ButtonView::Disable);
            break;
        case ButtonState::Pressing: view->SwitchView(ButtonView::Pressed); break;
        default: break;
    }
}

void DragKind::OnPressBegin() {
    if (curState == ButtonState::Disable) return;
    SwitchState(ButtonState::Pressing);
    TakeShownValue();
    // A row that scrolled would take the drag from the value.
    EventManager::Post(UIEvent::DISABLE_BUTTON_GROUP_SCROLL);
    holdsRows_ = true;
    inputField->SetInteractable(false);
    beginX = PointerX().value_or(beginX);
}

void DragKind::OnPressEnd() {
    // The rows scroll again however the press ends, also for a value switched off while it was held.
    if (std::exchange(holdsRows_, false)) EventManager::Post(UIEvent::ENABLE_BUTTON_GROUP_SCROLL);
    if (curState == ButtonState::Disable) return;
    SwitchState(ButtonState::Input);
    inputField->SetInteractable(true);
}

DragKind::~DragKind() { ReleaseInput(*this, inputField); }

void DragKind::Clear() {
    BaseButton::Clear();
    ReleaseInput(*this, inputField);
}

void DragKind::Enable() { inputField->SetInteractable(true); }

void DragKind::Disable() { inputField->SetInteractable(false); }

// ---- ValueButton

void ValueButton::Init(SceneObject& gameObject) {
    DragKind::Init(gameObject);
    RectTransform& rect = *inputField->GetComponent<RectTransform>();
    rect.SetOffsetMin({rect.OffsetMin().x, 38});
    view->ShowDragHint(true);
}

void ValueButton::SwitchState(ButtonState newState) {
    if (isFirst) {
        inputField->changed.Clear();
        inputField->SetTextSilently(Part(*this, 0));
        // The typed value is checked against this one, so it starts as the label's.
        curValue = IntOr0(Part(*this, 0));
        if (names.size() > 2) {
            minValue = IntOr0(Part(*this, 1));
            maxValue = IntOr0(Part(*this, 2));
        }
        inputField->changed.Add(this, &ValueButton::OnChangeValue);
        inputField->editEnded.RemoveAll(this);
        inputField->editEnded.Add(this, &ValueButton::OnEndEdit);
        isFirst = false;
    }
    ShowState(newState, ButtonView::InputValue);
}

void ValueButton::OnChangeValue(const std::string& text) {
    const std::optional<int> value = TryParse<int>(text);
    if (!value) return;
    if (*value < minValue || *value > maxValue) {
        // Putting the last value back reports it again; one that a new range has left outside is shown quietly.
        const bool kept = curValue >= minValue && curValue <= maxValue;
        if (kept) {
            inputField->SetText(std::to_string(curValue));
        } else {
            inputField->SetTextSilently(std::to_string(curValue));
        }
        return;
    }
    curValue = *value;
    Report(curValue, true);
}

void ValueButton::OnEndEdit(const std::string& text) {
    // Text that is no value in range ("", "-", "NaN") is left behind by typing only: the value shown returns.
    const std::optional<int> value = TryParse<int>(text);
    if (!value || *value != curValue) inputField->SetTextSilently(std::to_string(curValue));
}

void ValueButton::TakeShownValue() {
    curValue = TryParse<int>(inputField->GetText()).value_or(curValue);
    dragRest_ = 0;
}

void ValueButton::OnPress() {
    if (curState == ButtonState::Disable) return;
    const std::optional<float> x = PointerX();
    // A finger that has not moved leaves the value as it is: a tap only begins typing.
    if (!x || *x == beginX) return;
    // What a frame's step leaves over the whole value carries into the next: cut off each frame, a slow drag to the
    // right would never raise the value while one to the left lowered it by a whole step every frame.
    const float exact = static_cast<float>(curValue) + dragRest_ + (*x - beginX) * speed;
    const int value = ToInt<int>(exact);
    if (value >= minValue && value <= maxValue) {
        curValue = value;
        dragRest_ = exact - static_cast<float>(value);
        inputField->SetText(std::to_string(value));
    } else {
        // A move past the range is dropped, so that the way back moves the value at once.
        dragRest_ = 0;
    }
    beginX = *x;
}

void ValueButton::Refresh(const ButtonParams& parm) {
    if (parm.name.empty()) return;
    curValue = IntOr0(Split(parm.name, "/").front());
    if (names.size() > 2) {
        minValue = IntOr0(Part(*this, 1));
        maxValue = IntOr0(Part(*this, 2));
    }
}

void ValueButton::Enable() { inputField->SetText(std::to_string(curValue)); }

void ValueButton::Disable() { inputField->SetTextSilently("0"); }

// ---- InputButton

void InputButton::SwitchState(ButtonState newState) {
    if (isFirst) {
        inputField->changed.Clear();
        inputField->editEnded.Clear();
        inputField->SetTextSilently(Part(*this, 0));
        curValue = FloatOr0(Part(*this, 0));
        if (names.size() > 2) {
            minValue = FloatOr0(Part(*this, 1));
            maxValue = FloatOr0(Part(*this, 2));
            inputField->editEnded.Add(this, &InputButton::onEndEdit);
        }
        inputField->changed.Add(this, &InputButton::OnChangeValue);
        isFirst = false;
    }
    ShowState(newState, ButtonView::InputFloat);
}

void InputButton::OnChangeValue(const std::string& text) {
    curValue = FloatOr0(text);
    if (minValue != maxValue && (curValue < minValue || curValue > maxValue)) return;
    Report(text, true);
}

void InputButton::onEndEdit(const std::string& text) {
    curValue = FloatOr0(text);
    if (curValue > maxValue) {
        inputField->SetText(FloatText(maxValue));
    } else if (curValue < minValue) {
        inputField->SetText(FloatText(minValue));
    }
}

void InputButton::TakeShownValue() { curValue = FloatOr0(inputField->GetText()); }

void InputButton::OnPress() {
    if (curState == ButtonState::Disable) return;
    const std::optional<float> x = PointerX();
    // Writing the value back as it stands would report it, and a value the input does not show yet (an empty box)
    // would be sent as 0: a tap only begins typing.
    if (!x || *x == beginX) return;
    curValue += (*x - beginX) * speed;
    if (minValue != maxValue) curValue = Clamp(curValue, minValue, maxValue);
    inputField->SetText(fmt::format("{:.2f}", curValue));
    beginX = *x;
}

void InputButton::Refresh(const ButtonParams& parm) {
    if (parm.name.empty()) return;
    const std::vector<std::string> parts = Split(parm.name, "/");
    curValue = FloatOr0(parts[0]);
    if (parts.size() > 2) {
        minValue = FloatOr0(parts[1]);
        maxValue = FloatOr0(parts[2]);
    }
}

// ---- SwitchButton

void SwitchButton::Init(SceneObject& gameObject) {
    DragKind::Init(gameObject);
    inputField->editEnded.Add(this, &SwitchButton::OnEditEnded);
}

void SwitchButton::OnEditEnded(const std::string& text) {
    // A tap into the box and away again typed nothing: the value shown is not sent as if it had been chosen.
    if (text != inputField->TextBeforeEdit()) OnEndEdit(text);
}

void SwitchButton::SwitchState(ButtonState newState) {
    if (isFirst) {
        inputField->SetTextSilently(Part(*this, 0));
        if (names.size() > 2) {
            value1 = FloatOr0(Part(*this, 1));
            value2 = FloatOr0(Part(*this, 2));
        }
        isFirst = false;
    }
    ShowState(newState, ButtonView::InputFloat);
}

void SwitchButton::OnEndEdit(const std::string& text) {
    const std::optional<float> value = TryParse<float>(text);
    if (!value) return;
    const std::string snapped = FloatText(*value < (value1 + value2) / 2 ? value1 : value2);
    inputField->SetTextSilently(snapped);
    Report(snapped, true);
}

void SwitchButton::OnPress() {
    if (curState == ButtonState::Disable) return;
    const std::optional<float> x = PointerX();
    if (!x) return;
    distance = (*x - beginX) * speed;
    beginX = *x;
    if (distance < -1) {
        OnEndEdit(FloatText(value1));
    } else if (distance > 1) {
        OnEndEdit(FloatText(value2));
    }
}

// ---- Click buttons

void ClickKind::AddButton(SceneObject& gameObject, const ButtonViews& preset) {
    button = gameObject.AddComponent<Button>();
    button->clicked.Add([this] { OnClick(true); });
    buttonViews = &preset;
}

void ClickKind::OnPressBegin() {
    if (curState != ButtonState::Disable) SwitchState(ButtonState::Pressing);
}

void ClickKind::OnPressEnd() {
    if (curState != ButtonState::Disable) SwitchState(AfterPress());
}

void ClickKind::Clear() {
    BaseButton::Clear();
    RetireComponent(button);
}

void ClickKind::Enable() { button->interactable = true; }

void ClickKind::Disable() { button->interactable = false; }

// ---- SingleButton

void SingleButton::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    static const ButtonViews kDefault{ButtonView::Disable, ButtonView::UnSelectedB, ButtonView::Pressed};
    AddButton(gameObject, kDefault);
}

void SingleButton::SwitchState(ButtonState newState) {
    curState = newState;
    switch (newState) {
        case ButtonState::Enable:
        case ButtonState::UnSelected:
            Enable();
            ShowLook(*this, 1);
            break;
        case ButtonState::Disable:
            Disable();
            ShowLook(*this, 0);
            break;
        case ButtonState::Pressing:
            ShowLook(*this, 2);
            // A key button that has been pressed stays a current-key button.
            if (buttonViews == &ButtonDefines::buttonViewNotKey || buttonViews == &ButtonDefines::buttonViewHasKey) {
                buttonViews = &ButtonDefines::buttonViewCurKey;
            }
            break;
        default: break;
    }
}

// ---- SmallButton

void SmallButton::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    static const ButtonViews kDefault{ButtonView::Disable, ButtonView::Click1, ButtonView::Pressed};
    AddButton(gameObject, kDefault);
}

void SmallButton::SwitchState(ButtonState newState) {
    curState = newState;
    switch (newState) {
        case ButtonState::Enable:
        case ButtonState::UnSelected: ShowLook(*this, 1); break;
        case ButtonState::Disable:
            Disable();
            ShowLook(*this, 0);
            break;
        case ButtonState::Pressing: view->SwitchView(ButtonView::Pressed); break;
        default: break;
    }
}

// ---- Toggles

void ToggleKind::AddToggle(SceneObject& gameObject, bool inGroup) {
    toggle = gameObject.AddComponent<Toggle>();
    if (inGroup) toggle->JoinGroupInParents();
    toggle->changed.Add([this](bool isOn) { OnToggle(isOn); });
}

void ToggleKind::ShowOn(bool on) {
    toggle->SetOnSilently(on);
    isSelected = on;
    if (on) ShowOthersOff();
}

void ToggleKind::ShowOthersOff() {
    // Switching on without a report turns the rest of the group off without one too: they are told here instead.
    const Ref<ToggleGroup> group = toggle->Group();
    if (!group) return;
    for (const Ref<CommonButton>& member : group->GetComponentsInChildren<CommonButton>(Inactive::Include)) {
        auto* other = dynamic_cast<ToggleKind*>(member->button.get());
        if (!other || other == this || !other->isSelected || !other->toggle || other->toggle->Group() != group ||
            other->toggle->IsOn()) {
            continue;
        }
        if (other->curState == ButtonState::Disable) {
            other->isSelected = false;  // It keeps its disabled look.
        } else {
            other->SwitchState(ButtonState::UnSelected);
        }
    }
}

void ToggleKind::Clear() {
    BaseButton::Clear();
    RetireComponent(toggle);
}

void ToggleKind::Enable() { toggle->interactable = true; }

void ToggleKind::Disable() { toggle->interactable = false; }

void ToggleKind::OnToggle(bool isOn) {
    // Whoever hears the click may ask the row which button is on, so that is answered before the report.
    isSelected = isOn;
    OnClick(isOn);
    if (cleared) return;
    SwitchState(isOn ? ButtonState::Selected : ButtonState::UnSelected);
}

void ToggleKind::ShowPart(std::optional<size_t> part) {
    if (part && (*part == 0 || *part < names.size())) view->ShowLabel(Part(*this, *part));
}

void ToggleKind::ShowState(ButtonState newState, const StateLabels& labels) {
    curState = newState;
    switch (newState) {
        case ButtonState::Enable:
        case ButtonState::UnSelected:
            if (labels.enablesWhenShown) Enable();
            ShowLook(*this, 1);
            ShowPart(labels.off);
            ShowOn(false);
            break;
        case ButtonState::Disable:
            Disable();
            ShowLook(*this, 0);
            ShowPart(labels.disabled);
            break;
        case ButtonState::Selected:
            if (labels.enablesWhenShown) Enable();
            ShowLook(*this, 2);
            ShowPart(labels.on);
            ShowOn(true);
            break;
        default: break;
    }
}

void SingleToggle::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    AddToggle(gameObject, false);
}

void SingleToggle::SwitchState(ButtonState newState) { ShowState(newState, {true, 0, 0, 1}); }

void GroupToggle::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    AddToggle(gameObject, true);
}

void GroupToggle::SwitchState(ButtonState newState) { ShowState(newState, {false, 0, 3, 1}); }

void ExtendToggle::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    AddToggle(gameObject, true);
    buttonViews = &ButtonDefines::buttonViewSelectB;
}

void ExtendToggle::SwitchState(ButtonState newState) {
    ShowState(newState, {false, std::nullopt, std::nullopt, std::nullopt});
}

// ---- EmptyButton

void EmptyButton::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    gameObject.SetActive(false);
}

// ---- OverViewToggle

void OverViewToggle::Init(SceneObject& gameObject) {
    BaseButton::Init(gameObject);
    button = gameObject.AddComponent<Button>();
    button->clicked.Add([this] { OnClick(true); });
    static const ButtonViews kDefault{ButtonView::Disable, ButtonView::OverViewHide, ButtonView::OverViewShow};
    buttonViews = &kDefault;
}

void OverViewToggle::OnClick(bool) { SwitchState(clickState[nextstate]); }

void OverViewToggle::SwitchState(ButtonState newState) {
    curState = newState;
    switch (newState) {
        case ButtonState::Enable:
            ShowLook(*this, 2);
            nextstate = 2;
            currentState = 3;
            break;
        case ButtonState::Pressing:
            ShowLook(*this, 2);
            nextstate = 3;
            currentState = 2;
            break;
        case ButtonState::Selected:
            ShowLook(*this, 2);
            nextstate = 2;
            currentState = 1;
            break;
        case ButtonState::UnSelected:
            ShowLook(*this, 1);
            nextstate = 1;
            currentState = 0;
            break;
        case ButtonState::Disable:
            Disable();
            ShowLook(*this, 0);
            break;
        default: break;
    }
    Report(currentState, false);
}

void OverViewToggle::Clear() {
    // The event set stays: the outliner keeps listening to a cleared toggle.
    RetireComponent(button);
}

void OverViewToggle::Enable() { button->interactable = true; }

void OverViewToggle::Disable() { button->interactable = false; }

}  // namespace KuvoLab
