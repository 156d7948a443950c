/*
 * Each late update reads the bone's angles in signed form, clamps every axis to its own range and
 * writes all three back, so even a bone within its ranges ends up on whole degrees.
 */
#include "actor/rig/limits/fk_limit.h"

#include "platform/scene/fields.h"

namespace KuvoLab {
namespace {

float Within(float angle, Vec2 range) { return angle < range.x ? range.x : std::min(angle, range.y); }

}  // namespace

Vec3 FKLimit::OutputInpectorEulers(const Transform& target) {
    const Vec3 angles = target.LocalEulerAngles();
    float x = angles.x;
    // Upside down, x is carried past the quarter turn: 80 reads as 100, and 280 as -100. Upright,
    // 350 reads as -10.
    if (target.Up().y < 0) {
        if (x <= 90 || x >= 270) x = 180 - x;
    } else if (x >= 270) {
        x -= 360;
    }
    return {std::nearbyint(x), std::nearbyint(ContraintRotation(angles.y)),
            std::nearbyint(ContraintRotation(angles.z))};
}

float FKLimit::ClampAngle(float angle, float min, float max) {
    if (angle < 90 || angle > 270) {
        // Near 0 all three values become signed, so that a range across 0 is in order: 350 within
        // 330 to 30 is tested as -10 within -30 to 30, and returns as 350.
        for (float* value : {&angle, &min, &max}) *value = ContraintRotation(*value);
    }
    const float clamped = Within(angle, {min, max});
    return clamped < 0 ? clamped + 360 : clamped;
}

void FKLimit::LateUpdate() {
    const Vec3 angles = OutputInpectorEulers(GetTransform());
    GetTransform().SetLocalEulerAngles({Within(angles.x, x_pan), Within(angles.y, y_pan), Within(angles.z, z_pan)});
}

void FKLimit::Describe(Fields& fields) {
    fields("x_pan", x_pan);
    fields("y_pan", y_pan);
    fields("z_pan", z_pan);
}

}  // namespace KuvoLab
