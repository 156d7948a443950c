/*
 * Connects a plain function to an interface object by way of a small forwarder component, one
 * component type for each kind of event. Adding finds or creates the forwarder and sets its
 * delegate; removing destroys the forwarder itself.
 */
#include "core/events/triggers.h"

namespace KuvoLab::EventManager {
namespace {

// The member pointer alone decides the component type: `&CustomDragListener::onDrag` makes
// `Forwarder` a `CustomDragListener`. The target is dereferenced unchecked, so it must exist.
template <class Forwarder>
void Attach(EventDelegate Forwarder::*field, Ref<Transform> target, EventDelegate handler) {
    (*Forwarder::Get(target->GetObject())).*field = std::move(handler);
}

template <class Forwarder>
void Detach(const Transform& target) {
    // Looks with `GetComponent`, not `Forwarder::Get`, so that a removal does not first add a
    // forwarder.
    if (const Ref<Forwarder> forwarder = target.GetComponent<Forwarder>()) forwarder->DestroyNow();
}

}  // namespace

void AddTrigger(TriggerType trigerType, Ref<Transform> target, EventDelegate handler) {
    // Moving the handler out is fine because at most one case runs.
    const auto attach = [&](auto field) { Attach(field, target, std::move(handler)); };
    switch (trigerType) {
        case TriggerType::PointerEnter: return attach(&CustomPointerEnterListener::onEnter);
        case TriggerType::PointerExit: return attach(&CustomPointerExitListener::onExit);
        case TriggerType::PointerDown: return attach(&CustomPointerDownListener::onDown);
        case TriggerType::PointerUp: return attach(&CustomPointerUpListener::onUp);
        case TriggerType::Click: return attach(&CustomPointerListener::onClick);
        case TriggerType::Drag: return attach(&CustomDragListener::onDrag);
        case TriggerType::Select: return attach(&CustomSelectListener::onSelect);
        case TriggerType::BeginDrag: return attach(&CustomBeginDragListener::onBeginDrag);
        case TriggerType::EndDrag: return attach(&CustomEndDragListener::onEndDrag);
    }
}

void RemoveTrigger(TriggerType trigerType, Ref<Transform> target) {
    if (!target) return;
    if (trigerType == TriggerType::Click) Detach<CustomPointerListener>(*target);
    if (trigerType == TriggerType::Drag) Detach<CustomDragListener>(*target);
}

}  // namespace KuvoLab::EventManager
