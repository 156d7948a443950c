#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "platform/humanoid/animator.h"

namespace platform {

inline Quat RandomRotation(std::mt19937& random) {
    std::normal_distribution<float> normal;
    return Normalize(Quat{normal(random), normal(random), normal(random), normal(random)});
}

/// A point in the cube from -1 to 1.
inline Vec3 RandomVector(std::mt19937& random) {
    std::uniform_real_distribution<float> uniform(-1, 1);
    return {uniform(random), uniform(random), uniform(random)};
}

/// How a test skeleton differs from the plain one: all 55 bones, named by `BoneName`, in a T-pose with identity
/// rotations. Its hips are 1 m high, thigh and calf 0.45 and 0.42 m long, upper arm and forearm 0.28 and 0.25 m.
struct SkeletonOptions {
    float legScale = 1, armScale = 1;
    float armDroop = 0;       ///< Degrees by which the arms hang below level.
    bool oddAxes = false;     ///< Every bone rests with a rotation of its own.
    bool twistBones = false;  ///< A bone that is not mapped lies above each elbow and knee.
    std::vector<HumanBone> without = {};
};

/// From the joint of its parent to the joint of a left or central bone.
inline Vec3 TestBoneOffset(HumanBone bone, const SkeletonOptions& options) {
    using enum HumanBone;
    if (bone >= LeftThumbProximal && bone <= LeftLittleDistal) {
        const auto [finger, joint] = std::div(static_cast<int>(bone) - static_cast<int>(LeftThumbProximal), 3);
        if (finger == 0) return {-0.025f, 0, 0.025f};
        return joint == 0 ? Vec3{-0.09f, 0, 0.05f - 0.02f * static_cast<float>(finger)} : kLeft * 0.03f;
    }
    switch (bone) {
        case Hips: return kUp * (0.13f + 0.87f * options.legScale);
        case LeftUpperLeg: return {-0.09f, -0.05f, 0};
        case LeftLowerLeg: return kDown * 0.45f * options.legScale;
        case LeftFoot: return kDown * 0.42f * options.legScale;
        case LeftToes: return {0, -0.06f, 0.13f};
        case LeftShoulder: return {-0.04f, 0.09f, 0};
        case LeftUpperArm: return kLeft * 0.13f;
        case LeftLowerArm: return kLeft * 0.28f * options.armScale;
        case LeftHand: return kLeft * 0.25f * options.armScale;
        case LeftEye: return {-0.03f, 0.07f, 0.08f};
        case Jaw: return {0, 0.01f, 0.03f};
        default: return kUp * 0.12f;
    }
}

/// A new top-level object called "Figure" with a skeleton, an avatar and the animator that is returned.
inline Ref<Animator> MakeTestSkeleton(const SkeletonOptions& options = {}) {
    using enum HumanBone;
    const Ref<SceneObject> root = SceneObject::Create("Figure");
    std::mt19937 random(7);
    const auto addJoint = [&](std::string_view name, Ref<Transform> parent, Vec3 position) -> Ref<Transform> {
        Transform& joint = SceneObject::Create(std::string(name), parent)->GetTransform();
        joint.SetWorldPose({position, options.oddAxes ? RandomRotation(random) : Quat{}});
        return joint;
    };
    PerBone<Vec3> positions;
    PerBone<Ref<Transform>> carriers;  // The bone itself, or the nearest one above a bone that is left out.
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        const HumanBone left = std::min(bone, MirroredBone(bone));
        const Vec3 start = bone == Hips ? kZero : positions[ParentBone(bone)];
        positions[bone] = start + TestBoneOffset(left, options) * Vec3{bone == left ? 1.0f : -1.0f, 1, 1};
        Ref<Transform> parent = bone == Hips ? root->GetTransform() : carriers[ParentBone(bone)];
        if (options.twistBones && (left == LeftLowerArm || left == LeftLowerLeg)) {
            parent = addJoint("Twist", parent, Lerp(start, positions[bone], 0.5f));
        }
        const bool leftOut = std::ranges::count(options.without, bone) > 0;
        carriers[bone] = leftOut ? parent : addJoint(BoneName(bone), parent, positions[bone]);
    }
    carriers[LeftUpperArm]->Rotate(Quat::AngleAxis(options.armDroop, kForward), Space::World);
    carriers[RightUpperArm]->Rotate(Quat::AngleAxis(-options.armDroop, kForward), Space::World);

    const Ref<Animator> animator = root->AddComponent<Animator>();
    animator->SetAvatar(Avatar::Build(root->GetTransform()));
    return animator;
}

}  // namespace platform
