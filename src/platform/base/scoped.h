#pragma once

#include <type_traits>
#include <utility>

#include "platform/base/error.h"

namespace platform {

/// Gives a variable a value until the end of the scope, then puts the earlier one back. The variable must outlive
/// the scope: across a `co_await`, restore another object's field with a `ScopeExit` that holds a `Ref`.
template <class T>
class [[nodiscard]] ScopedValue {
public:
    ScopedValue(T& variable, std::type_identity_t<T> value)
        : variable_(variable), earlier_(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable_ = std::move(earlier_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T earlier_;
};

/// Runs an action when the scope ends, however it ends. A failure of the action is logged.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() {
        if (armed_) Guarded(action_);
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    /// Cancels the action, once the work that it would have undone has succeeded.
    void Dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

}  // namespace platform
