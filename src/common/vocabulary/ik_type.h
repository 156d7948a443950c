#pragma once

#include "common/vocabulary/enum_names.h"

namespace KuvoLab {

// clang-format off
/// The kind of an IK control; an actor has at most one of each. Fingers and toes count 0 thumb or big toe, 1 index,
/// 2 middle, 3 little, 4 ring. `Patpat` is the pelvis pivot, and a "FAKE" is a short-lived bend guide. The numbers never
/// change.
enum class IKtype {
    None, LeftFoot, RightFoot, LeftHand, LeftLegBend, LeftArmBend, RightHand, RightLegBend, RightArmBend,
    RightLegThigh, LeftLegThigh, Body, Spine,
    LeftHandFinger0, LeftHandFinger1, LeftHandFinger2, LeftHandFinger3, LeftHandFinger4,
    RightHandFinger0, RightHandFinger1, RightHandFinger2, RightHandFinger3, RightHandFinger4,
    LeftFootFinger0, LeftFootFinger1, LeftFootFinger2, LeftFootFinger3, LeftFootFinger4,
    RightFootFinger0, RightFootFinger1, RightFootFinger2, RightFootFinger3, RightFootFinger4,
    LeftShoulder, RightShoulder, Patpat, LeftToe, RightToe, LeftHeel, RightHeel, Head,
    FAKE_LEFT_LEG, FAKE_RIGHT_LEG, FAKE_LEFT_ARM, FAKE_RIGHT_ARM,
    Spine2, LeftHandTip, RightHandTip, LeftHeelTip, RightHeelTip,
};
// clang-format on

std::span<const std::string_view> NamesOf(IKtype);

}  // namespace KuvoLab
