// Every keyframe button of the grading page records its value on a curve that the camera plays back into the same
// field: set a value, key it, set another, key it later, and the camera shows the values between at a frame between
// the keys, or, for flags and choices, holds the first.

#include "ui/pages/camera_menu/keyed_effects_test.h"

namespace Kuvo3 {
namespace {

using EPE = pb::EditCameraPostEffects;

// The key label, and the field of its effect that playback must change.
const KeyedChannel kChannels[] = {
    {"色调映射_总开关", "isOn"},
    {"色调映射_模式开关", "mode.isOn"},
    {"色调映射_模式", "mode.sIndex"},
    {"颜色调节_总开关", "isOn"},
    {"颜色调节_曝光开关", "postExposure.isOn"},
    {"颜色调节_曝光值", "postExposure.sValue"},
    {"颜色调节_对比度开关", "contrast.isOn"},
    {"颜色调节_对比度值", "contrast.sValue"},
    {"颜色调节_颜色开关", "colorFilter.isOn"},
    {"颜色调节_颜色编辑", "colorFilter.sColor"},
    {"颜色调节_色相开关", "hueShift.isOn"},
    {"颜色调节_色相值", "hueShift.sValue"},
    {"颜色调节_饱和度开关", "saturation.isOn"},
    {"颜色调节_饱和度值", "saturation.sValue"},
    {"白平衡_总开关", "isOn"},
    {"白平衡_温度值", "temperature.sValue"},
    {"白平衡_温度开关", "temperature.isOn"},
    {"白平衡_色彩值", "tint.sValue"},
    {"白平衡_色彩开关", "tint.isOn"},
    {"伽马_总开关", "isOn"},
    {"伽马_Lift开关", "liftColor.isOn"},
    {"伽马_Lift编辑", "liftColor.sColor"},
    {"伽马_Lift值", "liftColor.sColor"},
    {"伽马_Gamma开关", "gammaColor.isOn"},
    {"伽马_Gamma编辑", "gammaColor.sColor"},
    {"伽马_Gamma值", "gammaColor.sColor"},
    {"伽马_Gain开关", "gainColor.isOn"},
    {"伽马_Gain值", "gainColor.sColor"},
    {"伽马_Gain编辑", "gainColor.sColor"},
    {"阴影高光_总开关", "isOn"},
    {"阴影高光_阴影开关", "shadowsColor.isOn"},
    {"阴影高光_阴影编辑", "shadowsColor.sColor"},
    {"阴影高光_阴影值", "shadowsColor.sColor"},
    {"阴影高光_中间调开关", "midtonesColor.isOn"},
    {"阴影高光_中间调编辑", "midtonesColor.sColor"},
    {"阴影高光_中间调值", "midtonesColor.sColor"},
    {"阴影高光_高光开关", "highlightsColor.isOn"},
    {"阴影高光_高光编辑", "highlightsColor.sColor"},
    {"阴影高光_高光值", "highlightsColor.sColor"},
};

EPE::MsgType EffectOf(std::string_view key) {
    if (key.starts_with("色调映射")) return EPE::CameraTonemapping;
    if (key.starts_with("颜色调节")) return EPE::CameraColorAdjustments;
    if (key.starts_with("白平衡")) return EPE::CameraWhiteBalance;
    if (key.starts_with("伽马")) return EPE::CameraLiftGammaGain;
    return EPE::CameraShadowsMidtonesHighlights;
}

std::unique_ptr<google::protobuf::Message> EmptyOf(EPE::MsgType type) {
    switch (type) {
        case EPE::CameraTonemapping: return std::make_unique<pb::CameraTonemapping>();
        case EPE::CameraColorAdjustments: return std::make_unique<pb::CameraColorAdjustments>();
        case EPE::CameraWhiteBalance: return std::make_unique<pb::CameraWhiteBalance>();
        case EPE::CameraLiftGammaGain: return std::make_unique<pb::CameraLiftGammaGain>();
        default: return std::make_unique<pb::CameraShadowsMidtonesHighlights>();
    }
}

KeyedKind KindOf(const KeyedChannel& channel) {
    const std::string_view field = channel.field, key = channel.key;
    if (field.ends_with("isOn")) return KeyedKind::Flag;
    if (field.ends_with("sIndex")) return KeyedKind::Choice;
    if (field.ends_with("sValue")) return KeyedKind::Number;
    return key.ends_with("编辑") ? KeyedKind::Colour : KeyedKind::Strength;
}

const KeyedPage kPage{"BMCameraAdjColorInfo_animKey", EffectOf, EmptyOf, KindOf};

using GradingKeys = KeyedEffectsTest;

TEST_F(GradingKeys, EveryKeyPlaysBackIntoItsOwnFieldAndFlagsAndChoicesStep) {
    ExpectEveryKeyPlaysBack(kPage, kChannels);
}

}  // namespace
}  // namespace Kuvo3
