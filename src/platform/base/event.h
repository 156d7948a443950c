#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/ref.h"

namespace platform {

/// A function that can be recognised again, so that whoever added it somewhere can take it out by naming it a second
/// time. When its owner is an `Object`, it falls silent as soon as that is destroyed.
template <class... Args>
class Listener {
public:
    /// Identified by the owner and the member function.
    template <class Owner, class Method>
    requires std::is_member_function_pointer_v<Method> Listener(Owner* owner, Method method)
        : call_([owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); }) {
        Identify(method);
        Own(owner);
    }

    /// Identified in the same way, but reached through an `adapter` that converts the arguments.
    template <class Owner, class Method>
    Listener(Owner* owner, Method method, std::function<void(Args...)> adapter) : call_(std::move(adapter)) {
        Identify(method);
        Own(owner);
    }

    /// Identified by the owner and the type of the function: copies of one lambda are the same listener.
    template <class Owner, class Function>
    requires(!std::is_member_function_pointer_v<Function>) Listener(Owner* owner, Function function)
        : Listener(std::move(function)) {
        Own(owner);
    }

    /// A listener without an owner. Whatever it captures must outlive it or be a `Ref`.
    template <class Function>
    requires(!std::same_as<Function, Listener> && std::invocable<Function&, Args...>) Listener(Function function)
        : call_(function) {
        if constexpr (std::is_pointer_v<Function>) {
            Identify(function);
        } else {
            Identify(&typeid(Function));
        }
    }

    void operator()(Args... args) const {
        if (!IsExpired()) call_(std::forward<Args>(args)...);
    }

    bool IsExpired() const { return life_.InstanceId() != 0 && !life_; }

    template <class Owner>
    bool IsOwnedBy(const Owner* owner) const {
        return owner_ == AddressOf(owner);
    }

    friend bool operator==(const Listener& a, const Listener& b) {
        return a.owner_ == b.owner_ && a.life_ == b.life_ && a.function_ == b.function_;
    }

private:
    /// The same for a pointer to any base of one object.
    template <class Owner>
    static const void* AddressOf(const Owner* owner) {
        if constexpr (std::is_polymorphic_v<Owner>) return dynamic_cast<const void*>(owner);
        return owner;
    }

    template <class Owner>
    void Own(Owner* owner) {
        if (!owner) detail::ThrowAbsent(typeid(Owner*), false);
        owner_ = AddressOf(owner);
        if constexpr (std::convertible_to<Owner*, const Object*>) life_ = owner;
    }

    template <class Pointer>
    void Identify(Pointer pointer) {
        static_assert(sizeof pointer <= sizeof function_);
        std::memcpy(function_.data(), &pointer, sizeof pointer);
    }

    std::function<void(Args...)> call_;
    const void* owner_ = nullptr;
    Ref<const Object> life_;
    std::array<uintptr_t, 2> function_{};
};

/// A list of listeners that are called in the order in which they were added. Main thread only.
///
///     slider->changed.Add(this, &LensPage::OnZoom);
///     slider->changed.Remove(this, &LensPage::OnZoom);
template <class... Args>
class Event {
public:
    using Callback = Listener<Args...>;

    /// A listener that is added twice runs twice.
    void Add(Callback listener) { Edit().push_back(std::move(listener)); }
    template <class Owner, class Function>
    void Add(Owner* owner, Function function) {
        Add(Callback(owner, std::move(function)));
    }

    /// Takes out the most recently added equal listener, if there is one.
    void Remove(const Callback& listener) {
        List& list = Edit();
        const auto last = std::find(list.rbegin(), list.rend(), listener);
        if (last != list.rend()) list.erase(std::next(last).base());
    }
    template <class Owner, class Function>
    void Remove(Owner* owner, Function function) {
        Remove(Callback(owner, std::move(function)));
    }

    /// Takes out every equal listener.
    void RemoveEach(const Callback& listener) { std::erase(Edit(), listener); }

    template <class Owner>
    void RemoveAll(const Owner* owner) {
        std::erase_if(Edit(), [owner](const Callback& listener) { return listener.IsOwnedBy(owner); });
    }

    void Clear() { listeners_.reset(); }

    bool IsEmpty() const { return !listeners_ || std::ranges::all_of(*listeners_, &Callback::IsExpired); }

    /// Calls the listeners that are there now. One that fails is logged and the others still run. A listener may
    /// change the list or destroy the event.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> listeners = listeners_;
        if (!listeners) return;
        for (const Callback& listener : *listeners) Guarded([&] { listener(args...); });
    }

private:
    using List = std::vector<Callback>;

    // A list that is being walked is left to its walker and replaced, so that raising never has to copy.
    List& Edit() {
        if (listeners_.use_count() != 1) listeners_ = std::make_shared<List>(listeners_ ? *listeners_ : List());
        std::erase_if(*listeners_, [](const Callback& listener) { return listener.IsExpired(); });
        return *listeners_;
    }

    std::shared_ptr<List> listeners_;
};

}  // namespace platform
