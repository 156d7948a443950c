#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/ref.h"
#include "platform/runtime/worker.h"

namespace platform {

/// Carries values from any thread to the main one. It starts out holding `T{}`, keeps the last value that was
/// published, and hands that to each new subscriber before any later one.
template <class T>
class LatestValueStream {
public:
    /// Any thread.
    void Publish(T value) {
        const std::scoped_lock guard(lock_);
        latest_ = std::make_shared<const T>(std::move(value));
        std::erase_if(subscribers_, [](const auto& subscriber) { return subscriber->ended.load(); });
        for (const auto& subscriber : subscribers_) PostLatest(subscriber);
    }

    /// Any thread.
    T Latest() const {
        const std::scoped_lock guard(lock_);
        return *latest_;
    }

    /// `receive` gets every value in order, on the main thread and early in the next frame, for as long as `owner`
    /// lives. Main thread only.
    void Subscribe(const Object& owner, std::function<void(const T&)> receive) {
        const std::scoped_lock guard(lock_);
        const auto& subscriber = subscribers_.emplace_back(std::make_shared<Subscriber>());
        subscriber->owner = owner;
        subscriber->receive = std::move(receive);
        PostLatest(subscriber);
    }

    /// Ends the owner's subscriptions, dropping the values that are on their way. Main thread only.
    void Unsubscribe(const Object& owner) {
        const std::scoped_lock guard(lock_);
        for (const auto& subscriber : subscribers_) {
            if (subscriber->owner == Ref(owner)) subscriber->ended = true;
        }
    }

private:
    struct Subscriber {
        Ref<const Object> owner;
        std::function<void(const T&)> receive;
        std::atomic<bool> ended = false;
    };

    void PostLatest(const std::shared_ptr<Subscriber>& subscriber) const {
        PostToMainThread([subscriber, value = latest_] {
            if (!subscriber->owner) subscriber->ended = true;
            if (!subscriber->ended) subscriber->receive(*value);
        });
    }

    mutable std::mutex lock_;
    std::shared_ptr<const T> latest_ = std::make_shared<const T>();
    std::vector<std::shared_ptr<Subscriber>> subscribers_;
};

}  // namespace platform
