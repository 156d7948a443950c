/*
 * Runs the posing panel's controls: text buttons, draggable handles, key buttons and slider rows.
 * A Create function instantiates a template and calls Init, which for text buttons and handles
 * also applies the first state through SwitchState, where flags and colours change together.
 * Clicks then move that state on and post the result under the control's key. The round and square
 * handles share one drag coroutine, started by a press on a selected handle and marked in
 * `wasDragged`, so that the release is not taken for a click. Slider rows convert between slider
 * value and shown value through `offset`.
 */
#include "ui/posing/control_panel_widgets.h"

#include <cmath>

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "platform/runtime/routine.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

/// The look of a disabled control's label: still legible on the dark cell, plainly not live.
constexpr Color kDisabledText{1, 1, 1, 0.3f};

// An empty key means the control stays silent. The parameter travels as a std::string inside the
// std::any, so a listener has to cast it to exactly that type.
void PostClick(const std::string& key, bool isOn, const std::string& parameter) {
    if (!key.empty()) EventManager::Post(EventKey<bool, std::any>{key}, isOn, std::any(parameter));
}

// The event names no handle, so a listener must know by itself whose arrow is meant.
void PostArrow(bool isOn, float angle) { EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, isOn, angle); }

void PostBare(const std::string& key) {
    if (!key.empty()) EventManager::Post(EventKey<>{key});
}

/// A parameter as the text that the buttons post: a string as it is, else nothing.
std::optional<std::string> TextOf(const std::any& parameter) {
    if (const auto* text = std::any_cast<std::string>(&parameter)) return *text;
    // any_cast matches the stored type exactly and never converts, so a parameter set from a plain
    // literal needs this second test.
    if (const auto* chars = std::any_cast<const char*>(&parameter)) return std::string(*chars);
    return std::nullopt;
}

// A control may lack some of its pictures, so a null one is skipped.
void Paint(const Ref<Picture>& picture, Color color) {
    if (picture) picture->color = color;
}

/// The pointer's travel as an angle from straight up, in degrees: positive to the left, negative to the right.
float AngleFromUp(Vec2 delta) {
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // Rounding can push the ratio just past 1, for which acos would return NaN. A zero `delta`
    // would divide by zero; the caller filters such travel out.
    const float cosine = Clamp(delta.y / length, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 180.0f / 3.14159265358979f;
    // acos only yields 0 to 180, so the side comes from x: a delta of (3, 4) has cosine 0.8 and
    // gives about -36.9, while (-3, 4) gives 36.9.
    return delta.x > 0 ? -angle : angle;
}

/// One press-and-hold drag of a handle: after a short hold the handle reports its travel each frame, until the finger
/// count is no longer one. `beginKey` is posted when the hold is over; `endKey` when the drag stops by itself.
Routine DragHandle(ControlPanelBaseButton& button, Vec2& oldPos, RoutineHandle& handle, std::string beginKey,
                   std::string endKey, std::string dragKey) {
    // The keys are taken by value because the coroutine goes on after its caller has returned.
    // `button`, `oldPos` and `handle` are references and must outlive the routine.
    co_await Seconds(0.2);
    // Set only once the hold is over, so a shorter press still counts as a click.
    button.wasDragged = true;
    PostBare(beginKey);
    const auto first = Input::Pointers();
    // Measured from where the finger is now, so movement during the hold does not show up as a
    // jump in the first report.
    if (!first.empty()) oldPos = first.front().position;
    for (;;) {
        const auto pointers = Input::Pointers();
        // A second finger ends the drag just as lifting the first one does.
        if (pointers.size() != 1 || !pointers.front().IsDown()) {
            handle = {};
            PostBare(endKey);
            PostArrow(false, 0);
            co_return;
        }
        // Travel since the last frame, not since the start: x positions 100, 104 and 110 report 4
        // and then 6.
        const Vec2 delta = pointers.front().position - oldPos;
        oldPos = pointers.front().position;
        // Compares squared lengths, so the threshold is a travel of 0.00001. A resting finger
        // posts nothing, which leaves the arrow as it was and keeps AngleFromUp from dividing by
        // zero.
        if (delta.x * delta.x + delta.y * delta.y >= 1e-10f) {
            PostArrow(true, AngleFromUp(delta));
            if (!dragKey.empty())
                EventManager::Post(EventKey<Vec2, std::any>{dragKey}, delta, std::any(button.GetObject().name));
        }
        co_await NextFrame();
    }
}

}  // namespace

