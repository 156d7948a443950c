// Every keyframe button of the effects page records its value on a curve that the camera plays back into the same
// field: set a value, key it, set another, key it later, and the camera shows the values between at a frame between
// the keys, or, for flags and choices, holds the first.

#include "ui/pages/camera_menu/keyed_effects_test.h"

namespace Kuvo3 {
namespace {

using EPE = pb::EditCameraPostEffects;

// The key label, and the field of its effect that playback must change.
const KeyedChannel kChannels[] = {
    {"景深_总开关", "isOn"},
    {"景深_焦点距离开关", "focusDistance.isOn"},
    {"景深_焦点距离值", "focusDistance.fValue"},
    {"景深_焦距开关", "focalLength.isOn"},
    {"景深_焦距值", "focalLength.sValue"},
    {"景深_光圈开关", "aperture.isOn"},
    {"景深_光圈值", "aperture.sValue"},
    {"景深_叶片数开关", "bladeCount.isOn"},
    {"景深_叶片数值", "bladeCount.sValue"},
    {"景深_叶片曲率开关", "bladeCurvature.isOn"},
    {"景深_叶片曲率值", "bladeCurvature.sValue"},
    {"景深_叶片旋转开关", "bladeRotation.isOn"},
    {"景深_叶片旋转值", "bladeRotation.sValue"},
    {"暗角_总开关", "isOn"},
    {"暗角_颜色开关", "color.isOn"},
    {"暗角_颜色编辑", "color.sColor"},
    {"暗角_中心开关", "centerX.isOn"},
    {"暗角_中心X值", "centerX.sValue"},
    {"暗角_中心Y值", "centerY.sValue"},
    {"暗角_强度开关", "intensity.isOn"},
    {"暗角_强度值", "intensity.sValue"},
    {"暗角_软化开关", "smoothness.isOn"},
    {"暗角_软化值", "smoothness.sValue"},
    {"暗角_形状开关", "roundedIson"},
    {"颗粒_总开关", "isOn"},
    {"颗粒_强度开关", "intensity.isOn"},
    {"颗粒_强度值", "intensity.sValue"},
    {"泛光_总开关", "isOn"},
    {"泛光_阈值开关", "threshold.isOn"},
    {"泛光_阈值值", "threshold.sValue"},
    {"泛光_强度开关", "intensity.isOn"},
    {"泛光_强度值", "intensity.sValue"},
    {"泛光_散射开关", "scatter.isOn"},
    {"泛光_散射值", "scatter.sValue"},
    {"泛光_颜色开关", "tintColor.isOn"},
    {"泛光_颜色编辑", "tintColor.sColor"},
    {"泛光_迭代次数开关", "skipIterations.isOn"},
    {"泛光_迭代次数值", "skipIterations.sValue"},
    {"色差_总开关", "isOn"},
    {"色差_强度开关", "intensity.isOn"},
    {"色差_强度值", "intensity.sValue"},
    {"运动模糊_总开关", "isOn"},
    {"运动模糊_强度开关", "intensity.isOn"},
    {"运动模糊_强度值", "intensity.sValue"},
    {"运动模糊_质量开关", "quality.isOn"},
    {"运动模糊_质量值", "quality.sIndex"},
};

EPE::MsgType EffectOf(std::string_view key) {
    if (key.starts_with("景深")) return EPE::CameraDepthOfField;
    if (key.starts_with("暗角")) return EPE::CameraVignette;
    if (key.starts_with("颗粒")) return EPE::CameraFilmGrain;
    if (key.starts_with("泛光")) return EPE::CameraBloom;
    if (key.starts_with("色差")) return EPE::CameraChromaticAberration;
    return EPE::CameraMotionBlur;
}

std::unique_ptr<google::protobuf::Message> EmptyOf(EPE::MsgType type) {
    switch (type) {
        case EPE::CameraDepthOfField: return std::make_unique<pb::CameraDepthOfField>();
        case EPE::CameraVignette: return std::make_unique<pb::CameraVignette>();
        case EPE::CameraFilmGrain: return std::make_unique<pb::CameraFilmGrain>();
        case EPE::CameraBloom: return std::make_unique<pb::CameraBloom>();
        case EPE::CameraChromaticAberration: return std::make_unique<pb::CameraChromaticAberration>();
        default: return std::make_unique<pb::CameraMotionBlur>();
    }
}

KeyedKind KindOf(const KeyedChannel& channel) {
    const std::string_view field = channel.field;
    if (field.ends_with("isOn") || field.ends_with("Ison")) return KeyedKind::Flag;
    if (field.ends_with("sIndex")) return KeyedKind::Choice;
    if (field.ends_with("Color")) return KeyedKind::Colour;
    return KeyedKind::Number;
}

const KeyedPage kPage{"BMCameraEffectInfo_animKey", EffectOf, EmptyOf, KindOf};

using EffectKeys = KeyedEffectsTest;

TEST_F(EffectKeys, EveryKeyPlaysBackIntoItsOwnFieldAndFlagsAndChoicesStep) {
    ExpectEveryKeyPlaysBack(kPage, kChannels);
}

}  // namespace
}  // namespace Kuvo3
