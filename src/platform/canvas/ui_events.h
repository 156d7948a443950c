#pragma once

#include "platform/scene/scene_object.h"

// A component receives an event by deriving from its interface, for as long as it runs. A pointer event goes to the
// nearest object, from the graphic that was hit upwards, that has a receiver for it, and there to every receiver.
// A receiver may destroy anything, itself included.

namespace platform {

struct UiEvent {
    virtual ~UiEvent() = default;
};

/// The state of one finger, or of the mouse. Positions are screen pixels from the bottom left.
struct PointerEvent : UiEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;  ///< Since the previous frame.
    Vec2 pressPosition;
    Vec2 scroll;                  ///< In notches of the wheel; y is positive away from the user.
    bool hasLeftPress = false;    ///< Whether it has moved too far, since the press, to count as standing still.
    Ref<SceneObject> hit;         ///< The top-most graphic under it now.
    Ref<SceneObject> hitAtPress;  ///< The same when it went down.
};

#define KUVO3_UI_HANDLER(Interface, Method, Payload)   \
    class Interface {                                  \
    public:                                            \
        virtual void Method(const Payload& event) = 0; \
                                                       \
    protected:                                         \
        ~Interface() = default;                        \
    }

/// Unlike the others, these two go to the object that was hit and to all its ancestors.
KUVO3_UI_HANDLER(PointerEnterHandler, OnPointerEnter, PointerEvent);
KUVO3_UI_HANDLER(PointerExitHandler, OnPointerExit, PointerEvent);

KUVO3_UI_HANDLER(PointerDownHandler, OnPointerDown, PointerEvent);
/// Goes to the object that was pressed, wherever the pointer is: on release, or when another object takes the drag.
KUVO3_UI_HANDLER(PointerUpHandler, OnPointerUp, PointerEvent);
/// Press and release on the same receiver, with no drag of another object between them.
KUVO3_UI_HANDLER(ClickHandler, OnClick, PointerEvent);

/// All three go to the object that had a receiver for any of them once the press had been reported.
KUVO3_UI_HANDLER(BeginDragHandler, OnBeginDrag, PointerEvent);
KUVO3_UI_HANDLER(DragHandler, OnDrag, PointerEvent);
KUVO3_UI_HANDLER(EndDragHandler, OnEndDrag, PointerEvent);
/// Goes to the nearest receiver under the pointer when a drag ends there, before the dragged object hears its end.
KUVO3_UI_HANDLER(DropHandler, OnDrop, PointerEvent);

KUVO3_UI_HANDLER(ScrollHandler, OnScroll, PointerEvent);

/// A press selects the nearest object that has a receiver for either, or else nothing.
KUVO3_UI_HANDLER(SelectHandler, OnSelect, UiEvent);
KUVO3_UI_HANDLER(DeselectHandler, OnDeselect, UiEvent);

#undef KUVO3_UI_HANDLER

/// Asked by the event system when a drag is about to begin on an object that would take it: false passes the drag on
/// to the nearest receiver of drags around the object, as a slider across a list gives the list a drag along it. The
/// object that declined still hears its pointer go up, and no click.
class DragFilter {
public:
    virtual bool TakesDrag(const PointerEvent& event) = 0;

protected:
    ~DragFilter() = default;
};

}  // namespace platform
