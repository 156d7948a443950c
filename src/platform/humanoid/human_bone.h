#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/base/error.h"

namespace platform {

/// The bones that every humanoid skeleton is mapped to. Stored poses depend on these numbers and names.
// clang-format off
enum class HumanBone {
    Hips, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
    Spine, Chest, Neck, Head,
    LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand,
    LeftToes, RightToes, LeftEye, RightEye, Jaw,
    LeftThumbProximal, LeftThumbIntermediate, LeftThumbDistal,
    LeftIndexProximal, LeftIndexIntermediate, LeftIndexDistal,
    LeftMiddleProximal, LeftMiddleIntermediate, LeftMiddleDistal,
    LeftRingProximal, LeftRingIntermediate, LeftRingDistal,
    LeftLittleProximal, LeftLittleIntermediate, LeftLittleDistal,
    RightThumbProximal, RightThumbIntermediate, RightThumbDistal,
    RightIndexProximal, RightIndexIntermediate, RightIndexDistal,
    RightMiddleProximal, RightMiddleIntermediate, RightMiddleDistal,
    RightRingProximal, RightRingIntermediate, RightRingDistal,
    RightLittleProximal, RightLittleIntermediate, RightLittleDistal,
    UpperChest,
    LastBone,  ///< No bone.
};
// clang-format on
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

/// One value for each bone. Indexing with `LastBone` throws.
template <class T>
struct PerBone {
    std::array<T, kHumanBoneCount> values{};

    T& operator[](HumanBone bone) { return At(values, static_cast<int>(bone)); }
    const T& operator[](HumanBone bone) const { return At(values, static_cast<int>(bone)); }
    bool operator==(const PerBone&) const = default;
};

/// All bones in the order of their numbers.
inline constexpr auto kHumanBones = [] {
    std::array<HumanBone, kHumanBoneCount> bones{};
    for (int i = 0; i < kHumanBoneCount; ++i) bones[i] = static_cast<HumanBone>(i);
    return bones;
}();

/// All bones with each parent ahead of its children, which moves `UpperChest` up behind `Chest`.
inline constexpr auto kHumanBonesParentsFirst = [] {
    std::array<HumanBone, kHumanBoneCount> bones = kHumanBones;
    constexpr int kPlace = static_cast<int>(HumanBone::Chest) + 1;
    for (int i = kHumanBoneCount - 1; i > kPlace; --i) bones[i] = bones[i - 1];
    bones[kPlace] = HumanBone::UpperChest;
    return bones;
}();

/// The enumerator's name, "LeftThumbProximal": what stored poses use.
std::string_view BoneName(HumanBone bone);
/// The bone with exactly that `BoneName`, or that name as bone maps write it, where the fingers alone have blanks:
/// "Left Thumb Proximal", but "LeftUpperArm".
std::optional<HumanBone> FindHumanBone(std::string_view name);

/// The parent in a skeleton that has all bones; `LastBone` for the hips.
HumanBone ParentBone(HumanBone bone);
/// The same bone on the other side; a bone of the centre line is its own.
HumanBone MirroredBone(HumanBone bone);
/// True for the fifteen that no humanoid can do without: hips, spine, head and the three bones of each limb.
bool IsRequiredBone(HumanBone bone);

}  // namespace platform
