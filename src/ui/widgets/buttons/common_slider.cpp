/*
 * Turns presses, drags and clicks on a track into knob moves and posted values. A pointer down
 * either presses at once, on the knob, or is kept in `press_`; TakesDrag and OnPointerUp then
 * settle whether that kept press goes ahead or is dropped for the list. The handlers place the
 * pointer through Follow, which also moves the knob, and send their result through PostValue,
 * while SetValue moves the knob alone.
 */
#include "ui/widgets/buttons/common_slider.h"

#include "core/events/event_manager.h"
#include "platform/canvas/canvas.h"

namespace KuvoLab {
namespace {

void PostValue(const std::string& key, float value, const std::any& parameter) {
    EventManager::Post(EventKey<float, std::any>{key}, value, parameter);
}

}  // namespace

void CommonSlider::SetEvent(std::string e, std::string e1, std::string e2, std::any parms) {
    dragEvent = std::move(e);
    beginEvent = std::move(e1);
    endEvent = std::move(e2);
    eventParms = std::move(parms);
}

void CommonSlider::SetValue(float precent) {
    const float v = Clamp(precent, static_cast<float>(minValue), static_cast<float>(maxValue));
    // An empty range would divide zero by zero, so it puts the knob at `minPosX`.
    const float t = maxValue == minValue ? 0 : Clamp((v - minValue) / (maxValue - minValue), 0, 1);
    MoveKnob(minPosX + (maxPosX - minPosX) * t);
}

void CommonSlider::OnDrag(const PointerEvent& event) {
    if (!dragable) return;
    const std::optional<float> x = Follow(event);
    if (!x) return;
    // With the default track and range, x = 96.47 gives t = 0.75 and posts 75.
    const float t = Clamp((*x - minPosX) / (maxPosX - minPosX), 0, 1);
    if (!dragEvent.empty()) PostValue(dragEvent, minValue + (maxValue - minValue) * t, eventParms);
}

void CommonSlider::OnClick(const PointerEvent& event) { OnDrag(event); }

void CommonSlider::OnPointerDown(const PointerEvent& event) {
    waiting_ = passedOn_ = false;
    if (!dragable) return;
    if (OnKnob(event)) return Press(event);
    press_ = event;
    waiting_ = true;
}

bool CommonSlider::TakesDrag(const PointerEvent& event) {
    // A press already made, on the knob or earlier in the drag, keeps the drag. The exchange ends
    // the wait, so that the kept press runs at most once.
    if (dragable && !std::exchange(waiting_, false)) return true;
    const Vec2 moved = event.position - event.pressPosition;
    if (!dragable || std::abs(moved.y) > std::abs(moved.x)) {
        passedOn_ = true;
        return false;
    }
    Press(press_);
    return true;
}

void CommonSlider::Press(const PointerEvent& event) {
    // Without a `beginEvent` the knob stays put until a drag, a click or a release moves it.
    if (beginEvent.empty()) return;
    // The formula takes the track as centred on x = 0: -192.94 gives 0 and 0 gives 50.
    if (const std::optional<float> x = Follow(event))
        PostValue(beginEvent, *x / (maxPosX - minPosX) * 100 + 50, eventParms);
}

bool CommonSlider::OnKnob(const PointerEvent& event) const {
    if (!circle) return false;
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    const std::optional<Vec2> local = rect ? ScreenToLocalPoint(*rect, event.position) : std::nullopt;
    const Ref<RectTransform> knob = circle->GetComponent<RectTransform>();
    if (!local || !knob) return false;
    constexpr float kHalfTarget = 22;
    // A knob 30 wide is reached up to 22 to either side, one 60 wide up to 30.
    const float reach = std::max(knob->LocalRect().width / 2, kHalfTarget);
    return std::abs(local->x - circle->GetTransform().LocalPosition().x) <= reach;
}

void CommonSlider::OnPointerUp(const PointerEvent& event) {
    if (std::exchange(passedOn_, false)) return;
    // A tap off the knob gets its press here, so that the begin value goes out before the end
    // value.
    if (std::exchange(waiting_, false)) Press(press_);
    if (!dragable || endEvent.empty()) return;
    if (const std::optional<float> x = Follow(event))
        PostValue(endEvent, *x / (maxPosX - minPosX) * 100 + 50, eventParms);
}

std::optional<float> CommonSlider::Follow(const PointerEvent& event) {
    // Along the slider's own axis and in its own units, so that a scaled canvas moves the knob under the pointer.
    const RectTransform& rect = *GetObject().GetOrAddComponent<RectTransform>();
    const std::optional<Vec2> local = ScreenToLocalPoint(rect, event.position);
    if (!local) return std::nullopt;
    const float x = Clamp(local->x, minPosX, maxPosX);
    MoveKnob(x);
    return x;
}

void CommonSlider::MoveKnob(float x) {
    if (!circle) throw Error("The slider {} has no knob", GetName());
    Transform& knob = circle->GetTransform();
    knob.SetLocalPosition({x, knob.LocalPosition().y, 0});
}

}  // namespace KuvoLab
