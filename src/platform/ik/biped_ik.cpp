/*
 * Drives the pelvis constraint and seven solvers (spine, aim, look-at and four limbs) as one unit.
 * `SetReferences` hands out the bones and records their defaults, `FixTransforms` puts those back,
 * and `Solve` places the pelvis before the rest, since moving it carries the bones below it along.
 * `ForEachSolver` keeps the order of the others the same for every operation.
 */
#include "platform/ik/biped_ik.h"

namespace platform {

void PelvisConstraint::StoreDefaultLocation() {
    // `Add` appends, so without clearing, a pelvis set earlier would still be restored.
    defaults_.Clear();
    defaults_.Add(transform);
}

void PelvisConstraint::Solve() {
    if (!transform || !HasWeight()) return;
    // Read before the hips move, as a target below them would be carried along. `HasWeight` has
    // already made sure that there is a target.
    const Pose wanted = target->WorldPose();
    MoveBone(*transform, Lerp(transform->Position(), wanted.position, positionWeight));
    TurnBone(*transform, Slerp(transform->Rotation(), wanted.rotation, rotationWeight));
}

void PelvisConstraint::Describe(Fields& fields) {
    fields("transform", transform);
    fields("target", target);
    fields("positionWeight", positionWeight);
    fields("rotationWeight", rotationWeight);
    fields("defaults", defaults_);
}

template <class Action>
void BipedSolvers::ForEachSolver(Action action) {
    action(spine);
    action(aim);
    action(lookAt);
    for (LimbSolver& limb : limbs) action(limb);
}

BipedSolvers::BipedSolvers() {
    ForEachSolver([](auto& solver) { solver.weight = 0; });
    for (LimbSolver& limb : limbs) limb.rotationWeight = 0;
    aim.headWeight = 1;
}

void BipedSolvers::SetReferences(const BipedReferences& references) {
    // Checked before anything is assigned, so a failed call leaves the earlier setup intact.
    if (!references.root || !references.IsFilled())
        throw Error("The biped solvers need a pelvis, a spine and four limbs");
    pelvis.transform = references.pelvis;
    spine.ClearBones();
    for (const Ref<Transform>& bone : references.spine) spine.AddBone(bone);
    if (references.head) spine.AddBone(references.head);
    // The top spine bone takes the head's place and those below it act as the spine. `IsFilled`
    // guarantees at least one bone, which `back()` and `end() - 1` need.
    aim.SetBones(*references.root, references.spine.back(), {references.spine.begin(), references.spine.end() - 1});
    lookAt.SetBones(*references.root, references.head, references.spine, references.eyes);
    for (int i = 0; const auto& bones : references.limbs) limbs[i++].SetChain(bones.upper, bones.lower, bones.tip);
    // Last, so that the defaults are those of the new bones.
    Initiate();
}

void BipedSolvers::Initiate() {
    pelvis.StoreDefaultLocation();
    ForEachSolver([](auto& solver) { solver.Initiate(); });
}

void BipedSolvers::StoreDefaultLocalState() {
    pelvis.StoreDefaultLocation();
    ForEachSolver([](auto& solver) { solver.StoreDefaultLocalState(); });
}

void BipedSolvers::FixTransforms() {
    const auto fix = [](auto& solver) {
        if (solver.HasWeight()) solver.FixTransforms();
    };
    fix(pelvis);
    ForEachSolver(fix);
}

void BipedSolvers::Solve() {
    pelvis.Solve();
    ForEachSolver([](auto& solver) { solver.Solve(); });
}

void BipedSolvers::Describe(Fields& fields) {
    fields("pelvis", pelvis);
    fields("spine", spine);
    fields("aim", aim);
    fields("lookAt", lookAt);
    fields("limbs", limbs);
}

}  // namespace platform
