/*
 * Bends a chain of bones, listed from root to tip, so that its last bone nears a position. A solve
 * copies the bones into scratch joints, lets `SolveChain` work on those and writes only rotations
 * back. A component's chain solves in one of two steps, picked by `attached_`: the early one when
 * a full-body solver carries it, else its regular one.
 */
#include "platform/ik/chain_ik.h"

#include "platform/ik/rotation_limit.h"

namespace platform {

void ChainSolver::AddBone(Ref<Transform> bone, float boneWeight) {
    position = bone->Position();
    bones_.push_back({bone, boneWeight});
    defaults_.Add(bone);
    // On a hidden model the limit has not yet seen its bone, which may be posed before it does.
    if (const Ref<RotationLimit> limit = bone->GetComponent<RotationLimit>()) limit->RestRotation();
}

void ChainSolver::ClearBones() {
    bones_.clear();
    defaults_.Clear();
}

void ChainSolver::Initiate() {
    defaults_.Store();
    if (!bones_.empty() && bones_.back().transform) position = bones_.back().transform->Position();
}

void ChainSolver::Solve() {
    if (!HasWeight() || bones_.empty()) return;
    if (target) position = target->Position();
    if (!IsUsableTarget(position)) return;

    scratch_.clear();
    for (const auto& [bone, boneWeight] : bones_) {
        // An empty reference ends the solve before a bone has been turned, so the chain is not
        // left half posed.
        if (!bone) return;
        scratch_.push_back({bone->Position(), ParentRotation(*bone), bone->LocalRotation(), boneWeight,
                            bone->GetComponent<RotationLimit>().Get()});
    }
    // The weight scales the goal, not the result: with the last bone at 0, `position` at 10 and a
    // weight of 0.5, the chain aims at 5.
    SolveChain(scratch_, Lerp(scratch_.back().position, position, weight), maxIterations, tolerance);
    // The last bone is left out, as turning it would not move its own position. Going down from
    // the root lets `ParentRotation` see the turns just written above.
    for (size_t i = 0; i + 1 < bones_.size(); ++i) {
        Transform& bone = *bones_[i].transform;
        TurnBone(bone, ParentRotation(bone) * scratch_[i].localRotation);
    }
}

void ChainSolver::Bone::Describe(Fields& fields) {
    fields("transform", transform);
    fields("weight", weight);
}

void ChainSolver::Describe(Fields& fields) {
    fields("weight", weight);
    fields("target", target);
    fields("position", position);
    fields("maxIterations", maxIterations);
    fields("tolerance", tolerance);
    fields("bones", bones_);
    fields("defaults", defaults_);
}

void ChainIk::Describe(Fields& fields) {
    IkComponent::Describe(fields);
    fields("attached", attached_);
}

void ChainIk::OnCreate() {
    IkComponent::OnCreate();
    RunIn(Phase::Solvers, &ChainIk::SolveAheadOfBody, static_cast<int>(SolveOrder::SpineChains));
}

void ChainIk::SolveAheadOfBody() {
    if (attached_) Solve();
}

void ChainIk::SolveStep() {
    if (!attached_) Solve();
}

}  // namespace platform
