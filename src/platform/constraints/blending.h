#pragma once

#include "platform/math/quat.h"

namespace platform {

/// Which axes a constraint drives.
using AxisMask = int;
inline constexpr AxisMask kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAllAxes = 7;

/// From `from` towards `to` by `weight` on the given axes, and `from` on the others. The axes of a rotation are its
/// Euler angles.
Vec3 BlendAxes(Vec3 from, Vec3 to, float weight, AxisMask axes);
Quat BlendAxes(Quat from, Quat to, float weight, AxisMask axes);

/// The rotation that takes the local `aim` along `direction`, and the local `up` as near to `worldUp` as it can.
Quat AimRotation(Vec3 aim, Vec3 up, Vec3 direction, Vec3 worldUp);

/// The mean of vectors or of rotations, with the weights normalised by their sum.
template <class T>
class WeightedMean {
public:
    /// The weight must be above 0.
    void Add(T value, float weight) {
        total_ += weight;
        if constexpr (std::same_as<T, Quat>) {
            mean_ = weight == total_ ? value : Slerp(mean_, value, weight / total_);
        } else {
            mean_ = Lerp(mean_, value, weight / total_);
        }
    }

    T Value() const { return mean_; }

private:
    T mean_{};
    float total_ = 0;
};

}  // namespace platform
