#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/widgets/buttons/common_button.h"

namespace platform {
class Button;
class Toggle;
}  // namespace platform

namespace KuvoLab {

// The kinds of a menu button, one for each `ButtonType`: the plain object that a `CommonButton` owns, which picks
// its input, the look of each state and what it posts. They make sense only as one family, and are declared together.

/// What the three number kinds share: the text input that shows the value in place of the label, and a press that
/// drags sideways across the button, while the row around it does not scroll.
class DragKind : public BaseButton {
public:
    Ref<TextInput> inputField;
    bool isFirst = true;
    float beginX = 0;
    float speed;

    /// Puts up the text input.
    void Init(SceneObject& gameObject) override;
    void OnPressBegin() override;
    void OnPressEnd() override;
    ~DragKind() override;

    /// Also takes its listeners off the text input, which the next kind of the button goes on using.
    void Clear() override;
    void Enable() override;
    void Disable() override;

protected:
    explicit DragKind(float dragSpeed) : speed(dragSpeed) {}
    /// Records the state and shows its look: `typing` while the value can be typed.
    void ShowState(ButtonState newState, ButtonView typing);
    /// Takes the value as the input shows it, when a press begins; nothing for a kind that keeps none of its own.
    virtual void TakeShownValue() {}

private:
    bool holdsRows_ = false;  // The press has stopped every button row's scrolling and owes it back.
};

/// A whole number that is typed, or changed by dragging sideways across the button. The label is value, minimum and
/// maximum ("50/0/100"); a value outside the range is refused and the last one put back.
class ValueButton : public DragKind {
public:
    int curValue = 0;
    int minValue = 0, maxValue = 100;

    ValueButton() : DragKind(0.1f) {}
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;
    void OnChangeValue(const std::string& text);
    /// Shows the value again when the edit ends on text that is none.
    void OnEndEdit(const std::string& text);
    void OnPress() override;
    void Refresh(const ButtonParams& parm) override;
    void Enable() override;
    void Disable() override;

private:
    void TakeShownValue() override;

    /// The part of a step that the whole value could not take yet, so that slow moves add up either way.
    float dragRest_ = 0;
};

/// A decimal number, typed or dragged. Without a range in its label ("1.5" rather than "1.5/0.01/100") it takes any
/// value and a drag is not clamped.
class InputButton : public DragKind {
public:
    float curValue = 0;
    float minValue = 0, maxValue = 0;

    InputButton() : DragKind(0.01f) {}
    void SwitchState(ButtonState newState) override;
    void OnChangeValue(const std::string& text);
    void onEndEdit(const std::string& text);
    void OnPress() override;
    void Refresh(const ButtonParams& parm) override;

private:
    void TakeShownValue() override;
};

/// One of two values ("0/0/1": shown, first, second): a typed number snaps to the nearer one, and a quick sideways
/// flick picks the one on that side.
class SwitchButton : public DragKind {
public:
    float value1 = 0, value2 = 0;
    float distance = 0;

    SwitchButton() : DragKind(0.1f) {}
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;
    void OnEndEdit(const std::string& text);
    void OnPress() override;

private:
    /// Takes an edit that changed the text as typed.
    void OnEditEnded(const std::string& text);
};

/// What the two click kinds share: a click component that reports true on every click, and a press that shows the
/// pressed look until the finger lifts.
class ClickKind : public BaseButton {
public:
    Ref<Button> button;

    void OnPressBegin() override;
    void OnPressEnd() override;
    void Clear() override;
    void Enable() override;
    void Disable() override;

protected:
    /// Adds the click component and takes `preset` as the kind's own look preset.
    void AddButton(SceneObject& gameObject, const ButtonViews& preset);
    /// The state that the button goes back to when a press ends.
    virtual ButtonState AfterPress() const = 0;
};

/// The usual button. A key button (`buttonViewNotKey`, `buttonViewHasKey`) turns into a current-key button the first
/// time it is pressed.
class SingleButton : public ClickKind {
public:
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;

private:
    ButtonState AfterPress() const override { return ButtonState::UnSelected; }
};

/// A click button in the smaller type of the lists.
class SmallButton : public ClickKind {
public:
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;

private:
    ButtonState AfterPress() const override { return ButtonState::Enable; }
};

/// What the three toggles share: a toggle component whose changes are reported, and a selection flag that follows its
/// on-state, which is what rows read as their selected button.
class ToggleKind : public BaseButton {
public:
    Ref<Toggle> toggle;

    void Clear() override;
    void Enable() override;
    void Disable() override;

protected:
    /// Adds the toggle; in the toggle group around the button, or in none.
    void AddToggle(SceneObject& gameObject, bool inGroup);
    /// Shows the on-state without reporting it; the members of its group that this turns off show that they are off.
    void ShowOn(bool on);
    /// Records the on-state, reports the click and, unless that cleared the button, shows the state.
    void OnToggle(bool isOn);

    /// What a kind of toggle shows besides its look in each state.
    struct StateLabels {
        bool enablesWhenShown;  ///< Whether off and on take taps again, as a toggle alone does.
        /// The label part shown while off, disabled and on; none keeps the label. A part after the first that the
        /// button lacks keeps the label too.
        std::optional<size_t> off, disabled, on;
    };
    /// Shows the state: its look (0 disabled, 1 off, 2 on), its label part and its on-state.
    void ShowState(ButtonState newState, const StateLabels& labels);

private:
    void ShowOthersOff();
    void ShowPart(std::optional<size_t> part);
};

/// A toggle on its own, showing label part 0 while off and part 1 while on ("暂停/播放").
class SingleToggle : public ToggleKind {
public:
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;
};

/// A toggle in the row's toggle group: one of the row is on. Labels as `SingleToggle`, and part 3 while disabled.
class GroupToggle : public ToggleKind {
public:
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;
};

/// A toggle in the row's group whose label never changes; the selected one wears the marker.
class ExtendToggle : public ToggleKind {
public:
    void Init(SceneObject& gameObject) override;
    void SwitchState(ButtonState newState) override;
};

/// A hidden spacer that takes a cell of its row.
class EmptyButton : public BaseButton {
public:
    void Init(SceneObject& gameObject) override;
    void Enable() override {}
    void Disable() override {}
};

/// A four-state toggle of the outliner, which code builds directly. Successive clicks from unselected report 1, 2, 3,
/// 2, 3 and so on.
class OverViewToggle : public BaseButton {
public:
    Ref<Button> button;
    std::array<ButtonState, 4> clickState{ButtonState::UnSelected, ButtonState::Selected, ButtonState::Pressing,
                                          ButtonState::Enable};
    int nextstate = 2;
    int currentState = 0;

    void Init(SceneObject& gameObject) override;
    void OnClick(bool isOn) override;
    void SwitchState(ButtonState newState) override;
    void Clear() override;
    void Enable() override;
    void Disable() override;
};

}  // namespace KuvoLab
