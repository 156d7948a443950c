#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_key.h"

namespace Kuvo3 {

/// One event was used with two different lists of arguments.
class EventException : public Error {
public:
    using Error::Error;
};

/// The router through which services, views and menus notify each other without knowing each other. A post runs its
/// listeners at once, oldest first. Reach the engine's one router through `EventManager`.
class EventCore {
public:
    /// The listeners of one event, which all take the same arguments.
    struct Chain {
        virtual ~Chain() = default;
        virtual bool IsEmpty() const = 0;
        virtual const std::type_info& Signature() const = 0;
    };
    using Router = std::map<std::string, std::unique_ptr<Chain>, std::less<>>;

    /// A listener that is added twice runs twice. It ends with its owner.
    template <class... Args>
    void AddEventListener(EventKey<Args...> eventType, typename EventKey<Args...>::Callback handler) {
        std::unique_ptr<Chain>& chain = OnListenerAdding(eventType.text, typeid(void(Args...)));
        if (!chain) chain = std::make_unique<ChainOf<Args...>>();
        static_cast<ChainOf<Args...>&>(*chain).listeners.Add(std::move(handler));
    }

    /// Takes out the most recently added equal listener, if there is one.
    template <class... Args>
    void RemoveEventListener(EventKey<Args...> eventType, const typename EventKey<Args...>::Callback& handler) {
        if (Chain* chain = OnListenerRemoving(eventType.text, typeid(void(Args...)))) {
            static_cast<ChainOf<Args...>*>(chain)->listeners.Remove(handler);
            OnListenerRemoved(eventType.text);
        }
    }

    /// Runs the listeners that are there now. One that fails is logged, and the others still run.
    template <class... Args>
    void PostEvent(EventKey<Args...> eventType, const std::type_identity_t<Args>&... args) {
        if (Chain* chain = OnPosting(eventType.text, typeid(void(Args...)))) {
            static_cast<ChainOf<Args...>*>(chain)->listeners.Raise(args...);
        }
    }

    bool ContainsEvent(std::string_view eventType) const { return Find(eventType) != nullptr; }

    /// `Cleanup` forgets the listeners of all events but those marked permanent.
    void MarkAsPermanent(std::string_view eventType) { m_permanentEvents.emplace_back(eventType); }
    void Cleanup();

    const Router& TheRouter() const { return m_theRouter; }

    /// Sees the text of every event as it is posted, before its listeners run, whether or not any listens: for a
    /// test or a tool that records what the editor says. One watcher; an empty one stops it.
    void WatchPosts(std::function<void(std::string_view eventType)> watcher) { m_postWatcher = std::move(watcher); }

private:
    template <class... Args>
    struct ChainOf final : Chain {
        bool IsEmpty() const override { return listeners.IsEmpty(); }
        const std::type_info& Signature() const override { return typeid(void(Args...)); }

        Event<const Args&...> listeners;
    };

    /// Null too when the owners of all its listeners are gone.
    Chain* Find(std::string_view eventType) const;

    // These throw `EventException` when the event's listeners have another signature.
    std::unique_ptr<Chain>& OnListenerAdding(std::string_view eventType, const std::type_info& signature);
    Chain* OnListenerRemoving(std::string_view eventType, const std::type_info& signature) const;
    Chain* OnPosting(std::string_view eventType, const std::type_info& signature) const;

    void OnListenerRemoved(std::string_view eventType);

    Router m_theRouter;
    std::vector<std::string> m_permanentEvents;
    std::function<void(std::string_view)> m_postWatcher;
};

}  // namespace Kuvo3
