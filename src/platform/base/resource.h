#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/ref.h"

namespace platform {

/// The base of data that objects share: meshes, textures, materials, clips. A resource is plain data until it is
/// first drawn or played, so a worker may build one and hand it to the main thread.
class Resource {
public:
    virtual ~Resource() = default;

    std::string name;

    /// Changes whenever the content does, and is never the same for two resources: a cache that remembers this
    /// number knows whether it is still current.
    uint64_t Version() const { return version_; }

    /// Announces a change of content. Setters do this themselves; call it after writing to public fields.
    void MarkChanged() {
        version_ = NextVersion();
        if (watched_) watchedChanges_.fetch_add(1, std::memory_order_relaxed);
    }

    /// Makes each later change of this resource count in `WatchedChanges`, for a cache that keeps what it read from it
    /// and would rather not ask every resource for its version again. A copy is not watched.
    void Watch() const { watched_ = true; }
    /// Grows whenever a watched resource changes.
    static uint64_t WatchedChanges() { return watchedChanges_.load(std::memory_order_relaxed); }

    /// The graphics device's own record of this resource, made on first use and released with it. A copy of the
    /// resource starts without one. Each kind of resource is asked for one type of record only.
    template <class Record>
    Record& DeviceRecord() const {
        if (!deviceRecord_) deviceRecord_ = std::make_shared<Record>();
        return *static_cast<Record*>(deviceRecord_.get());
    }

protected:
    Resource() = default;
    Resource(const Resource& other) : name(other.name) {}
    Resource& operator=(const Resource& other) {
        name = other.name;
        MarkChanged();
        return *this;
    }

private:
    static uint64_t NextVersion() {
        static std::atomic<uint64_t> last = 0;
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    static inline std::atomic<uint64_t> watchedChanges_ = 0;

    uint64_t version_ = NextVersion();
    mutable bool watched_ = false;
    mutable std::shared_ptr<void> deviceRecord_;
};

/// A counted reference to a resource: a `std::shared_ptr` that throws when it is used while empty.
template <class T>
class Shared : public std::shared_ptr<T> {
public:
    Shared() = default;
    Shared(std::nullptr_t) {}
    template <class U>
    requires std::convertible_to<U*, T*> Shared(std::shared_ptr<U> pointer) : std::shared_ptr<T>(std::move(pointer)) {}

    T& operator*() const {
        if (!this->get()) [[unlikely]] {
            detail::ThrowAbsent(typeid(T*), false);
        }
        return *this->get();
    }
    T* operator->() const { return &**this; }

    /// The same resource as a `U`; empty when it is no `U`.
    template <class U>
    Shared<U> As() const {
        return std::dynamic_pointer_cast<U>(*this);
    }
};

template <class T, class... Args>
Shared<T> MakeShared(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace platform

template <class T>
struct std::hash<platform::Shared<T>> : std::hash<std::shared_ptr<T>> {};
