#pragma once

#include <vector>

#include "platform/constraints/blending.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Something that a constraint follows. One that is gone, or has no weight, does not count.
struct ConstraintSource {
    Ref<Transform> transform;
    float weight = 1;
    /// For a parent constraint only: where the object sits along the source's axes, in metres whatever the source's
    /// scale, and how it is turned against the source, in Euler degrees.
    Vec3 positionOffset{};
    Vec3 rotationOffset{};

    void Describe(Fields& fields);
};

/// Moves its own object after its sources, twice a frame: before the IK solvers, and again after them.
///
/// A constraint that depends on another, through a source or an ancestor, is evaluated after it, so chains settle
/// within the frame. A partial weight blends from where anything else last put the object, never from the
/// constraint's own earlier result. Axis masks name the axes of the object's local position, Euler angles and scale.
/// Whatever ceases to be driven stays where it is.
class Constraint : public Component {
public:
    /// Their weights are normalised by their sum. Without one that counts, the constraint does nothing.
    std::vector<ConstraintSource> sources;
    float weight = 1;  ///< From 0 to 1.
    /// A second switch beside `SetEnabled`, and off at first, so that offsets can be taken before anything moves.
    bool active = false;

    /// Takes the present placement for this constraint's own result, as in a scene that has just been loaded, so that a
    /// partial weight does not pull the object any further.
    void Resume();

    void Describe(Fields& fields) override;

protected:
    struct Axes {
        AxisMask position = 0, rotation = 0, scale = 0;
    };

    virtual Axes DrivenAxes() const = 0;
    /// Changes the object's local placement, which the transform does not hold yet.
    virtual void Apply(Placement& local) const = 0;

    /// The weighted mean of what `read` gives for each source that counts.
    template <class Read>
    auto MeanOf(Read read) const {
        WeightedMean<decltype(read(sources[0]))> mean;
        for (const ConstraintSource& source : sources) {
            if (Counts(source)) mean.Add(read(source), source.weight);
        }
        return mean.Value();
    }

    Vec3 ToParentSpace(Vec3 worldPoint) const;
    Quat ToParentSpace(Quat worldRotation) const;

    void OnCreate() override;

private:
    friend class ConstraintGraph;

    static bool Counts(const ConstraintSource& source) { return source.transform && source.weight > 0; }
    bool IsDriving() const;

    void OnEnable() override;
    void OnDisable() override;
    void RunEarly();
    void RunLate();
};

class PositionConstraint final : public Constraint {
public:
    Vec3 offset;  ///< Along the world's axes.
    AxisMask axes = kAllAxes;

    void Describe(Fields& fields) override;

private:
    Axes DrivenAxes() const override { return {.position = axes}; }
    void Apply(Placement& local) const override;
};

class RotationConstraint final : public Constraint {
public:
    Vec3 offset;  ///< Euler degrees about the axes of the sources.
    AxisMask axes = kAllAxes;

    void Describe(Fields& fields) override;

private:
    Axes DrivenAxes() const override { return {.rotation = axes}; }
    void Apply(Placement& local) const override;
};

class ScaleConstraint final : public Constraint {
public:
    Vec3 offset = kOne;  ///< Multiplies the world scale of the sources.
    AxisMask axes = kAllAxes;

    void Describe(Fields& fields) override;

private:
    Axes DrivenAxes() const override { return {.scale = axes}; }
    void Apply(Placement& local) const override;
};

/// Points one of the object's axes at the sources. It keeps its rotation while they are where it stands.
class AimConstraint final : public Constraint {
public:
    Vec3 aimVector = kForward;  ///< In the object's own axes, as is `upVector`.
    Vec3 upVector = kUp;
    /// Where `upVector` should point: in the world, or in the axes of `worldUpObject` when there is one.
    Vec3 worldUp = kUp;
    Ref<Transform> worldUpObject;
    Vec3 offset;  ///< Euler degrees about the object's own axes, after aiming.
    AxisMask axes = kAllAxes;

    void Describe(Fields& fields) override;

private:
    Axes DrivenAxes() const override { return {.rotation = axes}; }
    void Apply(Placement& local) const override;
};

/// Moves and turns the object as if it were a child of the sources, without taking their scale.
class ParentConstraint final : public Constraint {
public:
    /// The local position and Euler angles that a weight below 1 blends from.
    Vec3 restPosition;
    Vec3 restRotation;
    AxisMask positionAxes = kAllAxes;
    AxisMask rotationAxes = kAllAxes;

    void Describe(Fields& fields) override;

private:
    Axes DrivenAxes() const override { return {.position = positionAxes, .rotation = rotationAxes}; }
    void Apply(Placement& local) const override;
};

}  // namespace platform