// ---- Buttons

void ControlPanelBaseButton::Init(const ButtonParams&) {
    // A missing object yields a null picture, which Paint accepts.
    const auto picture = [](const Ref<SceneObject>& object) {
        return object ? object->GetComponent<Picture>() : nullptr;
    };
    bgImage = picture(bg);
    icImage = picture(insideCircle);
    ocimage = picture(outsideCircle);
}

float ControlPanelBaseButton::GetSize(bool isHor) const {
    const Vec2 size = GetComponent<RectTransform>()->Size();
    return isHor ? size.x : size.y;
}

void ControlPanelBaseButton::SetName(const std::string& name) {
    // The object's name is more than a label: the round and square handles post it as their
    // parameter, and text buttons fall back on it.
    GetObject().name = name;
    if (text) text->SetText(name);
}

void ControlPanelBaseButton::OnPointerEnter(const PointerEvent&) {
    if (hover) hover->SetEnabled(curState != ButtonState::Disable);
}

void ControlPanelBaseButton::OnPointerExit(const PointerEvent&) {
    // Switched off whatever the state, so a button disabled under the mouse does not keep its
    // highlight.
    if (hover) hover->SetEnabled(false);
}

void ControlPanelBaseButton::ShowLabelEnabled(bool enabled) {
    if (text) text->color = enabled ? ButtonDefines::enableTextColor : kDisabledText;
}

Ref<ControlPanelButton> ControlPanelButton::Create(Ref<Transform> parent, const ButtonParams& parms, int index,
                                                   int col) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<ControlPanelButton> button = object->GetComponent<ControlPanelButton>();
    // Throws instead of returning null, so callers can use the result without a check.
    if (!button) throw Error("The template {} carries no ControlPanelButton", templatePath);
    button->Init(parms);
    button->index = index;
    button->col = col;
    return button;
}

void ControlPanelButton::Init(const ButtonParams& parms) {
    ControlPanelBaseButton::Init(parms);
    // Must come before the parameter is read below, which may fall back on this name. An empty
    // name keeps the one from the template.
    if (!parms.name.empty()) SetName(parms.name);
    // Needed before SwitchState, whose Enable case depends on the type.
    buttonType = parms.type;
    if (circelBackground) circelBackground->GetObject().SetActive(buttonType == ButtonType::ExtendToggle);
    eventKey = parms.newEvent;
    // A parameter that holds no text, such as a number, is replaced by the object's name.
    eventParms = TextOf(parms.eventParms).value_or(GetObject().name);
    // `curState` starts as None, so any other first state passes the equality check and gets
    // painted.
    SwitchState(parms.beginState);
}

void ControlPanelButton::SwitchState(ButtonState state) {
    if (state == curState) return;
    curState = state;
    ShowLabelEnabled(state != ButtonState::Disable);
    switch (state) {
        case ButtonState::Enable:
            // Enable counts as selected, which is why a click on a SingleButton posts true.
            isSelected = true;
            Paint(bgImage, ButtonDefines::unSelectAColor);
            if (buttonType == ButtonType::ExtendToggle) OnStore();
            break;
        // Only the extension mark changes; the background and `isSelected` stay as the previous
        // state left them.
        case ButtonState::Pressing: OnExtend(); break;
        case ButtonState::Selected:
            isSelected = true;
            Paint(bgImage, Style::kAccent);
            break;
        case ButtonState::UnSelected:
            isSelected = false;
            Paint(bgImage, ButtonDefines::unSelectAColor);
            break;
        // `isSelected` keeps its value while the button is disabled.
        case ButtonState::Disable: Paint(bgImage, ButtonDefines::enableColor); break;
        default: break;
    }
}

