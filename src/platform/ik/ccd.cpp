/*
 * Solves a chain on the caller's joint records alone; the result is left in each `localRotation`.
 */
#include "platform/ik/ccd.h"

#include "platform/ik/rotation_limit.h"

namespace platform {
namespace {

void TurnFirstJoint(std::span<ChainJoint> joints, Vec3 target) {
    ChainJoint& joint = joints.front();
    const Quat toParent = Inverse(joint.parentRotation);
    const Quat aim =
        Quat::FromTo(toParent * (joints.back().position - joint.position), toParent * (target - joint.position));
    Quat local = Normalize(Slerp(Quat{}, aim, joint.weight) * joint.localRotation);
    if (joint.limit) local = joint.limit->Limited(local);

    // The turn that is really made, after weight and limit, in world space. It needs the old
    // `localRotation`, so it comes before the assignment.
    const Quat turn = Normalize(joint.parentRotation * local * Inverse(joint.localRotation) * toParent);
    joint.localRotation = local;
    for (ChainJoint& below : joints.subspan(1)) {
        below.position = joint.position + turn * (below.position - joint.position);
        below.parentRotation = turn * below.parentRotation;
    }
}

}  // namespace

void SolveChain(std::span<ChainJoint> joints, Vec3 target, int maxIterations, float tolerance) {
    if (joints.size() < 2) return;
    for (int iteration = 0; iteration < std::max(maxIterations, 1); ++iteration) {
        // With four joints this turns the third, second and first. The last one only marks the tip
        // and is never turned itself.
        for (size_t count = 2; count <= joints.size(); ++count) TurnFirstJoint(joints.last(count), target);
        if (Near(joints.back().position, target, tolerance)) break;
    }
}

}  // namespace platform
