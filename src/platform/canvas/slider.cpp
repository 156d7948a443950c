/*
 * Turns the pointer's place along the track into a value, and shows it through the anchors of
 * `fill` and `handle`, which are fractions of their parent. Drags and presses off the handle end
 * in `SetValue`, which limits the value, shows it and raises `changed` if it moved.
 */
#include "platform/canvas/slider.h"

#include "platform/canvas/canvas.h"
#include "platform/scene/fields.h"

namespace platform {

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    SetValue(value_);
}

void Slider::SetValue(float value) {
    const float earlier = value_;
    SetValueSilently(value);
    // Compared after rounding and clamping, so a drag within the same whole number raises nothing.
    if (value_ != earlier) changed.Raise(value_);
}

void Slider::SetValueSilently(float value) {
    // The clamp comes after the rounding: 2.7 in a range of 0 to 2.5 becomes 3, then 2.5.
    if (!std::isnan(value)) value_ = Clamp(wholeNumbers ? Round(value) : value, min_, max_);
    ShowValue();
}

void Slider::OnPointerDown(const PointerEvent& event) {
    grip_ = {};
    const std::optional<Vec2> onHandle = handle ? ScreenToLocalPoint(*handle, event.position) : std::nullopt;
    if (onHandle && handle->LocalRect().Contains(*onHandle)) {
        // The value stays as it is. The grip is scaled into the track's units: 4 from the pivot of
        // a handle scaled by 2 makes 8.
        grip_ = *onHandle * handle->GetTransform().LocalScale().XY();
    } else {
        OnDrag(event);
    }
}

void Slider::OnDrag(const PointerEvent& event) {
    const Ref<RectTransform> track = Track();
    const std::optional<Vec2> point = ScreenToLocalPoint(*track, event.position);
    if (!interactable || !point) return;
    const Rect rect = track->LocalRect();
    // On a track from -100 to 100 with a range of 0 to 10, 50 is a fraction of 0.75 and gives 7.5.
    SetValue(Lerp(min_, max_, InverseLerp(rect.Min()[vertical], rect.Max()[vertical], (*point - grip_)[vertical])));
}

Ref<RectTransform> Slider::Track() const {
    const Ref<RectTransform> part = handle ? handle : fill;
    return part && part->Parent() ? part->Parent() : GetComponent<RectTransform>();
}

void Slider::ShowValue() {
    const float fraction = InverseLerp(min_, max_, value_);
    const auto span = [&](RectTransform& part, float from) {
        Vec2 low = part.AnchorMin(), high = part.AnchorMax();
        low[vertical] = from;
        high[vertical] = fraction;
        part.SetAnchors(low, high);
    };
    if (fill) span(*fill, 0);
    if (handle) span(*handle, fraction);
}

void Slider::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("fill", fill);
    fields("handle", handle);
    fields("vertical", vertical);
    fields("wholeNumbers", wholeNumbers);
    fields("min", min_);
    fields("max", max_);
    fields("value", value_);
}

}  // namespace platform