void ControlPanelButton::OnExtend() {
    isExtended = true;
    Paint(circelBackground, ButtonDefines::enableTextColor);
}

void ControlPanelButton::OnStore() {
    isExtended = false;
    Paint(circelBackground, ButtonDefines::storageColor);
}

void ControlPanelButton::OnClick(const PointerEvent&) {
    if (curState == ButtonState::Disable) return;
    switch (buttonType) {
        case ButtonType::ExtendToggle:
            // In multi-select a click only swaps Selected and UnSelected. From Enable or Pressing
            // the state stays put, yet the click is still posted below.
            if (isMultiSelect) {
                if (curState == ButtonState::Selected)
                    SwitchState(ButtonState::UnSelected);
                else if (curState == ButtonState::UnSelected)
                    SwitchState(ButtonState::Selected);
            } else if (curState == ButtonState::Enable) {
                SwitchState(ButtonState::Pressing);
            } else if (curState == ButtonState::Pressing) {
                SwitchState(ButtonState::Enable);
            } else if (curState == ButtonState::Selected) {
                // `isExtended` remembers whether the row was open before it became Selected.
                // Starting closed and UnSelected, successive clicks lead to Selected, Pressing
                // (open), Enable (closed), then Pressing again.
                SwitchState(isExtended ? ButtonState::Enable : ButtonState::Pressing);
            } else if (curState == ButtonState::UnSelected) {
                SwitchState(ButtonState::Selected);
            }
            break;
        case ButtonType::SingleToggle:
            if (curState == ButtonState::UnSelected)
                SwitchState(ButtonState::Selected);
            else if (curState == ButtonState::Selected)
                SwitchState(ButtonState::UnSelected);
            break;
        // A button already in Enable changes nothing here; the click matters through the post
        // below.
        case ButtonType::SingleButton: SwitchState(ButtonState::Enable); break;
        default: break;
    }
    // Posted after the switch, so listeners get the new value: clicking an UnSelected toggle posts
    // true.
    PostClick(eventKey, isSelected, eventParms);
}

// Press feedback paints the background directly and leaves `curState` alone; OnPointerUp has to
// paint it back, since switching to an unchanged state would do nothing.
void ControlPanelButton::OnPointerDown(const PointerEvent&) {
    if (buttonType == ButtonType::SingleButton && curState != ButtonState::Disable)
        Paint(bgImage, ButtonDefines::pressedColor);
}

void ControlPanelButton::OnPointerUp(const PointerEvent&) {
    if (buttonType == ButtonType::SingleButton && curState != ButtonState::Disable)
        Paint(bgImage, ButtonDefines::unSelectAColor);
}

Ref<ControlPanelCircleButton> ControlPanelCircleButton::Create(Ref<Transform> parent, const ButtonParams& parms) {
    const Ref<ControlPanelCircleButton> button =
        Resources::Instantiate(templatePath, std::move(parent))->GetComponent<ControlPanelCircleButton>();
    if (!button) throw Error("The template {} carries no ControlPanelCircleButton", templatePath);
    button->Init(parms);
    return button;
}

void ControlPanelCircleButton::Init(const ButtonParams& parms) {
    ControlPanelBaseButton::Init(parms);
    eventKey = parms.newEvent;
    SwitchState(parms.beginState);
}

void ControlPanelCircleButton::SwitchState(ButtonState state) {
    if (state == curState) return;
    curState = state;
    // Other states are stored in `curState` but change neither the colour nor `isSelected`.
    if (state == ButtonState::UnSelected) {
        isSelected = false;
        Paint(bgImage, unSelectedColor);
    } else if (state == ButtonState::Selected) {
        isSelected = true;
        Paint(bgImage, selectedColorPink);
    }
}

