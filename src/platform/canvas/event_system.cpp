/*
 * Turns each frame's touches and mouse into events for the objects under them. `Step` tracks every
 * pointer by casting it onto the canvases and updating what it hovers over, then lets its phase
 * press, move or release it. Pointers that were not seen in the step are released and dropped. The
 * receivers of a press, click and drag are chosen when the pointer goes down and kept until it is
 * released, though a drag may change them. Receivers may disable the system in the middle of a
 * step, so its cleanup then waits for the step's end.
 */
#include "platform/canvas/event_system.h"

#include <ranges>

#include "platform/base/engine_local.h"
#include "platform/base/scoped.h"
#include "platform/device/screen.h"

namespace platform {
namespace {

constexpr float kThresholdDpi = 200;

struct EventSystems {
    std::vector<Ref<EventSystem>> running;
};

Ref<SceneObject> ParentOf(const SceneObject& object) {
    const Ref<Transform> parent = object.GetTransform().Parent();
    return parent ? Ref(parent->GetObject()) : nullptr;
}

template <class... Handlers>
bool Receives(const SceneObject& object) {
    return std::ranges::any_of(object.GetComponents<Component>(), [](const Ref<Component>& component) {
        return component->IsRunning() && (component.As<Handlers>() || ...);
    });
}

// The search begins with the object itself and climbs until some running component handles one of
// the events; null when none does.
template <class... Handlers>
Ref<SceneObject> NearestReceiver(Ref<SceneObject> object) {
    while (object && !Receives<Handlers...>(*object)) object = ParentOf(*object);
    return object ? object : nullptr;
}

/// The nearest receiver of drags from `object` outwards that does not pass this drag on.
Ref<SceneObject> DragTaker(Ref<SceneObject> object, const PointerEvent& event) {
    if (!object) return nullptr;
    const auto declines = [&](const SceneObject& candidate) {
        return std::ranges::any_of(candidate.GetComponents<Component>(), [&](const Ref<Component>& component) {
            const Ref<DragFilter> filter = component.As<DragFilter>();
            if (!filter || !component->IsRunning()) return false;
            // A filter that fails passes nothing on.
            bool declined = false;
            Guarded([&] { declined = !filter->TakesDrag(event); });
            return declined;
        });
    };
    // Each receiver that declines hands the drag to the next one outwards. One declining filter on
    // an object is enough.
    while (object && declines(*object)) {
        object = NearestReceiver<BeginDragHandler, DragHandler, EndDragHandler>(ParentOf(*object));
    }
    return object;
}

// The payload type is deduced from the method alone, which lets callers pass `{}` as the event.
template <class Handler, class Payload>
void Send(Ref<SceneObject> object, void (Handler::*method)(const Payload&),
          const std::type_identity_t<Payload>& event) {
    if (!object) return;
    for (const Ref<Component>& component : object->GetComponents<Component>()) {
        const Ref<Handler> handler = component.As<Handler>();
        // Checked just before each call, since an earlier receiver may have switched this
        // component off.
        if (handler && component->IsRunning()) Guarded([&] { ((*handler).*method)(event); });
    }
}

}  // namespace

// The one enabled earliest among those running; the others idle until it is disabled.
Ref<EventSystem> EventSystem::Current() {
    const auto& running = EngineLocal<EventSystems>().running;
    return running.empty() ? nullptr : running.front();
}

void EventSystem::OnCreate() { RunIn(Phase::Interface, &EventSystem::Step); }

void EventSystem::OnEnable() { EngineLocal<EventSystems>().running.emplace_back(this); }

void EventSystem::OnDisable() {
    std::erase(EngineLocal<EventSystems>().running, Ref(this));
    if (stepping_) return;  // A receiver switched it off; the step tidies up when that has returned.
    // With every pointer marked absent, open presses and drags end without a click or drop, and
    // hovered objects get their exit.
    for (Pointer& pointer : pointers_) pointer.present = false;
    DropAbsentPointers();
    Select(nullptr);
}

bool EventSystem::IsPointerOverUi() const {
    return std::ranges::any_of(pointers_, [](const Pointer& pointer) { return pointer.event.hit.InstanceId() != 0; });
}

void EventSystem::Raycast(Vec2 screenPoint, std::vector<UiHit>& hits) {
    hits.clear();
    // Canvases are listed bottom-most first and append their hits, so going backwards puts the
    // top-most hit at the front.
    for (const Ref<Canvas>& canvas : Canvas::All() | std::views::reverse) canvas->Raycast(screenPoint, hits);
}

Ref<SceneObject> EventSystem::Selected() const {
    return selected_ && selected_->IsActiveInHierarchy() ? selected_ : nullptr;
}

void EventSystem::Select(Ref<SceneObject> object) {
    if (object == selected_) return;
    // The new selection is in place before the old object hears of it. If its handler selects
    // something else, the check below keeps `object` from being told that it is selected.
    Send(std::exchange(selected_, object), &DeselectHandler::OnDeselect, {});
    if (object == selected_) Send(object, &SelectHandler::OnSelect, {});
}

void EventSystem::Step() {
    if (Current() != Ref(this)) return;
    {
        const ScopedValue stepping(stepping_, true);
        // Lets go of an object that has become inactive, so it is not selected again when it
        // returns.
        selected_ = Selected();
        for (Pointer& pointer : pointers_) pointer.present = false;
        for (const Touch& touch : Input::Touches()) Follow(Track(touch.id, false, touch.position, touch.delta), touch);
        StepMouse();
        DropAbsentPointers();
    }
    // `OnDisable` left early if it was called during the step; by now `stepping_` is restored and
    // the cleanup can run.
    if (!IsRunning()) OnDisable();
}

void EventSystem::StepMouse() {
    // After a touch, the primary pointer stays where the finger left it, and must not go on hovering there.
    const std::span<const Touch> button = Input::Pointers();
    const bool stirred = !button.empty() || Input::PointerDelta() != Vec2{} || Input::WheelDelta() != Vec2{} ||
                         Input::WasPressed(MouseButton::Right) || Input::WasPressed(MouseButton::Middle);
    // Any touch puts the mouse out of use until it is next stirred. Left untracked, its pointer is
    // dropped at the end of the step, which ends its hovering.
    mouseInUse_ = Input::Touches().empty() && (mouseInUse_ || stirred);
    if (!mouseInUse_) return;

    Pointer& mouse = Track(0, true, Input::PointerPosition(), Input::PointerDelta());
    if (!button.empty()) Follow(mouse, button.front());
    mouse.event.scroll = Input::WheelDelta();
    if (mouse.event.scroll != Vec2{}) {
        Send(NearestReceiver<ScrollHandler>(mouse.event.hit), &ScrollHandler::OnScroll, mouse.event);
    }
}

EventSystem::Pointer& EventSystem::Track(int id, bool isMouse, Vec2 position, Vec2 delta) {
    // The id alone is not enough, as the mouse has id 0 and a touch may have it too.
    const auto known = std::ranges::find_if(
        pointers_, [&](const Pointer& pointer) { return pointer.isMouse == isMouse && pointer.event.pointerId == id; });
    Pointer& pointer = known != pointers_.end() ? *known : pointers_.emplace_back();
    pointer.isMouse = isMouse;
    pointer.present = true;
    pointer.event.pointerId = id;
    pointer.event.position = position;
    pointer.event.delta = delta;
    Raycast(position, hits_);
    pointer.event.hit = hits_.empty() ? nullptr : hits_.front().object;
    Hover(pointer, pointer.event.hit);
    return pointer;
}

void EventSystem::Follow(Pointer& pointer, const Touch& touch) {
    if (touch.phase == TouchPhase::Began) return Press(pointer);
    if (!pointer.down) return;
    // Moving comes before releasing, so that movement in the last frame can still start a drag and
    // rule out a click.
    if (touch.phase != TouchPhase::Cancelled) Move(pointer);
    if (!touch.IsDown()) Release(pointer, touch.phase == TouchPhase::Ended);
}

void EventSystem::Press(Pointer& pointer) {
    // Ends a press that never saw its release; does nothing if the pointer is up.
    Release(pointer, false);
    PointerEvent& event = pointer.event;
    event.pressPosition = event.position;
    event.hitAtPress = event.hit;
    event.hasLeftPress = false;
    pointer.down = true;

    // Pressing where nothing can be selected clears the selection.
    Select(NearestReceiver<SelectHandler, DeselectHandler>(event.hit));
    pointer.pressed = NearestReceiver<PointerDownHandler, PointerUpHandler>(event.hit);
    pointer.clickable = NearestReceiver<ClickHandler>(event.hit);
    Send(pointer.pressed, &PointerDownHandler::OnPointerDown, event);
    // Looked up separately from the others, as they may differ: a button in a list can take the
    // press and click while the list takes the drag.
    pointer.draggable = NearestReceiver<BeginDragHandler, DragHandler, EndDragHandler>(event.hit);
}

void EventSystem::Move(Pointer& pointer) {
    PointerEvent& event = pointer.event;
    // Grows with pixel density but never shrinks: a `dragThreshold` of 10 is 20 pixels at 400 dpi
    // and still 10 at 100.
    const float threshold = dragThreshold * std::max(Screen::Get().dpi / kThresholdDpi, 1.0f);
    if (!event.hasLeftPress && Distance(event.position, event.pressPosition) >= threshold) {
        // Stays set until the next press, so who takes the drag is decided once, even if the
        // pointer returns to its start.
        event.hasLeftPress = true;
        if (const Ref<SceneObject> taker = DragTaker(pointer.draggable, event); taker != pointer.draggable) {
            // What passed the drag on is not clicked by its release either.
            pointer.clickable = nullptr;
            pointer.draggable = taker;
        }
        pointer.dragging =
            pointer.draggable && Receives<BeginDragHandler, DragHandler, EndDragHandler>(*pointer.draggable);
        // With nobody to drag, the click stays possible unless the drag was passed on.
        if (!pointer.dragging) return;
        if (pointer.clickable != pointer.draggable) pointer.clickable = nullptr;
        // An object around the dragged one, such as a panel around a list, keeps its press.
        if (pointer.pressed && pointer.pressed != pointer.draggable &&
            pointer.pressed->GetTransform().IsChildOf(pointer.draggable->GetTransform())) {
            // The pressed object lies inside the dragged one. Clearing it here keeps `Release`
            // from sending a second `OnPointerUp`.
            Send(std::exchange(pointer.pressed, nullptr), &PointerUpHandler::OnPointerUp, event);
        }
        Send(pointer.draggable, &BeginDragHandler::OnBeginDrag, event);
    }
    if (pointer.dragging && event.delta != Vec2{}) Send(pointer.draggable, &DragHandler::OnDrag, event);
}

void EventSystem::Release(Pointer& pointer, bool mayClick) {
    // Clearing the flag first makes a repeated release do nothing.
    if (!std::exchange(pointer.down, false)) return;
    const PointerEvent& event = pointer.event;
    Send(pointer.pressed, &PointerUpHandler::OnPointerUp, event);
    // A click needs the release to lead to the same receiver as the press did. Two nulls also
    // match, but `Send` ignores null.
    if (mayClick && pointer.clickable == NearestReceiver<ClickHandler>(event.hit)) {
        Send(pointer.clickable, &ClickHandler::OnClick, event);
    }
    if (!std::exchange(pointer.dragging, false)) return;
    // The drop target hears of the drop before the dragged object hears that its drag has ended.
    if (mayClick) Send(NearestReceiver<DropHandler>(event.hit), &DropHandler::OnDrop, event);
    Send(pointer.draggable, &EndDragHandler::OnEndDrag, event);
}

void EventSystem::Hover(Pointer& pointer, Ref<SceneObject> hit) {
    std::vector<Ref<SceneObject>>& entered = pointer.entered;
    if (hit == (entered.empty() ? nullptr : entered.back())) return;
    std::vector<Ref<SceneObject>> chain;
    // Built from the outermost object to the hit, so that two chains with common ancestors begin
    // alike.
    for (; hit; hit = ParentOf(*hit)) chain.insert(chain.begin(), hit);
    const std::vector<Ref<SceneObject>> left = std::exchange(entered, chain);
    // Ancestors common to both chains get no event. From panel, list, row A to panel, list, row B,
    // row A gets an exit and row B an enter. Exits run from the innermost outwards, enters the
    // other way.
    const auto [firstLeft, firstNew] = std::ranges::mismatch(left, chain);
    for (auto at = left.end(); at != firstLeft;) Send(*--at, &PointerExitHandler::OnPointerExit, pointer.event);
    for (auto at = firstNew; at != chain.end(); ++at) Send(*at, &PointerEnterHandler::OnPointerEnter, pointer.event);
}

void EventSystem::DropAbsentPointers() {
    // Also set when called from `OnDisable`, so that a receiver disabling the system here does not
    // start the cleanup again inside this loop.
    const ScopedValue stepping(stepping_, true);
    for (Pointer& pointer : pointers_) {
        if (pointer.present) continue;
        Release(pointer, false);
        Hover(pointer, nullptr);
    }
    std::erase_if(pointers_, [](const Pointer& pointer) { return !pointer.present; });
}

}  // namespace platform
