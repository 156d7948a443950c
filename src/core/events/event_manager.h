#pragma once

#include "core/events/event_core.h"
#include "core/events/event_param.h"

/// The way to the engine's one `EventCore`, whose header gives the rules.
///
///     EventManager::AddEventListener(AnimEvent::PLAY_FRAME, this, &AnimCom::OnPlayFrame);
///     EventManager::Post(AnimEvent::PLAY_FRAME, 12.0f);
namespace KuvoLab::EventManager {

EventCore& getInstance();

template <class... Args>
void AddEventListener(EventKey<Args...> eventType, typename EventKey<Args...>::Callback handler) {
    getInstance().AddEventListener(eventType, std::move(handler));
}
template <class... Args, class Owner, class Function>
void AddEventListener(EventKey<Args...> eventType, Owner* owner, Function handler) {
    getInstance().AddEventListener(eventType, {owner, std::move(handler)});
}

template <class... Args>
void RemoveEventListener(EventKey<Args...> eventType, const typename EventKey<Args...>::Callback& handler) {
    getInstance().RemoveEventListener(eventType, handler);
}
template <class... Args, class Owner, class Function>
void RemoveEventListener(EventKey<Args...> eventType, Owner* owner, Function handler) {
    getInstance().RemoveEventListener(eventType, {owner, std::move(handler)});
}

template <class... Args>
void Post(EventKey<Args...> eventType, const std::type_identity_t<Args>&... args) {
    getInstance().PostEvent(eventType, args...);
}

/// Posts a bag: as it is, or made of positional or of named values.
void PostParam(EventKey<EventParam&> eventType, EventParam param);
void PostParam(EventKey<EventParam&> eventType, std::vector<std::any> values);
void PostParam(EventKey<EventParam&> eventType, Shared<EventParam::Table> table);

/// Has the editor show a short text.
void Tips(const std::string& message, bool isAnimated = true);

inline void Cleanup() { getInstance().Cleanup(); }
inline void MarkAsPermanent(std::string_view eventType) { getInstance().MarkAsPermanent(eventType); }
inline const EventCore::Router& TheRouter() { return getInstance().TheRouter(); }

}  // namespace KuvoLab::EventManager
