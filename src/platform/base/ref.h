#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>

namespace platform {

namespace detail {

/// An object's place in the table of the living, and the serial number that proves the place is still its own.
struct Identity {
    uint32_t slot = 0;
    int32_t serial = 0;
};

extern constinit const int32_t* livingSerials;
inline bool IsAlive(Identity identity) { return livingSerials[identity.slot] == identity.serial; }

[[noreturn]] void ThrowAbsent(const std::type_info& pointerType, bool wasDestroyed);

}  // namespace detail

/// The base of everything that a `Ref` can point to: scene objects, components, and any other main-thread object
/// whose listeners and callbacks must not outlive it.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Never reused, and always negative, so that it cannot collide with numbers that count up from 1.
    int InstanceId() const { return -identity_.serial; }

    bool IsAlive() const { return detail::IsAlive(identity_); }

protected:
    /// Turns every `Ref` to this object false, ahead of its destructor.
    void Retire();

private:
    template <class>
    friend class Ref;

    detail::Identity identity_;
};

/// The way to remember an object that somebody else owns. It tests false once the object is destroyed, and using
/// it then, or while it is empty, throws. It keeps its identity for good, so it still serves as a map key, and a
/// dead `Ref` does not equal an empty one. Main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object), identity_(object ? IdentityOf(*object) : detail::Identity{}) {}
    Ref(T& object) : Ref(&object) {}

    template <class Derived>
    requires std::convertible_to<Derived*, T*> Ref(const Ref<Derived>& other)
        : object_(other.Get()), identity_(other.identity_) {}

    /// Points at an interface of `owner` that does not itself derive from `Object`.
    Ref(T* part, const Object& owner) : object_(part), identity_(part ? owner.identity_ : detail::Identity{}) {}

    explicit operator bool() const { return detail::IsAlive(identity_); }

    /// The object or null. The pointer may be used until the end of the frame, and must not be stored.
    T* Get() const { return *this ? object_ : nullptr; }

    T& operator*() const {
        if (!*this) [[unlikely]] {
            detail::ThrowAbsent(typeid(T*), identity_.serial != 0);
        }
        return *object_;
    }
    T* operator->() const { return &**this; }

    /// The same object as a `U`; empty when it is gone or is no `U`.
    template <class U>
    Ref<U> As() const {
        Ref<U> result;
        result.object_ = dynamic_cast<U*>(Get());
        if (result.object_) result.identity_ = identity_;
        return result;
    }

    /// The object's instance identifier, also after its destruction; 0 when empty.
    int InstanceId() const { return -identity_.serial; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.identity_.serial == b.identity_.serial; }
    /// Orders by age, oldest first, so that sorted containers repeat from run to run.
    friend std::strong_ordering operator<=>(const Ref& a, const Ref& b) {
        return a.identity_.serial <=> b.identity_.serial;
    }
    /// Test the `Ref` itself instead, which also notices destruction.
    friend bool operator==(const Ref&, std::nullptr_t) = delete;

private:
    template <class>
    friend class Ref;

    static detail::Identity IdentityOf(const Object& object) { return object.identity_; }

    T* object_ = nullptr;
    detail::Identity identity_;
};

}  // namespace platform

template <class T>
struct std::hash<platform::Ref<T>> {
    size_t operator()(const platform::Ref<T>& ref) const noexcept { return std::hash<int>()(ref.InstanceId()); }
};
