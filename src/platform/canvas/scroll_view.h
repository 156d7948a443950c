#pragma once

#include "platform/base/event.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/ui_events.h"

namespace platform {

/// Moves `content` behind `viewport` by drags and the wheel. A `RectMask` on the viewport hides the rest. Content that
/// is smaller than the viewport rests where its own pivot aligns it. A view that scrolls along one axis only passes a
/// drag mostly along the other to a view around it that scrolls that way, as a row does in a column that scrolls.
class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler,
                   public DragFilter {
public:
    /// What happens at the ends of the content.
    enum class Edges { Elastic, Hard, None };

    Ref<RectTransform> content;
    /// Empty for the view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true, vertical = true;
    Edges edges = Edges::Elastic;
    /// Whether the content glides on after a drag, until it is touched again.
    bool inertia = true;
    /// Units for a notch of the wheel.
    float wheelStep = 60;

    /// With the normalised position, late in a frame in which the content has moved.
    Event<Vec2> changed;

    /// 0 shows the left or bottom end of the content and 1 the right or top end; 0 along an axis on which all of it
    /// fits.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(int axis, float position);
    void SetNormalizedPosition(Vec2 position);

    void StopGliding() { velocity_ = {}; }

    bool TakesDrag(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;
    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    /// The anchored positions between which the content covers the viewport, and the viewport's size in those units.
    struct Travel {
        Vec2 low, high, window;

        Vec2 Nearest(Vec2 position) const { return Min(Max(position, low), high); }
    };

    Ref<RectTransform> Viewport() const { return viewport ? viewport : GetComponent<RectTransform>(); }
    Travel GetTravel() const;
    std::optional<Vec2> PointerInTravelSpace(Vec2 screenPoint) const;
    void MoveTo(Vec2 position);
    void Coast(float seconds);

    std::optional<int> draggingPointer_;
    Vec2 grip_;  // From the pointer to the anchored position.
    Vec2 velocity_;
    std::optional<Vec2> lastPosition_;
};

}  // namespace platform
