/*
 * Keeps a map from an event's text to the chain of its listeners and compares signatures before a
 * chain is handed out. The header's templates call these functions first and then cast the chain
 * to its concrete type, so the check here is what makes that `static_cast` valid. A chain that has
 * run empty counts as absent, which lets its event be taken up again with other arguments.
 */
#include "core/events/event_core.h"

#include "platform/base/type_name.h"

namespace Kuvo3 {

EventCore::Chain* EventCore::Find(std::string_view eventType) const {
    const auto entry = m_theRouter.find(eventType);
    return entry == m_theRouter.end() || entry->second->IsEmpty() ? nullptr : entry->second.get();
}

std::unique_ptr<EventCore::Chain>& EventCore::OnListenerAdding(std::string_view eventType,
                                                               const std::type_info& signature) {
    const Chain* const chain = Find(eventType);
    if (chain && chain->Signature() != signature) {
        throw EventException("Try to add not correct event {0}. Current type is {1}, adding type is {2}.", eventType,
                             TypeName(chain->Signature()), TypeName(signature));
    }
    std::unique_ptr<Chain>& slot = m_theRouter[std::string(eventType)];
    // A leftover empty chain may have another signature. A null slot makes the caller build one of
    // its own type.
    if (!chain) slot.reset();
    return slot;
}

EventCore::Chain* EventCore::OnListenerRemoving(std::string_view eventType, const std::type_info& signature) const {
    Chain* const chain = Find(eventType);
    if (chain && chain->Signature() != signature) {
        throw EventException("Remove listener {0}\" failed, Current type is {1}, adding type is {2}.", eventType,
                             TypeName(chain->Signature()), TypeName(signature));
    }
    return chain;
}

EventCore::Chain* EventCore::OnPosting(std::string_view eventType, const std::type_info& signature) const {
    // Runs before the lookup, so the watcher also sees a post that then throws over its signature.
    if (m_postWatcher) m_postWatcher(eventType);
    Chain* const chain = Find(eventType);
    if (chain && chain->Signature() != signature) {
        throw EventException("TriggerEvent {0} error: types of parameters are not match.", eventType);
    }
    return chain;
}

void EventCore::OnListenerRemoved(std::string_view eventType) {
    if (!Find(eventType)) m_theRouter.erase(std::string(eventType));
}

void EventCore::Cleanup() {
    std::erase_if(m_theRouter,
                  [this](const auto& entry) { return std::ranges::count(m_permanentEvents, entry.first) == 0; });
}

}  // namespace Kuvo3
