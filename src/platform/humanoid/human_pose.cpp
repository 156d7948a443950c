#include "platform/humanoid/human_pose.h"

#include "platform/humanoid/avatar.h"

// A joint's rotation is a twist about its bone followed by a swing. Each is written as its axis times its angle, and
// as the two axes are at right angles their sum, the joint's "turn", loses nothing. Muscles are components of that
// turn.

namespace platform {
namespace {

using enum HumanBone;

Vec3 ToTurn(Quat rotation, Vec3 along) {
    if (rotation.w < 0) rotation = ToQuat(-rotation.XYZW());
    const auto [swing, twist] = SplitSwingTwist(rotation, along);
    const float sine = Length(swing.XYZ());
    const float swingPerSine = sine > 1e-8f ? std::atan2(sine, swing.w) / sine : 1;
    return (swing.XYZ() * swingPerSine + along * std::atan2(Dot(twist.XYZ(), along), twist.w)) * ToDegrees(2);
}

Quat FromTurn(Vec3 turn, Vec3 along) {
    const Vec3 half = turn * ToRadians(0.5f);
    const float twist = Dot(half, along);
    const Vec3 across = half - along * twist;
    const float swing = Length(across);
    return ToQuat(ToVec4(across * (swing > 1e-8f ? std::sin(swing) / swing : 1), std::cos(swing))) *
           ToQuat(ToVec4(along * std::sin(twist), std::cos(twist)));
}

}  // namespace

HumanPose ToHumanPose(const Avatar& avatar, const SkeletonPose& bones) {
    const PerBone<Vec3>& directions = BoneDirections();
    HumanPose pose;
    PerBone<Quat> frames;
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        const Quat parent = bone == Hips ? Quat{} : frames[ParentBone(bone)];
        frames[bone] = avatar.Has(bone) ? bones.rotations[bone] * avatar.StandardAxes(bone) : parent;
        if (bone != Hips && avatar.Has(bone)) {
            pose.residuals[bone] = ToTurn(Inverse(parent) * frames[bone], directions[bone]);
        }
    }
    for (int i = 0; const Muscle& muscle : Muscles()) {
        Vec3& unclaimed = pose.residuals[muscle.bone];
        const float degrees = Dot(unclaimed, muscle.axis);
        unclaimed -= muscle.axis * degrees;
        pose.muscles[i++] = muscle.ToValue(degrees);
    }
    pose.bodyPosition = kUp + (bones.hipsPosition - avatar.RestHipsPosition()) / avatar.BodyScale();
    pose.bodyRotation = Normalize(frames[Hips]);
    return pose;
}

SkeletonPose ToSkeletonPose(const Avatar& avatar, const HumanPose& pose) {
    const PerBone<Vec3>& directions = BoneDirections();
    PerBone<Vec3> turns = pose.residuals;
    for (int i = 0; const Muscle& muscle : Muscles())
        turns[muscle.bone] += muscle.axis * muscle.ToAngle(pose.muscles[i++]);

    PerBone<Quat> frames;
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        frames[bone] = bone == Hips ? Normalize(pose.bodyRotation)
                                    : frames[ParentBone(bone)] * FromTurn(turns[bone], directions[bone]);
    }
    // Left to the neck and shoulders, the bend of a missing chest bone would tear them away from the ribs.
    if (!avatar.Has(UpperChest)) frames[avatar.Has(Chest) ? Chest : Spine] = frames[UpperChest];

    SkeletonPose bones;
    bones.hipsPosition = avatar.RestHipsPosition() + (pose.bodyPosition - kUp) * avatar.BodyScale();
    for (const HumanBone bone : kHumanBones) bones.rotations[bone] = frames[bone] * Inverse(avatar.StandardAxes(bone));
    return bones;
}

}  // namespace platform
