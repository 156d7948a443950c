/*
 * Holds the bone names that `EnumName` and `TryParseEnum` look up by position, so each name must
 * stand at the index equal to its enumerator's number. "Head", for example, is at index 7, so the
 * number 7 is written as "Head", and "head" is read back as 7. The static_assert compares only the
 * number of entries with `End`, so a bone must be added at the same place here and in the
 * enumeration. `End` has a name too and parses like the rest.
 */
#include "common/vocabulary/bone_path.h"

namespace Kuvo3::Actor {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "None", "Hips", "Spine", "Spine1", "Spine2", "Neck", "Neck1", "Head",
    "LeftHand", "RightHand", "LeftFoot", "RightFoot",
    "LeftShoulder", "RightShoulder", "LeftArm", "RightArm", "LeftForeArm", "RightForeArm",
    "LeftUpLeg", "RightUpLeg", "LeftLeg", "RightLeg", "LeftToeBase", "RightToeBase",
    "LeftHandIndex1", "LeftHandIndex2", "LeftHandIndex3", "LeftHandIndex4",
    "LeftHandMiddle1", "LeftHandMiddle2", "LeftHandMiddle3", "LeftHandMiddle4",
    "LeftHandPincky1", "LeftHandPincky2", "LeftHandPincky3", "LeftHandPincky4",
    "LeftHandRing1", "LeftHandRing2", "LeftHandRing3", "LeftHandRing4",
    "LeftHandThumb1", "LeftHandThumb2", "LeftHandThumb3", "LeftHandThumb4",
    "RightHandIndex1", "RightHandIndex2", "RightHandIndex3", "RightHandIndex4",
    "RightHandMiddle1", "RightHandMiddle2", "RightHandMiddle3", "RightHandMiddle4",
    "RightHandPincky1", "RightHandPincky2", "RightHandPincky3", "RightHandPincky4",
    "RightHandRing1", "RightHandRing2", "RightHandRing3", "RightHandRing4",
    "RightHandThumb1", "RightHandThumb2", "RightHandThumb3", "RightHandThumb4",
    "LeftFootIndex1", "LeftFootIndex2", "LeftFootIndex3", "LeftFootIndex4",
    "LeftFootMiddle1", "LeftFootMiddle2", "LeftFootMiddle3", "LeftFootMiddle4",
    "LeftFootPincky1", "LeftFootPincky2", "LeftFootPincky3", "LeftFootPincky4",
    "LeftFootRing1", "LeftFootRing2", "LeftFootRing3", "LeftFootRing4",
    "LeftFootExtraFinger1", "LeftFootExtraFinger2", "LeftFootExtraFinger3", "LeftFootExtraFinger4",
    "RightFootIndex1", "RightFootIndex2", "RightFootIndex3", "RightFootIndex4",
    "RightFootMiddle1", "RightFootMiddle2", "RightFootMiddle3", "RightFootMiddle4",
    "RightFootPincky1", "RightFootPincky2", "RightFootPincky3", "RightFootPincky4",
    "RightFootRing1", "RightFootRing2", "RightFootRing3", "RightFootRing4",
    "RightFootExtraFinger1", "RightFootExtraFinger2", "RightFootExtraFinger3", "RightFootExtraFinger4",
    "LeftEye", "RightEye", "End",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(BonePath::End) + 1);

}  // namespace

// The value is ignored: its type alone picks this overload, which is why `TryParseEnum` can pass a
// default one. The span points at a constant array that lasts as long as the program.
std::span<const std::string_view> NamesOf(BonePath) { return kNames; }

}  // namespace Kuvo3::Actor
