/*
 * Drives an object's local placement from the mean of its sources. A constraint is in the engine's
 * `ConstraintGraph` from enable to disable, and in each of its two phases it asks the graph to
 * settle its transform. Each `Apply` only edits the `Placement` that it is given: it takes the
 * mean in the world, adds its offset, converts to the parent's space and blends the result in.
 */
#include "platform/constraints/constraint.h"

#include "platform/base/engine_local.h"
#include "platform/constraints/constraint_graph.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

Vec3 PositionOf(const ConstraintSource& source) { return source.transform->Position(); }

}  // namespace

void Constraint::OnCreate() {
    RunIn(Phase::Constraints, &Constraint::RunEarly);
    RunIn(Phase::LateConstraints, &Constraint::RunLate);
}

void Constraint::OnEnable() { EngineLocal<ConstraintGraph>().Add(*this); }
void Constraint::OnDisable() { EngineLocal<ConstraintGraph>().Remove(*this); }
void Constraint::RunEarly() { EngineLocal<ConstraintGraph>().Settle(GetTransform(), Phase::Constraints); }
void Constraint::RunLate() { EngineLocal<ConstraintGraph>().Settle(GetTransform(), Phase::LateConstraints); }

// Does nothing at weights 0 and 1: only in between does a blend by weight mix the value it starts
// from with its target.
void Constraint::Resume() {
    if (IsRunning() && IsDriving() && weight > 0 && weight < 1) EngineLocal<ConstraintGraph>().Resume(*this);
}

bool Constraint::IsDriving() const { return active && std::ranges::any_of(sources, Counts); }

Vec3 Constraint::ToParentSpace(Vec3 worldPoint) const {
    const Ref<Transform> parent = GetTransform().Parent();
    return parent ? parent->InverseTransformPoint(worldPoint) : worldPoint;
}

Quat Constraint::ToParentSpace(Quat worldRotation) const {
    const Ref<Transform> parent = GetTransform().Parent();
    return parent ? Inverse(parent->Rotation()) * worldRotation : worldRotation;
}

// The offset is added along world axes, but `axes` picks axes of the parent's space, as the blend
// follows the conversion.
void PositionConstraint::Apply(Placement& local) const {
    local.position = BlendAxes(local.position, ToParentSpace(MeanOf(PositionOf) + offset), weight, axes);
}

void RotationConstraint::Apply(Placement& local) const {
    const Quat mean = MeanOf([](const ConstraintSource& source) { return source.transform->Rotation(); });
    // Multiplied on the right, the offset turns about the mean rotation's own axes.
    local.rotation = BlendAxes(local.rotation, ToParentSpace(mean * Quat::Euler(offset)), weight, axes);
}

// The offset is a factor here, so 1 leaves an axis alone. With a mean of 6, an offset of 1 and a
// parent scaled by 2, the local scale becomes 3.
void ScaleConstraint::Apply(Placement& local) const {
    Vec3 scale = MeanOf([](const ConstraintSource& source) { return source.transform->WorldScale(); }) * offset;
    if (const Ref<Transform> parent = GetTransform().Parent()) scale *= SafeReciprocal(parent->WorldScale());
    local.scale = BlendAxes(local.scale, scale, weight, axes);
}

void AimConstraint::Apply(Placement& local) const {
    const Ref<Transform> parent = GetTransform().Parent();
    // The eye comes from `local`, not from the transform, so the aim fits a position already
    // changed in this placement.
    const Vec3 eye = parent ? parent->TransformPoint(local.position) : local.position;
    const Vec3 direction = Normalize(MeanOf(PositionOf) - eye);
    // With the sources' mean at the eye there is nowhere to aim, and the rotation stays as it
    // came.
    if (direction == kZero) return;
    const Vec3 up = worldUpObject ? worldUpObject->TransformDirection(worldUp) : worldUp;
    const Quat aimed = AimRotation(aimVector, upVector, direction, up) * Quat::Euler(offset);
    local.rotation = BlendAxes(local.rotation, ToParentSpace(aimed), weight, axes);
}

// Here the weight blends from the rest placement, not from the incoming one: with a rest x of 1, a
// target of 5 and a weight of 0.25, x becomes 2, whatever it was before. The outer blends run at
// weight 1 merely to keep the incoming values on undriven axes.
void ParentConstraint::Apply(Placement& local) const {
    // A pose carries no scale, so a scaled source does not stretch the offset.
    const Vec3 position =
        MeanOf([](const ConstraintSource& source) { return source.transform->WorldPose() * source.positionOffset; });
    const Quat rotation = MeanOf([](const ConstraintSource& source) {
        return source.transform->Rotation() * Quat::Euler(source.rotationOffset);
    });
    local.position = BlendAxes(local.position, Lerp(restPosition, ToParentSpace(position), weight), 1, positionAxes);
    local.rotation =
        BlendAxes(local.rotation, Slerp(Quat::Euler(restRotation), ToParentSpace(rotation), weight), 1, rotationAxes);
}

void ConstraintSource::Describe(Fields& fields) {
    fields("transform", transform);
    fields("weight", weight);
    fields("positionOffset", positionOffset);
    fields("rotationOffset", rotationOffset);
}

void Constraint::Describe(Fields& fields) {
    fields("sources", sources);
    fields("weight", weight);
    fields("active", active);
}

void PositionConstraint::Describe(Fields& fields) {
    Constraint::Describe(fields);
    fields("offset", offset);
    fields("axes", axes);
}

void RotationConstraint::Describe(Fields& fields) {
    Constraint::Describe(fields);
    fields("offset", offset);
    fields("axes", axes);
}

void ScaleConstraint::Describe(Fields& fields) {
    Constraint::Describe(fields);
    fields("offset", offset);
    fields("axes", axes);
}

void AimConstraint::Describe(Fields& fields) {
    Constraint::Describe(fields);
    fields("aimVector", aimVector);
    fields("upVector", upVector);
    fields("worldUp", worldUp);
    fields("worldUpObject", worldUpObject);
    fields("offset", offset);
    fields("axes", axes);
}

void ParentConstraint::Describe(Fields& fields) {
    Constraint::Describe(fields);
    fields("restPosition", restPosition);
    fields("restRotation", restRotation);
    fields("positionAxes", positionAxes);
    fields("rotationAxes", rotationAxes);
}

}  // namespace platform
