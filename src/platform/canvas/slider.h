#pragma once

#include "platform/canvas/button.h"

namespace platform {

/// Picks a number by a press or a drag along its track: the parent of `handle`, or of `fill`, or else its own
/// rectangle.
class Slider : public Control, public DragHandler {
public:
    Event<float> changed;

    /// `fill` is stretched from the start of its parent to the value, and `handle` is anchored at the value.
    Ref<RectTransform> fill, handle;
    /// From the bottom to the top instead of from left to right.
    bool vertical = false;
    bool wholeNumbers = false;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    /// Reports when that moves the value.
    void SetRange(float min, float max);

    float Value() const { return value_; }
    /// Keeps to the range, and reports a change.
    void SetValue(float value);
    void SetValueSilently(float value);

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void Describe(Fields& fields) override;

protected:
    void OnStart() override { ShowValue(); }

private:
    Ref<RectTransform> Track() const;
    void ShowValue();

    float min_ = 0, max_ = 1, value_ = 0;
    Vec2 grip_;  // From the handle's pivot to where it was taken hold of, so that it does not jump under the finger.
};

}  // namespace platform
