/*
 * Gives the text name of each face shape, from a table indexed by the enumerator's number:
 * EyeBlinkLeft is 8, and entry 8 is "EyeBlinkLeft". The assertion compares only the two lengths,
 * so a swapped pair would still compile, and a new shape needs its name at the same position here.
 */
#include "actor/face/face_shape_mapping.h"

namespace Kuvo3 {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "BrowDownLeft", "BrowDownRight", "BrowInnerUp", "BrowOuterUpLeft", "BrowOuterUpRight", "CheekPuff",
    "CheekSquintLeft", "CheekSquintRight", "EyeBlinkLeft", "EyeBlinkRight", "EyeLookDownLeft", "EyeLookDownRight",
    "EyeLookInLeft", "EyeLookInRight", "EyeLookOutLeft", "EyeLookOutRight", "EyeLookUpLeft", "EyeLookUpRight",
    "EyeSquintLeft", "EyeSquintRight", "EyeWideLeft", "EyeWideRight", "JawForward", "JawLeft", "JawOpen", "JawRight",
    "MouthClose", "MouthDimpleLeft", "MouthDimpleRight", "MouthFrownLeft", "MouthFrownRight", "MouthFunnel",
    "MouthLeft", "MouthLowerDownLeft", "MouthLowerDownRight", "MouthPressLeft", "MouthPressRight", "MouthPucker",
    "MouthRight", "MouthRollLower", "MouthRollUpper", "MouthShrugLower", "MouthShrugUpper", "MouthSmileLeft",
    "MouthSmileRight", "MouthStretchLeft", "MouthStretchRight", "MouthUpperUpLeft", "MouthUpperUpRight",
    "NoseSneerLeft", "NoseSneerRight", "TongueOut",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(FaceShapeType::TongueOut) + 1);

}  // namespace

// The argument only selects the overload by its type; its value is not read.
std::span<const std::string_view> NamesOf(FaceShapeType) { return kNames; }

}  // namespace Kuvo3