void ControlPanelCircleButton::UpdateArrow(bool isShow, float angle) {
    if (!arrow) return;
    // Turned before it is shown, so the arrow does not appear at its previous angle.
    arrow->GetTransform().SetLocalEulerAngles({0, 0, angle});
    arrow->SetActive(isShow);
}

void ControlPanelCircleButton::OnClick(const PointerEvent&) {
    // The release that ends a drag is no tap; the drag ends by itself as the finger lifts.
    if (std::exchange(wasDragged, false)) return;
    dragRoutine.Stop();
    SwitchState(isSelected ? ButtonState::UnSelected : ButtonState::Selected);
    PostClick(eventKey, isSelected, GetObject().name);
}

void ControlPanelCircleButton::OnPointerDown(const PointerEvent&) {
    // Clears a mark left by a drag whose release brought no click here; otherwise the next tap
    // would be swallowed.
    wasDragged = false;
    // Only a selected handle can be dragged, so one tap selects it and a later press and hold
    // moves it.
    if (!isSelected) return;
    // An earlier routine would write to the same `oldPos`, so it is stopped before a new one
    // starts.
    dragRoutine.Stop();
    dragRoutine = StartRoutine(DragHandle(*this, oldPos, dragRoutine, dragBeginEvent, {}, dragEventKey));
}

void ControlPanelCircleButton::OnPointerUp(const PointerEvent&) {
    // Stopping the routine from outside skips its own ending, so the arrow is hidden from here.
    dragRoutine.Stop();
    dragRoutine = {};
    PostArrow(false, 0);
}

Ref<ControlPanelQuadButton> ControlPanelQuadButton::Create(Ref<Transform> parent, const ButtonParams& parms) {
    const Ref<ControlPanelQuadButton> button =
        Resources::Instantiate(templatePath, std::move(parent))->GetComponent<ControlPanelQuadButton>();
    if (!button) throw Error("The template {} carries no ControlPanelQuadButton", templatePath);
    button->Init(parms);
    return button;
}

void ControlPanelQuadButton::Init(const ButtonParams& parms) {
    ControlPanelBaseButton::Init(parms);
    buttonType = parms.type;
    // An empty key leaves the one already set on the handle in place.
    if (!parms.newEvent.empty()) eventKey = parms.newEvent;
    // Chosen before SwitchState, which may paint with it at once.
    selectedColor = parms.type == ButtonType::SmallButton ? selectedColorGreen : selectedColorPink;
    SwitchState(parms.beginState);
    // The label child is optional. It shows the object's name, the same text that a click posts.
    if (const Ref<Transform> label = GetTransform().Find("Text")) {
        label->GetObject().SetActive(true);
        if (const Ref<Text> shown = label->GetObject().GetComponent<Text>()) {
            shown->SetText(GetObject().name);
            shown->fontSize = 38;
        }
    }
}

void ControlPanelQuadButton::SwitchState(ButtonState state) {
    if (state == curState) return;
    curState = state;
    ShowLabelEnabled(state != ButtonState::Disable);
    if (state == ButtonState::UnSelected) {
        isSelected = false;
        Paint(bgImage, unSelectedColor);
    } else if (state == ButtonState::Selected) {
        isSelected = true;
        Paint(bgImage, selectedColor);
    } else if (state == ButtonState::Disable) {
        // The selected flag survives, but presses and clicks are refused while this state lasts.
        Paint(bgImage, disSelectedColor);
    }
}

void ControlPanelQuadButton::UpdateArrow(bool isShow, float angle) {
    if (!arrow) return;
    arrow->GetTransform().SetLocalEulerAngles({0, 0, angle});
    arrow->SetActive(isShow);
}

