#include <string_view>
#include <unordered_map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "animation/tools/anim_tools.h"
#include "scene/cameras/archive_camera.h"

namespace Kuvo3::AnimTools {
namespace {

using Effect = pb::EditCameraPostEffects::MsgType;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

/// Where a camera setting key reads its value: a field of an effect's message, by its path of field names.
struct EffectField {
    Effect effect;
    std::string path;
};

using EffectFields = std::unordered_map<std::string_view, EffectField>;

/// Fills the table from the way keys are named: "<name>Switch" is a parameter's `isOn`, "<name>Value" a slider's
/// `sValue`, and "_R", "_G", "_B" a colour's channels.
class FieldTable {
public:
    explicit FieldTable(EffectFields& fields) : fields_(fields) {}

    FieldTable& Of(Effect effect) {
        effect_ = effect;
        return *this;
    }
    FieldTable& Field(std::string_view key, std::string path) {
        fields_.emplace(key, EffectField{effect_, std::move(path)});
        return *this;
    }
    FieldTable& Main(std::string_view key) { return Field(key, "isOn"); }
    FieldTable& Slider(std::string_view switchKey, std::string_view valueKey, const std::string& param) {
        return Field(switchKey, param + ".isOn").Field(valueKey, param + ".sValue");
    }
    FieldTable& Colour(std::string_view switchKey, std::string_view r, std::string_view g, std::string_view b,
                       const std::string& param) {
        return Field(switchKey, param + ".isOn")
            .Field(r, param + ".sColor.r")
            .Field(g, param + ".sColor.g")
            .Field(b, param + ".sColor.b");
    }

private:
    EffectFields& fields_;
    Effect effect_ = pb::EditCameraPostEffects::CameraColorAdjustments;
};

const EffectFields& EffectKeys() {
    static const EffectFields table = [] {
        using E = pb::EditCameraPostEffects;
        EffectFields keys;
        FieldTable add(keys);
        add.Of(E::CameraColorAdjustments)
            .Main("ColorAdjustment_MainSwitch")
            .Slider("ColorAdjustment_PostExposureSwitch", "ColorAdjustment_PostExposureValue", "postExposure")
            .Slider("ColorAdjustment_ContrastSwitch", "ColorAdjustment_ContrastValue", "contrast")
            .Colour("ColorAdjustment_FilterSwitch", "ColorAdjustment_FilterColor_R", "ColorAdjustment_FilterColor_G",
                    "ColorAdjustment_FilterColor_B", "colorFilter")
            .Slider("ColorAdjustment_HueSwitch", "ColorAdjustment_HueValue", "hueShift")
            .Slider("ColorAdjustment_SaturationSwitch", "ColorAdjustment_SaturationValue", "saturation");
        add.Of(E::CameraWhiteBalance)
            .Main("WhiteBalance_MainSwitch")
            .Slider("WhiteBalance_TemSwitch", "WhiteBalance_TemValue", "temperature")
            .Slider("WhiteBalance_TintSwitch", "WhiteBalance_TintValue", "tint");
        add.Of(E::CameraDepthOfField)
            .Main("CameraDepthOfField_MainSwitch")
            .Field("CameraDepthOfField_FocusDistanceSwitch", "focusDistance.isOn")
            .Field("CameraDepthOfField_FocusDistanceValue", "focusDistance.fValue")
            .Slider("CameraDepthOfField_FocalLengthSwitch", "CameraDepthOfField_FocalLengthValue", "focalLength")
            .Slider("CameraDepthOfField_ApertureSwitch", "CameraDepthOfField_ApertureValue", "aperture")
            .Slider("CameraDepthOfField_BladeCountSwitch", "CameraDepthOfField_BladeCountValue", "bladeCount")
            .Slider("CameraDepthOfField_BladeCurvatureSwitch", "CameraDepthOfField_BladeCurvatureValue",
                    "bladeCurvature")
            .Slider("CameraDepthOfField_BladeRotationSwitch", "CameraDepthOfField_BladeRotationValue", "bladeRotation");
        add.Of(E::CameraVignette)
            .Main("CameraVignette_MainSwitch")
            .Colour("CameraVignette_ColorSwitch", "CameraVignette_Color_R", "CameraVignette_Color_G",
                    "CameraVignette_Color_B", "color")
            .Slider("CameraVignette_CenterXSwitch", "CameraVignette_CenterXValue", "centerX")
            .Slider("CameraVignette_CenterYSwitch", "CameraVignette_CenterYValue", "centerY")
            .Slider("CameraVignette_IntensitySwitch", "CameraVignette_IntensityValue", "intensity")
            .Slider("CameraVignette_SmoothnessSwitch", "CameraVignette_SmoothnessValue", "smoothness")
            .Field("CameraVignette_RoundedSwitch", "roundedIson");
        add.Of(E::CameraFilmGrain)
            .Main("CameraFilmGrain_MainSwitch")
            .Slider("CameraFilmGrain_IntensitySwitch", "CameraFilmGrain_IntensityValue", "intensity");
        add.Of(E::CameraBloom)
            .Main("CameraBloom_MainSwitch")
            .Slider("CameraBloom_ThresholdSwitch", "CameraBloom_ThresholdValue", "threshold")
            .Slider("CameraBloom_IntensitySwitch", "CameraBloom_IntensityValue", "intensity")
            .Slider("CameraBloom_ScatterSwitch", "CameraBloom_ScatterValue", "scatter")
            .Slider("CameraBloom_SkipIterationsSwitch", "CameraBloom_SkipIterationsValue", "skipIterations")
            .Colour("CameraBloom_TintColorSwitch", "CameraBloom_TintColor_R", "CameraBloom_TintColor_G",
                    "CameraBloom_TintColor_B", "tintColor");
        add.Of(E::CameraChromaticAberration)
            .Main("CameraChromaticAberration_MainSwitch")
            .Slider("CameraChromaticAberration_IntensitySwitch", "CameraChromaticAberration_IntensityValue",
                    "intensity");
        add.Of(E::CameraMotionBlur)
            .Main("CameraMotionBlur_MainSwitch")
            .Slider("CameraMotionBlur_IntensitySwitch", "CameraMotionBlur_IntensityValue", "intensity")
            .Field("CameraMotionBlur_QualitySwitch", "quality.isOn")
            .Field("CameraMotionBlur_QualityValue", "quality.sIndex");
        add.Of(E::CameraLensDistortion).Field("LensType", "lType").Field("LensIntensity", "intensity.sValue");
        add.Of(E::CameraTonemapping)
            .Main("ToonMapping_MainSwitch")
            .Field("ToonMapping_ModeSwitch", "mode.isOn")
            .Field("ToonMapping_Mode", "mode.sIndex");
        add.Of(E::CameraLiftGammaGain)
            .Main("Gamma_MainSwitch")
            .Colour("Gamma_LiftSwitch", "Gamma_LiftColor_R", "Gamma_LiftColor_G", "Gamma_LiftColor_B", "liftColor")
            .Field("Gamma_LiftValue", "liftColor.sColor.a")
            .Colour("Gamma_GammaSwitch", "Gamma_GammaColor_R", "Gamma_GammaColor_G", "Gamma_GammaColor_B", "gammaColor")
            .Field("Gamma_GammaValue", "gammaColor.sColor.a")
            .Colour("Gamma_GainSwitch", "Gamma_GainColor_R", "Gamma_GainColor_G", "Gamma_GainColor_B", "gainColor")
            // The gain's value key lacks the word "Gain".
            .Field("Gamma_Value", "gainColor.sColor.a");
        add.Of(E::CameraShadowsMidtonesHighlights)
            .Main("ShadowsMidtonesHighlights_MainSwitch")
            .Colour("ShadowsMidtonesHighlights_ShadowSwitch", "ShadowsMidtonesHighlights_ShadowColor_R",
                    "ShadowsMidtonesHighlights_ShadowColor_G", "ShadowsMidtonesHighlights_ShadowColor_B",
                    "shadowsColor")
            .Field("ShadowsMidtonesHighlights_ShadowValue", "shadowsColor.sColor.a")
            .Colour("ShadowsMidtonesHighlights_MidtonesColorSwitch", "ShadowsMidtonesHighlights_MidtonesColor_R",
                    "ShadowsMidtonesHighlights_MidtonesColor_G", "ShadowsMidtonesHighlights_MidtonesColor_B",
                    "midtonesColor")
            .Field("ShadowsMidtonesHighlights_MidtonesColorValue", "midtonesColor.sColor.a")
            .Colour("ShadowsMidtonesHighlights_HighlightsColorSwitch", "ShadowsMidtonesHighlights_HighlightsColor_R",
                    "ShadowsMidtonesHighlights_HighlightsColor_G", "ShadowsMidtonesHighlights_HighlightsColor_B",
                    "highlightsColor")
            .Field("ShadowsMidtonesHighlights_HighlightsColorValue", "highlightsColor.sColor.a");
        return keys;
    }();
    return table;
}

/// The number in the field at the end of the path; an unset message reads as its defaults.
float ReadByPath(const Message& message, std::string_view path) {
    const Message* at = &message;
    for (;;) {
        const size_t dot = path.find('.');
        const std::string name(path.substr(0, dot));
        const FieldDescriptor* field = at->GetDescriptor()->FindFieldByName(name);
        if (!field) throw Error("{} has no field {}", at->GetDescriptor()->full_name(), name);
        if (dot != std::string_view::npos) {
            at = &at->GetReflection()->GetMessage(*at, field);
            path.remove_prefix(dot + 1);
            continue;
        }
        const auto* reflection = at->GetReflection();
        switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_BOOL: return reflection->GetBool(*at, field) ? 1.0f : 0.0f;
            case FieldDescriptor::CPPTYPE_INT32: return static_cast<float>(reflection->GetInt32(*at, field));
            case FieldDescriptor::CPPTYPE_FLOAT: return reflection->GetFloat(*at, field);
            case FieldDescriptor::CPPTYPE_ENUM: return static_cast<float>(reflection->GetEnumValue(*at, field));
            default: throw Error("{} holds no number", field->full_name());
        }
    }
}

float Bit(int state, int bit) { return (state & (1 << bit)) != 0 ? 1.0f : 0.0f; }

constexpr std::string_view kOwnSettings[] = {
    "MaskWidth",      "MaskHeight",         "MaskOpacity",    "CullDistance",   "MaskIsOn",   "IsShow3DText",
    "IsShowAxisCube", "IsShowRangeSubline", "CanLateralTilt", "IsTargetCamera", "LensArea",   "GridStateX",
    "GridStateY",     "GridStateZ",         "SafeBoxMinBox",  "SafeBoxMaxBox",  "SafeBoxGrid"};

}  // namespace

