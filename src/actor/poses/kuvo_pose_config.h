#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/humanoid/human_bone.h"

/// The parts of the body that a pose can be cut down to, and the muscles of each.
namespace Kuvo3::KuvoPoseConfig {

/// The fifteen finger bones.
constexpr bool IsLeftPalm(HumanBone hb) {
    return hb >= HumanBone::LeftThumbProximal && hb <= HumanBone::LeftLittleDistal;
}
constexpr bool IsRightPalm(HumanBone hb) {
    return hb >= HumanBone::RightThumbProximal && hb <= HumanBone::RightLittleDistal;
}

/// The whole arm, from the shoulder to the fingers.
constexpr bool IsLeftHand(HumanBone hb) {
    using enum HumanBone;
    return hb == LeftShoulder || hb == LeftUpperArm || hb == LeftLowerArm || hb == LeftHand || IsLeftPalm(hb);
}
constexpr bool IsRightHand(HumanBone hb) {
    using enum HumanBone;
    return hb == RightShoulder || hb == RightUpperArm || hb == RightLowerArm || hb == RightHand || IsRightPalm(hb);
}

/// Everything from the chest up, and the toes.
constexpr bool IsBothHands(HumanBone hb) { return hb > HumanBone::Spine; }

/// The names of all muscles by bone. A finger's are under its last bone, and those of the eyes under the head.
const std::map<HumanBone, std::vector<std::string>>& RouDic();
/// Empty for a bone without a row.
std::vector<std::string> GetRouList(HumanBone hb);

}  // namespace Kuvo3::KuvoPoseConfig