void ControlPanelQuadButton::OnClick(const PointerEvent&) {
    if (curState == ButtonState::Disable) return;
    // The release that ends a drag is no tap; the drag ends by itself as the finger lifts.
    if (std::exchange(wasDragged, false)) return;
    // Cancels a routine still waiting out its hold, so a quick tap does not turn into a drag. It
    // has to follow the `wasDragged` check: stopping a finished drag earlier could keep it from
    // posting `dragEndEvent`.
    dragRoutine.Stop();
    SwitchState(isSelected ? ButtonState::UnSelected : ButtonState::Selected);
    PostClick(eventKey, isSelected, GetObject().name);
}

void ControlPanelQuadButton::OnPointerDown(const PointerEvent&) {
    wasDragged = false;
    if (!isSelected || curState == ButtonState::Disable) return;
    dragRoutine.Stop();
    PostBare(dragBeginEvent);
    // The quad reports the start at once, so its routine does not report it again.
    dragRoutine = StartRoutine(DragHandle(*this, oldPos, dragRoutine, {}, dragEndEvent, dragEventKey));
}

// Nothing to do on release: the running drag sees the finger gone, posts its end event and hides
// the arrow, while OnClick stops a routine that is still waiting.
void ControlPanelQuadButton::OnPointerUp(const PointerEvent&) {}

ControlPanelKeyButton::ControlPanelKeyButton() : btnColor(ButtonDefines::unSelectAColor) {}

// Applies no state, unlike the other buttons; the look comes from SetBtnState alone.
void ControlPanelKeyButton::Init(const ButtonParams& parms) {
    ControlPanelBaseButton::Init(parms);
    buttonType = parms.type;
    eventKey = parms.newEvent;
    eventParms = TextOf(parms.eventParms).value_or(GetObject().name);
}

void ControlPanelKeyButton::SetBtnState(ChannelBoxTips::Tips tips) {
    // The colour is kept in `btnColor`, so OnPointerUp can restore it after the pressed colour. An
    // unlisted value keeps the current one.
    switch (tips) {
        case ChannelBoxTips::Tips::None: btnColor = ButtonDefines::unSelectAColor; break;
        case ChannelBoxTips::Tips::ChannelKey: btnColor = ButtonDefines::c802532; break;
        case ChannelBoxTips::Tips::CurrentKey: btnColor = ButtonDefines::cFF4963; break;
        default: break;
    }
    Paint(circelBackground, btnColor);
}

void ControlPanelKeyButton::OnClick(const PointerEvent&) {
    // A click runs the callback given to OnKey and does nothing while none is set.
    if (action) action();
}

void ControlPanelKeyButton::OnPointerDown(const PointerEvent&) { Paint(circelBackground, ButtonDefines::pressedColor); }

void ControlPanelKeyButton::OnPointerUp(const PointerEvent&) { Paint(circelBackground, btnColor); }

// ---- Slider

Ref<ControlPanelSlider> ControlPanelSlider::Create(Ref<Transform> trans, const ButtonParams& parm,
                                                   const std::string& dragBeginEvent, const std::string& dragEndEvent,
                                                   float displayOffset, int minV, int maxV) {
    const Ref<ControlPanelSlider> row =
        Resources::Instantiate(templatePath, std::move(trans))->GetComponent<ControlPanelSlider>();
    if (!row) throw Error("The template {} carries no ControlPanelSlider", templatePath);
    // Set before Init, which subtracts it from the shown value.
    row->offset = displayOffset;
    row->Init(parm, dragBeginEvent, dragEndEvent, minV, maxV);
    return row;
}

void ControlPanelSlider::Init(const ButtonParams& parm, const std::string& dragBeginEvent,
                              const std::string& dragEndEvent, int minV, int maxV) {
    slider->minValue = minV;
    slider->maxValue = maxV;
    // The name packs title and start value together: "Arm/12.5" gives the title "Arm" and the text
    // "12.5". Without a slash the whole name is the title and the value field is left as it is.
    const size_t slash = parm.name.find('/');
    title->SetText(parm.name.substr(0, slash));
    float v = 0;
    if (slash != std::string::npos) {
        const std::string shown = parm.name.substr(slash + 1);
        value->SetTextSilently(shown);
        v = TryParse<float>(shown).value_or(0);
        shownValue = v - offset;
    }
    slider->SetValue(v);
    slider->SetEvent(parm.newEvent, dragBeginEvent, dragEndEvent, parm.eventParms);
    valueEvent = parm.newEvent;
    valueParms = parm.eventParms;
    // Removed before it is added, so running Init again does not make one edit count twice.
    value->editEnded.Remove(this, &ControlPanelSlider::OnValueTyped);
    value->editEnded.Add(this, &ControlPanelSlider::OnValueTyped);
    // The callback captures this row, so the key button must not run it after the row is gone.
    keyBtn->OnKey([this] { OnKey(); });
}

