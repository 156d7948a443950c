// Every keyframe button of the effects page records its value on a curve that the camera plays back into the same
// field: set a value, key it, set another, key it later, and the camera shows the values between at a frame between
// the keys, or, for flags and choices, holds the first.

#include "core/bus/protocal_tools.h"
#include "ui/camera_menu/camera_page_test.h"

namespace Kuvo3 {
namespace {

namespace CameraRows = KuvoLab::CameraRows;
using EPE = pb::EditCameraPostEffects;

struct Channel {
    const char* key;
    const char* field;  // A flag, number or choice; a colour for the colour keys.
};

// The key label, and the field of its effect that playback must change.
const Channel kChannels[] = {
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

enum class Kind { Flag, Choice, Number, Colour };

Kind KindOf(const Channel& channel) {
    const std::string_view field = channel.field;
    if (field.ends_with("isOn") || field.ends_with("Ison")) return Kind::Flag;
    if (field.ends_with("sIndex")) return Kind::Choice;
    if (field.ends_with("Color")) return Kind::Colour;
    return Kind::Number;
}

class EffectKeys : public CameraPageTest {
protected:
    EffectKeys() { ChooseCamera(); }

    std::unique_ptr<google::protobuf::Message> Effect(EPE::MsgType type) const {
        std::unique_ptr<google::protobuf::Message> message = EmptyOf(type);
        UnpackInto(*camera->GetVolumeData(type), *message);
        return message;
    }
    /// Gives the field a value (a colour takes it in all three channels), as an edit would.
    void Set(const Channel& channel, int value) {
        const EPE::MsgType type = EffectOf(channel.key);
        std::unique_ptr<google::protobuf::Message> message = Effect(type);
        if (KindOf(channel) == Kind::Colour) {
            pb::Color256& colour = CameraRows::ColourAt(*message, channel.field);
            colour.set_r(value), colour.set_g(value), colour.set_b(value);
        } else {
            CameraRows::WriteNumber(*message, channel.field, value);
        }
        camera->SetVolumeData(type, ProtocalTools::Pack(*message));
    }
    /// What the camera shows of the field: the red channel for a colour.
    int Shown(const Channel& channel) const {
        std::unique_ptr<google::protobuf::Message> message = Effect(EffectOf(channel.key));
        if (KindOf(channel) == Kind::Colour) return CameraRows::ColourAt(*message, channel.field).r();
        return CameraRows::ReadNumber(*message, channel.field);
    }
    void Key(const char* label) {
        EventManager::Post(CameraRows::Clicks("BMCameraEffectInfo_animKey"), true, std::any(std::string(label)));
    }
};

TEST_F(EffectKeys, EveryKeyPlaysBackIntoItsOwnFieldAndFlagsAndChoicesStep) {
    for (const Channel& channel : kChannels) {
        const Kind kind = KindOf(channel);
        const auto [first, second] = kind == Kind::Flag     ? std::pair{1, 0}
                                     : kind == Kind::Choice ? std::pair{2, 0}
                                                            : std::pair{20, 80};
        Seek(0);
        Set(channel, first);
        Key(channel.key);
        Seek(24);
        Set(channel, second);
        Key(channel.key);
        for (const int from : {30, 0}) {
            Seek(from);
            Seek(12);
            if (kind == Kind::Flag || kind == Kind::Choice) {
                EXPECT_EQ(Shown(channel), first) << channel.key << " from " << from;
            } else {
                EXPECT_GT(Shown(channel), first) << channel.key << " from " << from;
                EXPECT_LT(Shown(channel), second) << channel.key << " from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace Kuvo3
