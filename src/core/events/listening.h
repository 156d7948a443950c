#pragma once

#include "core/events/event_manager.h"

namespace KuvoLab::EventManager {

/// Adds the owner's listener when `on` and takes it out otherwise, so that a component that starts and stops hearing
/// a set of events names each of them once:
///
///     void DriveView::Listen(bool on) {
///         EventManager::Listen(on, UIEvent::CONTROL_PANEL_REFESH, this, &DriveView::Refresh);
///     }
template <class... Args, class Owner, class Function>
void Listen(bool on, EventKey<Args...> eventType, Owner* owner, Function handler) {
    if (on) {
        AddEventListener(eventType, owner, std::move(handler));
    } else {
        RemoveEventListener(eventType, owner, std::move(handler));
    }
}

}  // namespace KuvoLab::EventManager
