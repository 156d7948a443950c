#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// A probe for Euler angles. While the O key is held it turns its object step by step, and shows and logs which of the
/// rotation's two readings carries on from the earlier ones.
class RotationDisplay final : public Component {
public:
    float Amount = 1;         ///< Degrees per frame,
    Vec3 Axis;                ///< times these weights of the three Euler angles.
    bool Premultiply = true;  ///< Steps go about the world's axes rather than the object's.

    platform::Quat Quat;  ///< All steps so far.
    Mat4 M1;
    Vec3 VexaCurrentEulerChoice;  ///< The reading that a transform would give.
    Vec3 AA, BB;                  ///< Both readings.
    Vec3 CurrentEuler, LastEuler;

    void CalculateEuler();
    /// The nearer of two readings, made positive; `b` in a tie.
    static Vec3 GetMinimumEulerDistance(Vec3 last, Vec3 a, Vec3 b);

    void Describe(Fields& fields) override;

private:
    void Update() override;
};

}  // namespace KuvoLab
