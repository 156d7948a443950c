#pragma once

#include <limits>
#include <type_traits>
#include <utility>

#include "platform/math/scalar.h"

namespace platform {

/// One setting of an effect. Its value counts only while `overrides` is set, but is kept either way.
template <class T>
class Parameter {
    static constexpr bool kIsNumber = std::is_same_v<T, float> || std::is_same_v<T, int>;

public:
    Parameter() = default;
    explicit Parameter(T value) : value_(std::move(value)) {}
    Parameter(T value, T min, T max = std::numeric_limits<T>::max()) requires kIsNumber : value_(value),
                                                                                          range_{min, max} {}

    bool overrides = false;

    const T& Get() const { return value_; }

    /// Leaves `overrides` as it is. A number is clamped to the parameter's range, and NaN is ignored.
    void Set(T value) {
        if constexpr (kIsNumber) {
            if (value == value) value_ = Clamp(value, range_.min, range_.max);
        } else {
            value_ = std::move(value);
        }
    }

    /// Sets the value and makes it count.
    void Override(T value) {
        Set(std::move(value));
        overrides = true;
    }

private:
    struct Range {
        T min = std::numeric_limits<T>::lowest(), max = std::numeric_limits<T>::max();
    };
    struct Unbounded {};

    T value_{};
    [[no_unique_address]] std::conditional_t<kIsNumber, Range, Unbounded> range_;
};

/// The base of a group of parameters that is switched as a whole. Switched off, it keeps its settings.
struct VolumeOverride {
    bool active = true;
};

}  // namespace platform
