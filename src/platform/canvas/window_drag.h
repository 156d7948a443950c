#pragma once

#include "platform/base/event.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/ui_events.h"

namespace platform {

/// Lets a window be dragged by this object, such as its title bar.
class WindowDrag final : public Component, public BeginDragHandler, public DragHandler {
public:
    /// Empty for the object's own rectangle.
    Ref<RectTransform> window;
    bool keepInsideCanvas = true;

    /// After each step.
    Event<> dragged;

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void Describe(Fields& fields) override;

private:
    Ref<RectTransform> Window() const { return window ? window : GetComponent<RectTransform>(); }

    Vec2 grip_;  // Where the window is held, in its own space.
};

}  // namespace platform
