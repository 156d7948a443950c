/*
 * Binds the `EventManager` functions to the router that `EngineLocal` supplies, and leads the
 * three forms of `PostParam` into one.
 */
#include "core/events/event_manager.h"

#include "core/events/ui_event.h"
#include "platform/base/engine_local.h"

namespace KuvoLab::EventManager {

EventCore& getInstance() { return EngineLocal<EventCore>(); }

// `param` is this call's own object; listeners get a reference to it, so one's `Dispose` shows to
// the next.
void PostParam(EventKey<EventParam&> eventType, EventParam param) { Post(eventType, param); }

void PostParam(EventKey<EventParam&> eventType, std::vector<std::any> values) {
    PostParam(eventType, EventParam(std::move(values)));
}

void PostParam(EventKey<EventParam&> eventType, Shared<EventParam::Table> table) {
    PostParam(eventType, EventParam(std::move(table)));
}

void Tips(const std::string& message, bool) { Post(UIEvent::IMMEDIATE_COMMAND, message); }

}  // namespace KuvoLab::EventManager
