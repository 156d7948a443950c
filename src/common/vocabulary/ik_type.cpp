/*
 * Holds the names of the IK control kinds, each at the index equal to its number, so that `Patpat`
 * is at 35. Because the numbers are fixed, a new kind goes after the last one, both here and in
 * the enumeration, and the static_assert must then name that new last enumerator.
 */
#include "common/vocabulary/ik_type.h"

namespace KuvoLab {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "None", "LeftFoot", "RightFoot", "LeftHand", "LeftLegBend", "LeftArmBend", "RightHand", "RightLegBend",
    "RightArmBend",
    "RightLegThigh", "LeftLegThigh", "Body", "Spine",
    "LeftHandFinger0", "LeftHandFinger1", "LeftHandFinger2", "LeftHandFinger3", "LeftHandFinger4",
    "RightHandFinger0", "RightHandFinger1", "RightHandFinger2", "RightHandFinger3", "RightHandFinger4",
    "LeftFootFinger0", "LeftFootFinger1", "LeftFootFinger2", "LeftFootFinger3", "LeftFootFinger4",
    "RightFootFinger0", "RightFootFinger1", "RightFootFinger2", "RightFootFinger3", "RightFootFinger4",
    "LeftShoulder", "RightShoulder", "Patpat", "LeftToe", "RightToe", "LeftHeel", "RightHeel", "Head",
    "FAKE_LEFT_LEG", "FAKE_RIGHT_LEG", "FAKE_LEFT_ARM", "FAKE_RIGHT_ARM",
    "Spine2", "LeftHandTip", "RightHandTip", "LeftHeelTip", "RightHeelTip",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(IKtype::RightHeelTip) + 1);

}  // namespace

// Only the parameter's type matters, since it selects this table among the overloads.
std::span<const std::string_view> NamesOf(IKtype) { return kNames; }

}  // namespace KuvoLab
