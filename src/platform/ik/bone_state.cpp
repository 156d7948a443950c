/*
 * Records bone poses and puts them back, so that a solver need not start from its own last result,
 * and changes bones only where the difference matters.
 */
#include "platform/ik/bone_state.h"

#include "platform/scene/fields.h"

namespace platform {

void LocalState::Add(Ref<Transform> bone) {
    if (bone) entries_.push_back({bone, bone->Parent(), {bone->LocalPosition(), bone->LocalRotation()}});
}

void LocalState::Store() {
    for (Entry& entry : entries_) {
        if (!entry.bone) continue;
        entry.parent = entry.bone->Parent();
        entry.local = {entry.bone->LocalPosition(), entry.bone->LocalRotation()};
    }
}

void LocalState::Restore() const {
    for (const Entry& entry : entries_) {
        if (!entry.bone || entry.bone->Parent() != entry.parent) continue;
        entry.bone->SetLocalPosition(entry.local.position);
        entry.bone->SetLocalRotation(entry.local.rotation);
    }
}

void LocalState::Describe(Fields& fields) { fields("bones", entries_); }

void LocalState::Entry::Describe(Fields& fields) {
    fields("bone", bone);
    fields("parent", parent);
    fields("local", local);
}

void PassingTurn::Apply(Transform& bone, Quat worldRotation) {
    before_ = bone.LocalRotation();
    TurnBone(bone, worldRotation);
    // Read back rather than computed, because `Undo` compares exactly and `TurnBone` may have
    // skipped the change.
    after_ = bone.LocalRotation();
}

void PassingTurn::Undo(Transform& bone) {
    // Emptying `after_` makes a second `Undo` do nothing, as an empty optional equals no rotation.
    if (std::exchange(after_, std::nullopt) == bone.LocalRotation()) bone.SetLocalRotation(before_);
}

void TurnBone(Transform& bone, Quat worldRotation) {
    // The vector part has the length of the sine of half the angle, so the limit is a turn of
    // about 4e-6 radians.
    const float change = LengthSquared((Inverse(bone.Rotation()) * worldRotation).XYZ());
    if (change > Square(2e-6f) && IsFinite(change)) bone.SetRotation(worldRotation);
}

void MoveBone(Transform& bone, Vec3 worldPosition) {
    if (!IsUsableTarget(worldPosition)) return;
    // The tolerance grows with distance, as float rounding does.
    if (!Near(bone.Position(), worldPosition, 5e-7f * (1 + Length(worldPosition)))) bone.SetPosition(worldPosition);
}

}  // namespace platform