void ControlPanelSlider::SetValue(float v) {
    // `v` is on the slider's scale: with an offset of 10, a `v` of 2.5 puts "12.50" in the field.
    shownValue = v;
    slider->SetValue(v);
    value->SetTextSilently(fmt::format("{:.2f}", offset + v));
}

void ControlPanelSlider::SetBtnState(ChannelBoxTips::Tips tips) { keyBtn->SetBtnState(tips); }

void ControlPanelSlider::SetSelectEvt(bool isOn, const std::string& evt) {
    // Without a toggle the event is not stored either, so OnKey then leaves the key mark's colour
    // alone.
    if (!selectTog) return;
    selectTog->SetOnSilently(isOn);
    selectEvent = evt;
    selectTog->changed.Add(this, &ControlPanelSlider::OnSelectChanged);
}

void ControlPanelSlider::RemoveSelectTog() {
    if (!selectTog) return;
    selectTog->GetObject().Destroy();
    // Cleared so that later calls to SetSelectEvt or RemoveSelectTog find no toggle and return.
    selectTog = nullptr;
}

void ControlPanelSlider::RefreshKeyButton(const ButtonParams& parms) {
    if (keyBtn->textField) keyBtn->textField->SetText(parms.name);
    // Replaces the callback set in Init, so a click no longer reaches this row's OnKey. Key and
    // parameter are captured by copy because `parms` may be gone by the time of the click.
    keyBtn->OnKey([key = parms.newEvent, parameter = parms.eventParms] {
        if (!key.empty()) EventManager::Post(EventKey<std::any>{key}, parameter);
    });
}

void ControlPanelSlider::OnKey() {
    // The key takes its value from the text field, not from the slider: "12.50" with an offset of
    // 10 posts 2.5. Unreadable text posts nothing.
    const std::optional<float> shown = TryParse<float>(value->GetText());
    if (!shown) return;
    const EventKey<std::string, float> key =
        keyEvent.empty() ? UIEvent::CONTROL_PANEL_KEY_EVENT : EventKey<std::string, float>{keyEvent};
    EventManager::Post(key, title->GetText(), *shown - offset);
    // Marks the key at once, without waiting for an answer, but only on rows that were given a
    // select event.
    if (!selectEvent.empty()) keyBtn->SetBtnState(ChannelBoxTips::Tips::CurrentKey);
}

void ControlPanelSlider::OnValueTyped(const std::string& typed) {
    const std::optional<float> t = TryParse<float>(typed);
    if (!t) {
        // What cannot be read gives the field back its value.
        value->SetTextSilently(fmt::format("{:.2f}", offset + shownValue));
        return;
    }
    // Back to the slider's scale: typing 13 with an offset of 10 sets and posts 3, and the field
    // then reads "13.00".
    const float v = *t - offset;
    // The row is updated before the post, so a listener that reads it finds the new value.
    SetValue(v);
    if (!valueEvent.empty()) EventManager::Post(EventKey<float, std::any>{valueEvent}, v, valueParms);
}

void ControlPanelSlider::OnSelectChanged(bool isOn) {
    // The title is what tells the listener which row was switched, so rows sharing a select event
    // need distinct titles.
    if (!selectEvent.empty()) EventManager::Post(EventKey<bool, std::string>{selectEvent}, isOn, title->GetText());
}

}  // namespace KuvoLab
