#pragma once

#include <optional>
#include <string_view>

#include "platform/humanoid/human_bone.h"

namespace Kuvo3 {

/// A humanoid bone and the standard MMD bone that plays it.
struct MMDHumanBone {
    platform::HumanBone bone;
    std::string_view mmd;
};

/// The one table between standard MMD bones and humanoid bones: the figures' avatars, the motion player and the
/// motion converter all read it, so that a motion's key lands on the bone of its own name whichever way it goes.
///
/// A thumb is the two joints that motions key, "親指１" and "親指２", on figures of both formats; the extra root joint
/// "親指０" of a later figure stays as its hand holds it, as it does where motions are made. The one chest bone
/// "上半身2" plays the upper chest, and the chest where a rig has no upper chest. The chest and the jaw have no MMD
/// bone.
inline constexpr MMDHumanBone kMMDHumanBones[] = {
    {platform::HumanBone::Hips, "センター"},
    {platform::HumanBone::LeftUpperLeg, "左足"},
    {platform::HumanBone::RightUpperLeg, "右足"},
    {platform::HumanBone::LeftLowerLeg, "左ひざ"},
    {platform::HumanBone::RightLowerLeg, "右ひざ"},
    {platform::HumanBone::LeftFoot, "左足首"},
    {platform::HumanBone::RightFoot, "右足首"},
    {platform::HumanBone::Spine, "上半身"},
    {platform::HumanBone::UpperChest, "上半身2"},
    {platform::HumanBone::Neck, "首"},
    {platform::HumanBone::Head, "頭"},
    {platform::HumanBone::LeftShoulder, "左肩"},
    {platform::HumanBone::RightShoulder, "右肩"},
    {platform::HumanBone::LeftUpperArm, "左腕"},
    {platform::HumanBone::RightUpperArm, "右腕"},
    {platform::HumanBone::LeftLowerArm, "左ひじ"},
    {platform::HumanBone::RightLowerArm, "右ひじ"},
    {platform::HumanBone::LeftHand, "左手首"},
    {platform::HumanBone::RightHand, "右手首"},
    {platform::HumanBone::LeftToes, "左つま先"},
    {platform::HumanBone::RightToes, "右つま先"},
    {platform::HumanBone::LeftEye, "左目"},
    {platform::HumanBone::RightEye, "右目"},
    {platform::HumanBone::LeftThumbProximal, "左親指１"},
    {platform::HumanBone::LeftThumbIntermediate, "左親指２"},
    {platform::HumanBone::LeftIndexProximal, "左人指１"},
    {platform::HumanBone::LeftIndexIntermediate, "左人指２"},
    {platform::HumanBone::LeftIndexDistal, "左人指３"},
    {platform::HumanBone::LeftMiddleProximal, "左中指１"},
    {platform::HumanBone::LeftMiddleIntermediate, "左中指２"},
    {platform::HumanBone::LeftMiddleDistal, "左中指３"},
    {platform::HumanBone::LeftRingProximal, "左薬指１"},
    {platform::HumanBone::LeftRingIntermediate, "左薬指２"},
    {platform::HumanBone::LeftRingDistal, "左薬指３"},
    {platform::HumanBone::LeftLittleProximal, "左小指１"},
    {platform::HumanBone::LeftLittleIntermediate, "左小指２"},
    {platform::HumanBone::LeftLittleDistal, "左小指３"},
    {platform::HumanBone::RightThumbProximal, "右親指１"},
    {platform::HumanBone::RightThumbIntermediate, "右親指２"},
    {platform::HumanBone::RightIndexProximal, "右人指１"},
    {platform::HumanBone::RightIndexIntermediate, "右人指２"},
    {platform::HumanBone::RightIndexDistal, "右人指３"},
    {platform::HumanBone::RightMiddleProximal, "右中指１"},
    {platform::HumanBone::RightMiddleIntermediate, "右中指２"},
    {platform::HumanBone::RightMiddleDistal, "右中指３"},
    {platform::HumanBone::RightRingProximal, "右薬指１"},
    {platform::HumanBone::RightRingIntermediate, "右薬指２"},
    {platform::HumanBone::RightRingDistal, "右薬指３"},
    {platform::HumanBone::RightLittleProximal, "右小指１"},
    {platform::HumanBone::RightLittleIntermediate, "右小指２"},
    {platform::HumanBone::RightLittleDistal, "右小指３"},
};

/// The humanoid bone that the MMD bone of this name plays, if any.
constexpr std::optional<platform::HumanBone> HumanBoneOfMMD(std::string_view mmd) {
    for (const MMDHumanBone& row : kMMDHumanBones) {
        if (row.mmd == mmd) return row.bone;
    }
    return std::nullopt;
}

/// The MMD bone that plays this humanoid bone, if any.
constexpr std::optional<std::string_view> MMDNameOf(platform::HumanBone bone) {
    for (const MMDHumanBone& row : kMMDHumanBones) {
        if (row.bone == bone) return row.mmd;
    }
    return std::nullopt;
}

}  // namespace Kuvo3
