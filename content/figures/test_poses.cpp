/*
 * Poses a figure by setting local angles on its human bones, written for the right side and
 * mirrored to the left. Bones that a pose doesn't name keep their rotation, so start from the rest
 * pose.
 */
#include "content/figures/test_poses.h"

namespace content {
namespace {

using enum HumanBone;

/// Euler angles for the centre line and the right side.
using Turns = std::initializer_list<std::pair<HumanBone, Vec3>>;

void Apply(Animator& figure, Turns turns) {
    for (const auto& [bone, angles] : turns) {
        // Mirroring keeps the turn about x and negates y and z: an arm at -70 about z gives 70 on
        // the left. A centre bone is set twice, and the angles as written must come last to stand.
        // Missing bones are skipped.
        if (const auto left = figure.GetBone(MirroredBone(bone))) left->SetLocalEulerAngles(angles * Vec3{1, -1, -1});
        if (const auto right = figure.GetBone(bone)) right->SetLocalEulerAngles(angles);
    }
}

void CurlFingers(Animator& figure, Vec3 degreesPerJoint) {
    for (const HumanBone first : {RightIndexProximal, RightMiddleProximal, RightRingProximal, RightLittleProximal}) {
        for (int joint = 0; joint < 3; ++joint) {
            // The components of the vector are the first, middle and last joint, not axes.
            Apply(figure, {{static_cast<HumanBone>(static_cast<int>(first) + joint), {0, 0, -degreesPerJoint[joint]}}});
        }
    }
}

}  // namespace

void Crouch(Animator& figure) {
    const Vec3 ankle = figure.GetBone(RightFoot)->Position();
    Apply(figure, {{Hips, {14, 0, 0}},
                   {Spine, {8, 0, 0}},
                   {Chest, {2, 0, 0}},
                   {UpperChest, {-6, 0, 0}},
                   {Neck, {-6, 0, 0}},
                   {Head, {-12, 0, 0}},
                   {RightUpperLeg, {-104, 16, 0}},
                   {RightLowerLeg, {126, 0, 0}},
                   {RightShoulder, {0, 0, 22}},
                   {RightLowerArm, {-20, -62, 0}},
                   {RightThumbProximal, {42, 0, -8}},
                   {RightThumbIntermediate, {22, 22, -16}},
                   {RightThumbDistal, {10, 55, -18}}});
    CurlFingers(figure, {88, 104, 62});
    for (const auto& [arm, foot, side] :
         {std::tuple{LeftUpperArm, LeftFoot, -1.0f}, {RightUpperArm, RightFoot, 1.0f}}) {
        figure.GetBone(arm)->SetLocalRotation(Quat::Euler(0, -15 * side, 26 * side) * Quat::Euler(-55, 0, 0));
        // Set in world space after the legs are bent, so the soles stay level whatever the legs
        // do.
        figure.GetBone(foot)->SetRotation(Quat::Euler(0, 16 * side, 0));
    }
    const Ref<Transform> hips = figure.GetBone(Hips);
    // The bent legs have lifted the ankle, so the hips move by as much the other way. This must
    // come last; x is left alone to keep the body centred.
    hips->SetPosition(hips->Position() + (ankle - figure.GetBone(RightFoot)->Position()) * Vec3{0, 1, 1});
}

void StandAtEase(Animator& figure) {
    Apply(figure, {{RightShoulder, {0, 0, -6}}, {RightUpperArm, {0, 0, -70}}, {RightLowerArm, {0, -14, 0}}});
    CurlFingers(figure, {14, 22, 12});
}

}  // namespace content
