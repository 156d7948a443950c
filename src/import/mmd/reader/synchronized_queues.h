#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "core/prelude.h"

namespace Kuvo3 {

/// An unbounded first-in-first-out queue for handing items between threads. Nothing waits.
template <class T>
class SynchronizedQueue {
public:
    void Enqueue(T val) {
        const std::lock_guard lock(mutex_);
        _queue.push_back(std::move(val));
    }
    /// The oldest item, or nothing when the queue is empty.
    std::optional<T> Take() {
        const std::lock_guard lock(mutex_);
        if (_queue.empty()) return std::nullopt;
        T item = std::move(_queue.front());
        _queue.pop_front();
        return item;
    }
    int32_t Count() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int32_t>(_queue.size());
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> _queue;
};

/// A bounded first-in-first-out queue: producers wait while it is full, and consumers may wait while it is empty.
/// Waits have no time-out. The capacity must be at least 1.
template <class T>
class BlockingQueue {
public:
    explicit BlockingQueue(int32_t maxSize) : _maxSize(maxSize) {}

    int32_t MaxSize() const { return _maxSize; }
    int32_t Count() const {
        const std::lock_guard lock(mutex_);
        return _count;
    }

    /// Waits for room, adds the item and gives the new count. An empty pointer is refused at once.
    int32_t Enqueue(T data) {
        if constexpr (requires { data == nullptr; }) {
            if (data == nullptr) throw Error("data is null");
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return _count < _maxSize; });
        _queue.push_back(std::move(data));
        ++_count;
        changed_.notify_all();
        return _count;
    }
    /// Waits for an item and takes the oldest.
    T Dequeue() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return _count >= 1; });
        return TakeFront();
    }
    /// The oldest item, or nothing at once when the queue is empty.
    std::optional<T> DequeueNonBlocking() {
        const std::lock_guard lock(mutex_);
        if (_count < 1) return std::nullopt;
        return TakeFront();
    }

private:
    T TakeFront() {
        T item = std::move(_queue.front());
        _queue.pop_front();
        --_count;
        changed_.notify_all();
        return item;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> _queue;
    int32_t _count = 0;
    const int32_t _maxSize;
};

}  // namespace Kuvo3
