#pragma once

#include <optional>

#include "platform/animation/curve.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Limits how far its bone turns away from its rest rotation; "joint_limits.h" defines the four kinds. While it runs
/// it holds the bone after the solvers of every frame. A chain solver obeys it even while it is disabled.
class RotationLimit : public Component {
public:
    /// In the bone's own space, of any length. A zero axis limits nothing.
    Vec3 axis = kForward;

    /// The bone's local rotation when the limit was added. On an inactive object, when it was first needed.
    Quat RestRotation() const;

    /// The nearest local rotation that is allowed.
    Quat Limited(Quat localRotation) const;
    /// Limits the bone now.
    void Apply();

    void Describe(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    virtual Quat Limit(Quat fromRest) const = 0;

    mutable std::optional<Quat> rest_;
};

class AngleLimit final : public RotationLimit {
public:
    float limit = 45;  ///< Of the swing.
    float twistLimit = 180;

    void Describe(Fields& fields) override;

private:
    Quat Limit(Quat fromRest) const override;
};

class HingeLimit final : public RotationLimit {
public:
    float min = -45, max = 90;

    void Describe(Fields& fields) override;

private:
    Quat Limit(Quat fromRest) const override;
};

class PolygonalLimit final : public RotationLimit {
public:
    std::vector<Vec3> points;  ///< In effect as soon as they are set.
    float twistLimit = 180;

    void Describe(Fields& fields) override;

private:
    Quat Limit(Quat fromRest) const override;
};

class SplineLimit final : public RotationLimit {
public:
    Curve swingCurve{{0, 45}};  ///< The swing limit over its direction, from 0 to 360.
    float twistLimit = 180;

    void Describe(Fields& fields) override;

private:
    Quat Limit(Quat fromRest) const override;
};

}  // namespace platform