std::vector<std::string> CameraSettingKeys() {
    std::vector<std::string> keys(std::begin(kOwnSettings), std::end(kOwnSettings));
    for (const auto& [key, field] : EffectKeys()) keys.emplace_back(key);
    return keys;
}

std::optional<float> CameraSettingNow(Transform& target, const std::string& key) {
    const Ref<ArchiveCamera> camera = target.GetComponent<ArchiveCamera>();
    if (!camera) return std::nullopt;

    if (const auto found = EffectKeys().find(key); found != EffectKeys().end()) {
        const EffectField& entry = found->second;
        const std::string typeName = "kuvo3." + pb::EditCameraPostEffects::MsgType_Name(entry.effect);
        const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
        if (!type) throw Error("No message holds the camera effect of {}", key);
        std::unique_ptr<Message> settings(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
        if (const std::optional<Any> present = camera->GetVolumeData(entry.effect)) present->UnpackTo(settings.get());
        return ReadByPath(*settings, entry.path);
    }

    const pb::CameraNode& node = camera->cameraNode();
    if (key == "MaskWidth") return static_cast<float>(node.maskwidth());
    if (key == "MaskHeight") return static_cast<float>(node.maskheight());
    if (key == "MaskOpacity") return node.maskopacity();
    if (key == "CullDistance") return node.culldistance();
    if (key == "MaskIsOn") return node.maskison() ? 1.0f : 0.0f;
    if (key == "IsShow3DText") return node.isshow3dtext() ? 1.0f : 0.0f;
    if (key == "IsShowAxisCube") return node.isshowaxiscube() ? 1.0f : 0.0f;
    if (key == "IsShowRangeSubline") return node.isshowrangesubline() ? 1.0f : 0.0f;
    if (key == "CanLateralTilt") return node.canlateraltilt() ? 1.0f : 0.0f;
    if (key == "IsTargetCamera") return camera->isTargetCamera() ? 1.0f : 0.0f;
    if (key == "LensArea") return camera->CameraArea();
    if (key == "GridStateX") return Bit(node.gridstate(), 0);
    if (key == "GridStateY") return Bit(node.gridstate(), 1);
    if (key == "GridStateZ") return Bit(node.gridstate(), 2);
    if (key == "SafeBoxMinBox") return Bit(node.safeboxstate(), 1);
    if (key == "SafeBoxMaxBox") return Bit(node.safeboxstate(), 2);
    if (key == "SafeBoxGrid") return Bit(node.safeboxstate(), 3);
    return std::nullopt;
}

}  // namespace Kuvo3::AnimTools
