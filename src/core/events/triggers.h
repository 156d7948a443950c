#pragma once

#include <functional>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"

// Lets a function hear one kind of event of an interface object, without a component class of its own.

namespace Kuvo3 {

enum class TriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    Click = 4,
    Drag = 5,
    Select = 9,
    BeginDrag = 13,
    EndDrag = 14,
};

namespace TriggerEvent {
inline constexpr TriggerType Handler_PointerClick = TriggerType::Click;
inline constexpr TriggerType Handler_Drag = TriggerType::BeginDrag;
inline constexpr TriggerType Handler_EndDrag = TriggerType::EndDrag;
inline constexpr TriggerType Handler_OnSelect = TriggerType::Select;
inline constexpr TriggerType Handler_PointerExit = TriggerType::PointerExit;
}  // namespace TriggerEvent

/// Gets a `PointerEvent` for every kind but `Select`.
using EventDelegate = std::function<void(const UiEvent& event)>;

/// Passes the event of one `Handler` interface on to a delegate.
template <class Self, class Handler>
class EventForwarder : public Component, public Handler {
public:
    /// The object's forwarder, added when it has none.
    static Ref<Self> Get(SceneObject& object) { return object.GetOrAddComponent<Self>(); }

protected:
    /// Takes a copy, since a delegate may replace itself while it runs.
    static void Forward(EventDelegate delegate, const UiEvent& event) {
        if (delegate) delegate(event);
    }
};

struct CustomPointerEnterListener final : EventForwarder<CustomPointerEnterListener, PointerEnterHandler> {
    EventDelegate onEnter;
    void OnPointerEnter(const PointerEvent& event) override { Forward(onEnter, event); }
};

struct CustomPointerExitListener final : EventForwarder<CustomPointerExitListener, PointerExitHandler> {
    EventDelegate onExit;
    void OnPointerExit(const PointerEvent& event) override { Forward(onExit, event); }
};

struct CustomPointerDownListener final : EventForwarder<CustomPointerDownListener, PointerDownHandler> {
    EventDelegate onDown;
    void OnPointerDown(const PointerEvent& event) override { Forward(onDown, event); }
};

struct CustomPointerUpListener final : EventForwarder<CustomPointerUpListener, PointerUpHandler> {
    EventDelegate onUp;
    void OnPointerUp(const PointerEvent& event) override { Forward(onUp, event); }
};

struct CustomPointerListener final : EventForwarder<CustomPointerListener, ClickHandler> {
    EventDelegate onClick;
    void OnClick(const PointerEvent& event) override { Forward(onClick, event); }
};

struct CustomDragListener final : EventForwarder<CustomDragListener, DragHandler> {
    EventDelegate onDrag;
    void OnDrag(const PointerEvent& event) override { Forward(onDrag, event); }
};

struct CustomSelectListener final : EventForwarder<CustomSelectListener, SelectHandler> {
    EventDelegate onSelect;
    void OnSelect(const UiEvent& event) override { Forward(onSelect, event); }
};

struct CustomBeginDragListener final : EventForwarder<CustomBeginDragListener, BeginDragHandler> {
    EventDelegate onBeginDrag;
    void OnBeginDrag(const PointerEvent& event) override { Forward(onBeginDrag, event); }
};

struct CustomEndDragListener final : EventForwarder<CustomEndDragListener, EndDragHandler> {
    EventDelegate onEndDrag;
    void OnEndDrag(const PointerEvent& event) override { Forward(onEndDrag, event); }
};

}  // namespace Kuvo3

namespace KuvoLab::EventManager {

/// Replaces the target's handler of that kind. A number that is no kind is ignored.
void AddTrigger(TriggerType trigerType, Ref<Transform> target, EventDelegate handler);

/// At once, and only for `Click` and `Drag`. The target may be gone.
void RemoveTrigger(TriggerType trigerType, Ref<Transform> target);

}  // namespace KuvoLab::EventManager
