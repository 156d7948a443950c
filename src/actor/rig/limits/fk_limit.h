#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// Keeps the local Euler angles of its bone, in whole degrees, within a range for each axis.
class FKLimit final : public Component {
public:
    Vec2 x_pan, y_pan, z_pan;  ///< The least and the most, in degrees.

    /// The local angles as a person would read them: signed, and with x running on beyond a quarter turn.
    static Vec3 OutputInpectorEulers(const Transform& target);

    /// For angles from 0 to 360, whose range may reach across 0.
    static float ClampAngle(float angle, float min, float max);
    /// Both give an angle above 180 as a negative one.
    static float ContraintRotation(float value) { return value > 180 ? value - 360 : value; }
    static float CheckAngle(float value) { return ContraintRotation(value); }

    void Describe(Fields& fields) override;

private:
    void LateUpdate() override;
};

}  // namespace KuvoLab
