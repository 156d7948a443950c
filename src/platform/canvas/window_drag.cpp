/*
 * Moves a window so that the point gripped at the start of a drag stays under the pointer, then
 * pushes it back into its canvas.
 */
#include "platform/canvas/window_drag.h"

#include "platform/canvas/canvas.h"
#include "platform/scene/fields.h"

namespace platform {

void WindowDrag::OnBeginDrag(const PointerEvent& event) {
    // Taken where the press began, not where the drag was recognised, so the window does not lag
    // by that distance.
    grip_ = ScreenToLocalPoint(*Window(), event.pressPosition).value_or(Vec2{});
}

void WindowDrag::OnDrag(const PointerEvent& event) {
    RectTransform& rect = *Window();
    Transform& transform = rect.GetTransform();
    const std::optional<Vec2> point = ScreenToLocalPoint(rect, event.position);
    if (!point) return;
    transform.SetPosition(transform.TransformPoint(ToVec3(*point - grip_)));

    if (const Ref<Canvas> canvas = Canvas::Of(rect); canvas && keepInsideCanvas) {
        const Transform& space = canvas->GetTransform();
        const Rect box = rect.RectIn(space.WorldToLocal()), room = canvas->GetRect().LocalRect();
        // A window that is larger than the canvas may move as long as it covers it.
        const Vec2 toLow = room.Min() - box.Min(), toHigh = room.Max() - box.Max();
        // Per axis, the smallest shift that brings the box back: box 0 to 50 in room 10 to 100
        // allows shifts from 10 to 50, so 10 is taken.
        const Vec2 back = Min(Max(Vec2{}, Min(toLow, toHigh)), Max(toLow, toHigh));
        transform.Translate(space.TransformVector(ToVec3(back)), Space::World);
    }
    dragged.Raise();
}

void WindowDrag::Describe(Fields& fields) {
    fields("window", window);
    fields("keepInsideCanvas", keepInsideCanvas);
}

}  // namespace platform
