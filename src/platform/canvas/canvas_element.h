#pragma once

#include <optional>

#include "platform/base/hasher.h"
#include "platform/canvas/rect_transform.h"

namespace platform {

/// A component that takes part in how a canvas is laid out or looks. It gives its object a rectangle if that has none.
class CanvasElement : public Component {
public:
    RectTransform& GetRect() const {
        if (!rect_) rect_ = GetObject().GetOrAddComponent<RectTransform>();
        return *rect_;
    }

    /// Adds the fields that bear on layout or look. The canvas works only in frames in which their sum has changed,
    /// which is why they can be plain public fields.
    virtual void AddState(Hasher&) const {}

    /// The width (axis 0) or height that it would like a layout to give it. Widths are settled first.
    virtual std::optional<float> PreferredSize(int /*axis*/) const { return std::nullopt; }

private:
    mutable Ref<RectTransform> rect_;
};

/// Confines the drawing of its object's descendants, and the pointers that reach them, to its rectangle.
class RectMask final : public CanvasElement {
public:
    /// Off, it confines them to its rectangle's height only, so that what stands beside the rectangle still shows: a
    /// panel whose content scrolls up and down keeps the cards that it hangs at its sides.
    bool clipsSides = true;

    void AddState(Hasher& state) const override { state.Add(clipsSides); }
    void Describe(Fields& fields) override;
};

/// Fades, or takes out of the pointer's reach, its object with everything below it.
class CanvasGroup final : public CanvasElement {
public:
    float alpha = 1;
    bool catchesPointer = true;

    void AddState(Hasher& state) const override { state.Add(alpha); }
    void Describe(Fields& fields) override;
};

}  // namespace platform
