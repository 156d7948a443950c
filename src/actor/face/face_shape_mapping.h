#pragma once

#include <string>
#include <vector>

#include "common/vocabulary/enum_names.h"
#include "core/prelude.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

// clang-format off
/// The standard face shapes. Packages store these numbers.
enum class FaceShapeType {
    BrowDownLeft, BrowDownRight, BrowInnerUp, BrowOuterUpLeft, BrowOuterUpRight, CheekPuff, CheekSquintLeft,
    CheekSquintRight, EyeBlinkLeft, EyeBlinkRight, EyeLookDownLeft, EyeLookDownRight, EyeLookInLeft, EyeLookInRight,
    EyeLookOutLeft, EyeLookOutRight, EyeLookUpLeft, EyeLookUpRight, EyeSquintLeft, EyeSquintRight, EyeWideLeft,
    EyeWideRight, JawForward, JawLeft, JawOpen, JawRight, MouthClose, MouthDimpleLeft, MouthDimpleRight, MouthFrownLeft,
    MouthFrownRight, MouthFunnel, MouthLeft, MouthLowerDownLeft, MouthLowerDownRight, MouthPressLeft, MouthPressRight,
    MouthPucker, MouthRight, MouthRollLower, MouthRollUpper, MouthShrugLower, MouthShrugUpper, MouthSmileLeft,
    MouthSmileRight, MouthStretchLeft, MouthStretchRight, MouthUpperUpLeft, MouthUpperUpRight, NoseSneerLeft,
    NoseSneerRight, TongueOut,
};
// clang-format on

std::span<const std::string_view> NamesOf(FaceShapeType);

struct FaceConfig {
    FaceShapeType blendShapeType = FaceShapeType::BrowDownLeft;
    std::string shapeName;  ///< Exactly as the model has it.

    void Describe(Fields& fields) {
        fields("blendShapeType", blendShapeType);
        fields("shapeName", shapeName);
    }
};

/// Which blend shape of a model shows each standard face shape. An actor's package has it as "FaceShapeConfig".
class FaceShapeMapping final : public Resource {
public:
    /// Starts with numbered names, such as "A14_Eye_Blink_Left", for all the shapes.
    FaceShapeMapping();

    std::vector<std::pair<std::string, FaceConfig>> faceConfigs;  ///< Each with its label.

    void Describe(Fields& fields) { fields("faceConfigs", faceConfigs); }
};

}  // namespace Kuvo3
