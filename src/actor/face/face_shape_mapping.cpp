/*
 * Supplies the default list that ties a label and a `FaceShapeType` to the name of a blend shape
 * on the model. The table is fixed at compile time, and the constructor copies it row by row into
 * `faceConfigs`, so a new mapping starts out complete.
 */
#include "actor/face/face_shape_mapping.h"

namespace Kuvo3 {
namespace {

using enum FaceShapeType;

// The order of the members matters, because the rows and the loop in the constructor both go by
// position. Two of the members have the same type, so swapping them would still compile and would
// put labels where shape names belong.
struct DefaultRow {
    const char* label;
    FaceShapeType shape;
    const char* shapeName;
};

// Models carry these names exactly, the irregular ones and the trailing blank included.
constexpr DefaultRow kDefaultRows[] = {
    {"左眉向外", BrowDownLeft, "A02_Brow_Down_Left"},
    {"右眉向外", BrowDownRight, "A03_Brow_Down_Right"},
    {"蹙眉", BrowInnerUp, "A01_Brow_Inner_Up"},
    {"左眉向左上", BrowOuterUpLeft, "A04_Brow_Outer_Up_Left"},
    {"右眉向有上", BrowOuterUpRight, "A05_Brow_Outer_Up_Right"},
    {"脸颊向外", CheekPuff, "A20_Cheek_Puff"},
    {"左脸颊向上并回旋", CheekSquintLeft, "A21_Cheek_Squint_Left"},
    {"右脸颊间上并回旋", CheekSquintRight, "A22_Cheek_Squint_Right"},
    {"左眼眨眼", EyeBlinkLeft, "A14_Eye_Blink_Left"},
    {"左眼目视下方", EyeLookDownLeft, "A08_Eye_Look_Down_Left"},
    {"左眼注视鼻尖", EyeLookInLeft, "A11_Eye_Look_In_Left"},
    {"左眼向左看", EyeLookOutLeft, "A10_Eye_Look_Out_Left"},
    {"左眼目视上方", EyeLookUpLeft, "A06_Eye_Look_Up_Left"},
    {"左眼眯眼", EyeSquintLeft, "A16_Eye_Squint_Left"},
    {"左眼睁大", EyeWideLeft, "A18_Eye_Wide_Left"},
    {"右眼眨眼", EyeBlinkRight, "A15_Eye_Blink_Right"},
    {"右眼目视下方", EyeLookDownRight, "A09_Eye_Look_Down_Right"},
    {"右眼注视鼻尖", EyeLookInRight, "A12_Eye_Look_In_Right"},
    {"右眼向左看", EyeLookOutRight, "A13_Eye_Look_Out_Right"},
    {"右眼目视上方", EyeLookUpRight, "A07_Eye_Look_Up_Right"},
    {"右眼眯眼", EyeSquintRight, "A17_Eye_Squint_Right"},
    {"右眼睁大", EyeWideRight, "A19_Eye_Wide_Right"},
    {"努嘴时下巴向前", JawForward, "A26_Jaw_Forward"},
    {"撇嘴时下巴向左", JawLeft, "A27_Jaw_Left"},
    {"撇嘴时下巴向右", JawRight, "A28_Jaw_Right"},
    {"张哦时下巴向下", JawOpen, "A25_Jaw_Open"},
    {"闭嘴", MouthClose, "A37_Mouth_Close"},
    {"稍张嘴并双唇张开", MouthFunnel, "A29_Mouth_Funnel"},
    {"抿嘴", MouthPucker, "A30_Mouth_Pucker"},
    {"向左撇嘴", MouthLeft, "A31_Mouth_Left"},
    {"向右撇嘴", MouthRight, "A32_Mouth_Right"},
    {"左撇嘴笑", MouthSmileLeft, "A38_Mouth_Smile_Left"},
    {"右撇嘴笑", MouthSmileRight, "A39_Mouth_Smile_Right"},
    {"左嘴唇下压", MouthFrownLeft, "A40_Mouth_Frown_Left"},
    {"右嘴唇下压", MouthFrownRight, "A41_Mouth_Frown_Right"},
    {"左嘴唇向后", MouthDimpleLeft, "A42_Mouth_Dimple_Left"},
    {"右嘴唇向后", MouthDimpleRight, "A43_Mouth_Dimple_Right"},
    {"左嘴角向左", MouthStretchLeft, "A50_Mouth_Stretch_Left "},
    {"右嘴角向右", MouthStretchRight, "A51_Mouth_Stretch_Right"},
    {"下嘴唇卷向里", MouthRollLower, "A34_Mouth_Roller_Lower"},
    {"下嘴唇卷向上", MouthRollUpper, "A33_Mouth_Roller_Upper"},
    {"下嘴唇向下", MouthShrugLower, "A36_Mouth_Roller_Lower"},
    {"上嘴脣向上", MouthShrugUpper, "A35_Mouth_Roller_Upper"},
    {"下嘴唇压向左", MouthPressLeft, "A48_Mouth_Press_Left"},
    {"下嘴唇压向右", MouthPressRight, "A49_Mouth_Press_Right"},
    {"下嘴唇压向左下", MouthLowerDownLeft, "A46_Mouth_Lower_Down_Left"},
    {"上嘴唇压向左上", MouthLowerDownRight, "A47_Mouth_Lower_Down_Right"},
    {"下嘴唇压向右下", MouthUpperUpLeft, "A44_Mouth_Upper_Up_Left"},
    {"上嘴唇压向右上", MouthUpperUpRight, "A56_Mouth_Upper_Up_Right"},
    {"左蹙鼻子", NoseSneerLeft, "A23_Nose_Sneer_Left"},
    {"右蹙鼻子", NoseSneerRight, "A24_Nose_Sneer_Right"},
    {"吐舌头", TongueOut, "A52_Tongue_Out"},
};

}  // namespace

// Entries follow the order of the table, not that of the numbers in the names: the first three are
// A02, A03 and A01. The first entry pairs its label with `BrowDownLeft` and "A02_Brow_Down_Left".
// A name cannot be worked out from its enum value, since `MouthShrugLower` belongs to
// "A36_Mouth_Roller_Lower" and `MouthRollLower` to "A34_Mouth_Roller_Lower". Only the number in
// front tells those two apart, so it has to stay part of the name.
FaceShapeMapping::FaceShapeMapping() {
    for (const auto& [label, shape, shapeName] : kDefaultRows) faceConfigs.push_back({label, {shape, shapeName}});
}

}  // namespace Kuvo3
