#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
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
        : target_(owner), callMember_(&CallMember<Owner, Method>) {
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
        if (IsExpired()) return;
        if (callMember_) {
            callMember_(*this, std::forward<Args>(args)...);
        } else {
            call_(std::forward<Args>(args)...);
        }
    }

    bool IsExpired() const { return life_.InstanceId() != 0 && !life_; }

    template <class Owner>
    bool IsOwnedBy(const Owner* owner) const {
        return owner_ == AddressOf(owner);
    }

    /// The same for equal listeners.
    size_t Hash() const {
        size_t hash = std::hash<const void*>()(owner_);
        for (const uintptr_t word : function_) hash = hash * 1000003 ^ std::hash<uintptr_t>()(word);
        return hash;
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

    // A member function is called through the owner and the function that identify the listener, which a
    // `std::function` would have to keep on the heap: they are larger than its inline room.
    template <class Owner, class Method>
    static void CallMember(const Listener& listener, Args... args) {
        Method method;
        std::memcpy(&method, listener.function_.data(), sizeof method);
        (const_cast<Owner*>(static_cast<const Owner*>(listener.target_))->*method)(std::forward<Args>(args)...);
    }

    std::function<void(Args...)> call_;                       // empty for a member function
    const void* target_ = nullptr;                            // the owner of a member function, as it was given
    void (*callMember_)(const Listener&, Args...) = nullptr;  // calls the member function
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
    void Add(Callback listener) {
        List& list = Edit();
        const size_t hash = listener.Hash();
        list.slots.push_back({std::move(listener), hash, false});
        if (!list.index.empty() && list.slots.size() * 2 <= list.index.size()) {
            Enter(list, list.slots.size() - 1);
        } else if (list.slots.size() >= kIndexedFrom) {
            Reindex(list);
        }
    }
    template <class Owner, class Function>
    void Add(Owner* owner, Function function) {
        Add(Callback(owner, std::move(function)));
    }

    /// Takes out the most recently added equal listener, if there is one.
    void Remove(const Callback& listener) {
        List& list = Edit();
        if (!list.index.empty()) {
            // Equal listeners have equal hashes and so lie in one run of the table: the latest is the one furthest on
            // in the slots.
            const size_t hash = listener.Hash();
            std::optional<size_t> latest;
            for (size_t at = Home(list, hash); list.index[at].place != kVacant;
                 at = (at + 1) & (list.index.size() - 1)) {
                const Entry& entry = list.index[at];
                if (entry.hash != hash || (latest && entry.place < *latest)) continue;
                const Slot& slot = list.slots[entry.place];
                if (!slot.removed && slot.listener == listener) latest = entry.place;
            }
            if (!latest) return;
            TakeOut(list, *latest);
        } else {
            for (size_t place = list.slots.size(); place-- > 0;) {
                if (list.slots[place].removed || list.slots[place].listener != listener) continue;
                TakeOut(list, place);
                break;
            }
        }
        if (list.removed * 2 > list.slots.size()) Compact(list);
    }
    template <class Owner, class Function>
    void Remove(Owner* owner, Function function) {
        Remove(Callback(owner, std::move(function)));
    }

    /// Takes out every equal listener.
    void RemoveEach(const Callback& listener) {
        RemoveIf([&](const Callback& each) { return each == listener; });
    }

    template <class Owner>
    void RemoveAll(const Owner* owner) {
        RemoveIf([owner](const Callback& listener) { return listener.IsOwnedBy(owner); });
    }

    void Clear() { listeners_.reset(); }

    bool IsEmpty() const {
        return !listeners_ || std::ranges::all_of(listeners_->slots, [](const Slot& slot) {
            return slot.removed || slot.listener.IsExpired();
        });
    }

    /// Calls the listeners that are there now. One that fails is logged and the others still run. A listener may
    /// change the list or destroy the event.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> listeners = listeners_;
        if (!listeners) return;
        for (const Slot& slot : listeners->slots) {
            if (!slot.removed) Guarded([&] { slot.listener(args...); });
        }
    }

private:
    // A long list finds a listener by its hash, so that taking one out of thousands does not search them all.
    static constexpr size_t kIndexedFrom = 32;

    // A listener that is taken out leaves its slot behind, so that the others need not move; the slots are closed up
    // once they are half of the list, and the listeners whose owners have died once the list has doubled since.
    struct Slot {
        Callback listener;
        size_t hash;
        bool removed;
    };
    // The index is one flat table with open addressing, at most half full, so that entering and finding a listener
    // allocate nothing and touch a few neighbouring entries, however many listeners there are. Entries of listeners
    // that were taken out stay until the slots are next closed up.
    static constexpr uint32_t kVacant = UINT32_MAX;
    struct Entry {
        size_t hash = 0;
        uint32_t place = kVacant;
    };
    struct List {
        std::vector<Slot> slots;
        size_t removed = 0;
        size_t compacted = 0;      // the length of the list when it was last closed up
        std::vector<Entry> index;  // empty while the list is short; otherwise a power of two long
    };

    static void TakeOut(List& list, size_t place) {
        list.slots[place].removed = true;
        list.slots[place].listener = Callback([](Args...) {});  // lets go of what the listener holds
        ++list.removed;
    }

    template <class Predicate>
    void RemoveIf(Predicate predicate) {
        List& list = Edit();
        for (Slot& slot : list.slots) {
            if (!slot.removed && predicate(slot.listener)) slot.removed = true;
        }
        Compact(list);
    }

    static void Compact(List& list) {
        std::erase_if(list.slots, [](const Slot& slot) { return slot.removed || slot.listener.IsExpired(); });
        list.removed = 0;
        list.compacted = list.slots.size();
        Reindex(list);
    }

    static void Reindex(List& list) {
        list.index.clear();
        if (list.slots.size() < kIndexedFrom) return;
        list.index.resize(std::bit_ceil(list.slots.size() * 4));
        for (size_t place = 0; place < list.slots.size(); ++place) Enter(list, place);
    }

    // The high bits of a multiplicative hash, since the listeners' hashes differ little in their low bits: owners are
    // aligned in memory.
    static size_t Home(const List& list, size_t hash) {
        return static_cast<size_t>((uint64_t{hash} * 0x9E3779B97F4A7C15u) >>
                                   (64 - std::countr_zero(list.index.size())));
    }

    static void Enter(List& list, size_t place) {
        const size_t hash = list.slots[place].hash;
        size_t at = Home(list, hash);
        while (list.index[at].place != kVacant) at = (at + 1) & (list.index.size() - 1);
        list.index[at] = {hash, static_cast<uint32_t>(place)};
    }

    // A list that is being walked is left to its walker and replaced, so that raising never has to copy.
    List& Edit() {
        if (listeners_.use_count() != 1) listeners_ = std::make_shared<List>(listeners_ ? *listeners_ : List());
        if (listeners_->slots.size() >= 2 * listeners_->compacted + 8) Compact(*listeners_);
        return *listeners_;
    }

    std::shared_ptr<List> listeners_;
};

}  // namespace platform
