#include <cmath>
#include <string_view>
#include <unordered_map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "animation/keys/anim_com.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/note3d_com.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using Effect = pb::EditCameraPostEffects::MsgType;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

/// How a key's value becomes the field's.
enum class Kind {
    Switch,       ///< On for exactly 1.
    WholeSwitch,  ///< On when the value truncates to 1.
    Whole,        ///< Truncated toward zero.
    Float,
};

/// One camera setting that keys can drive: a field of a post effect's message, by its path of field names.
struct EffectKey {
    Effect effect;
    std::string path;
    Kind kind;
};

using EffectTable = std::unordered_map<std::string_view, EffectKey>;

/// The message type that holds each effect's settings.
const char* MessageOf(Effect effect) {
    switch (effect) {
        case pb::EditCameraPostEffects::CameraColorAdjustments: return "kuvo3.CameraColorAdjustments";
        case pb::EditCameraPostEffects::CameraWhiteBalance: return "kuvo3.CameraWhiteBalance";
        case pb::EditCameraPostEffects::CameraDepthOfField: return "kuvo3.CameraDepthOfField";
        case pb::EditCameraPostEffects::CameraVignette: return "kuvo3.CameraVignette";
        case pb::EditCameraPostEffects::CameraFilmGrain: return "kuvo3.CameraFilmGrain";
        case pb::EditCameraPostEffects::CameraBloom: return "kuvo3.CameraBloom";
        case pb::EditCameraPostEffects::CameraChromaticAberration: return "kuvo3.CameraChromaticAberration";
        case pb::EditCameraPostEffects::CameraMotionBlur: return "kuvo3.CameraMotionBlur";
        case pb::EditCameraPostEffects::CameraLensDistortion: return "kuvo3.CameraLensDistortion";
        case pb::EditCameraPostEffects::CameraTonemapping: return "kuvo3.CameraTonemapping";
        case pb::EditCameraPostEffects::CameraLiftGammaGain: return "kuvo3.CameraLiftGammaGain";
        case pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights: return "kuvo3.CameraShadowsMidtonesHighlights";
        default: return "";
    }
}

/// Builds the table from the way the keys are named: "<prefix>Switch" and "<prefix>Value" for a slider, "_R", "_G"
/// and "_B" for a colour.
class EffectTableBuilder {
public:
    explicit EffectTableBuilder(EffectTable& table) : table_(table) {}

    EffectTableBuilder& Of(Effect effect) {
        effect_ = effect;
        return *this;
    }
    EffectTableBuilder& Field(std::string_view key, std::string path, Kind kind) {
        table_.emplace(key, EffectKey{effect_, std::move(path), kind});
        return *this;
    }
    EffectTableBuilder& Main(std::string_view key) { return Field(key, "isOn", Kind::Switch); }
    EffectTableBuilder& Slider(std::string_view switchKey, std::string_view valueKey, const std::string& param) {
        return Field(switchKey, param + ".isOn", Kind::Switch).Field(valueKey, param + ".sValue", Kind::Whole);
    }
    EffectTableBuilder& Colour(std::string_view r, std::string_view g, std::string_view b, const std::string& param) {
        return Field(r, param + ".sColor.r", Kind::Whole)
            .Field(g, param + ".sColor.g", Kind::Whole)
            .Field(b, param + ".sColor.b", Kind::Whole);
    }

private:
    EffectTable& table_;
    Effect effect_ = pb::EditCameraPostEffects::CameraColorAdjustments;
};

const EffectTable& EffectKeys() {
    static const EffectTable table = [] {
        EffectTable keys;
        EffectTableBuilder add(keys);
        add.Of(pb::EditCameraPostEffects::CameraColorAdjustments)
            .Main("ColorAdjustment_MainSwitch")
            .Slider("ColorAdjustment_PostExposureSwitch", "ColorAdjustment_PostExposureValue", "postExposure")
            .Slider("ColorAdjustment_ContrastSwitch", "ColorAdjustment_ContrastValue", "contrast")
            .Slider("ColorAdjustment_HueSwitch", "ColorAdjustment_HueValue", "hueShift")
            .Slider("ColorAdjustment_SaturationSwitch", "ColorAdjustment_SaturationValue", "saturation")
            .Field("ColorAdjustment_FilterSwitch", "colorFilter.isOn", Kind::Switch)
            .Colour("ColorAdjustment_FilterColor_R", "ColorAdjustment_FilterColor_G", "ColorAdjustment_FilterColor_B",
                    "colorFilter");
        add.Of(pb::EditCameraPostEffects::CameraWhiteBalance)
            .Main("WhiteBalance_MainSwitch")
            .Slider("WhiteBalance_TemSwitch", "WhiteBalance_TemValue", "temperature")
            .Slider("WhiteBalance_TintSwitch", "WhiteBalance_TintValue", "tint");
        add.Of(pb::EditCameraPostEffects::CameraDepthOfField)
            .Main("CameraDepthOfField_MainSwitch")
            .Field("CameraDepthOfField_FocusDistanceSwitch", "focusDistance.isOn", Kind::Switch)
            .Field("CameraDepthOfField_FocusDistanceValue", "focusDistance.fValue", Kind::Float)
            .Slider("CameraDepthOfField_FocalLengthSwitch", "CameraDepthOfField_FocalLengthValue", "focalLength")
            .Slider("CameraDepthOfField_ApertureSwitch", "CameraDepthOfField_ApertureValue", "aperture")
            .Slider("CameraDepthOfField_BladeCountSwitch", "CameraDepthOfField_BladeCountValue", "bladeCount")
            .Slider("CameraDepthOfField_BladeCurvatureSwitch", "CameraDepthOfField_BladeCurvatureValue",
                    "bladeCurvature")
            .Slider("CameraDepthOfField_BladeRotationSwitch", "CameraDepthOfField_BladeRotationValue", "bladeRotation");
        add.Of(pb::EditCameraPostEffects::CameraVignette)
            .Main("CameraVignette_MainSwitch")
            .Field("CameraVignette_ColorSwitch", "color.isOn", Kind::Switch)
            .Colour("CameraVignette_Color_R", "CameraVignette_Color_G", "CameraVignette_Color_B", "color")
            .Slider("CameraVignette_CenterXSwitch", "CameraVignette_CenterXValue", "centerX")
            .Slider("CameraVignette_CenterYSwitch", "CameraVignette_CenterYValue", "centerY")
            .Slider("CameraVignette_IntensitySwitch", "CameraVignette_IntensityValue", "intensity")
            .Slider("CameraVignette_SmoothnessSwitch", "CameraVignette_SmoothnessValue", "smoothness")
            .Field("CameraVignette_RoundedSwitch", "roundedIson", Kind::Switch);
        // These two switches count any value that truncates to 1 as on.
        keys.at("CameraVignette_IntensitySwitch").kind = Kind::WholeSwitch;
        keys.at("CameraVignette_SmoothnessSwitch").kind = Kind::WholeSwitch;
        add.Of(pb::EditCameraPostEffects::CameraFilmGrain)
            .Main("CameraFilmGrain_MainSwitch")
            .Slider("CameraFilmGrain_IntensitySwitch", "CameraFilmGrain_IntensityValue", "intensity");
        add.Of(pb::EditCameraPostEffects::CameraBloom)
            .Main("CameraBloom_MainSwitch")
            .Slider("CameraBloom_ThresholdSwitch", "CameraBloom_ThresholdValue", "threshold")
            .Slider("CameraBloom_IntensitySwitch", "CameraBloom_IntensityValue", "intensity")
            .Slider("CameraBloom_ScatterSwitch", "CameraBloom_ScatterValue", "scatter")
            .Slider("CameraBloom_SkipIterationsSwitch", "CameraBloom_SkipIterationsValue", "skipIterations")
            .Field("CameraBloom_TintColorSwitch", "tintColor.isOn", Kind::Switch)
            .Colour("CameraBloom_TintColor_R", "CameraBloom_TintColor_G", "CameraBloom_TintColor_B", "tintColor");
        add.Of(pb::EditCameraPostEffects::CameraChromaticAberration)
            .Main("CameraChromaticAberration_MainSwitch")
            .Slider("CameraChromaticAberration_IntensitySwitch", "CameraChromaticAberration_IntensityValue",
                    "intensity");
        add.Of(pb::EditCameraPostEffects::CameraMotionBlur)
            .Main("CameraMotionBlur_MainSwitch")
            .Slider("CameraMotionBlur_IntensitySwitch", "CameraMotionBlur_IntensityValue", "intensity")
            .Field("CameraMotionBlur_QualitySwitch", "quality.isOn", Kind::Switch)
            .Field("CameraMotionBlur_QualityValue", "quality.sIndex", Kind::Whole);
        add.Of(pb::EditCameraPostEffects::CameraLensDistortion)
            .Field("LensIntensity", "intensity.sValue", Kind::Whole)
            .Field("LensType", "lType", Kind::Whole);
        add.Of(pb::EditCameraPostEffects::CameraTonemapping)
            .Main("ToonMapping_MainSwitch")
            .Field("ToonMapping_ModeSwitch", "mode.isOn", Kind::Switch)
            .Field("ToonMapping_Mode", "mode.sIndex", Kind::Whole);
        add.Of(pb::EditCameraPostEffects::CameraLiftGammaGain)
            .Main("Gamma_MainSwitch")
            .Field("Gamma_LiftSwitch", "liftColor.isOn", Kind::Switch)
            .Colour("Gamma_LiftColor_R", "Gamma_LiftColor_G", "Gamma_LiftColor_B", "liftColor")
            .Field("Gamma_LiftValue", "liftColor.sColor.a", Kind::Whole)
            .Field("Gamma_GammaSwitch", "gammaColor.isOn", Kind::Switch)
            .Colour("Gamma_GammaColor_R", "Gamma_GammaColor_G", "Gamma_GammaColor_B", "gammaColor")
            .Field("Gamma_GammaValue", "gammaColor.sColor.a", Kind::Whole)
            .Field("Gamma_GainSwitch", "gainColor.isOn", Kind::Switch)
            .Colour("Gamma_GainColor_R", "Gamma_GainColor_G", "Gamma_GainColor_B", "gainColor")
            .Field("Gamma_Value", "gainColor.sColor.a", Kind::Whole);
        add.Of(pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights)
            .Main("ShadowsMidtonesHighlights_MainSwitch")
            .Field("ShadowsMidtonesHighlights_ShadowSwitch", "shadowsColor.isOn", Kind::Switch)
            .Colour("ShadowsMidtonesHighlights_ShadowColor_R", "ShadowsMidtonesHighlights_ShadowColor_G",
                    "ShadowsMidtonesHighlights_ShadowColor_B", "shadowsColor")
            .Field("ShadowsMidtonesHighlights_ShadowValue", "shadowsColor.sColor.a", Kind::Whole)
            .Field("ShadowsMidtonesHighlights_MidtonesColorSwitch", "midtonesColor.isOn", Kind::Switch)
            .Colour("ShadowsMidtonesHighlights_MidtonesColor_R", "ShadowsMidtonesHighlights_MidtonesColor_G",
                    "ShadowsMidtonesHighlights_MidtonesColor_B", "midtonesColor")
            .Field("ShadowsMidtonesHighlights_MidtonesColorValue", "midtonesColor.sColor.a", Kind::Whole)
            .Field("ShadowsMidtonesHighlights_HighlightsColorSwitch", "highlightsColor.isOn", Kind::Switch)
            .Colour("ShadowsMidtonesHighlights_HighlightsColor_R", "ShadowsMidtonesHighlights_HighlightsColor_G",
                    "ShadowsMidtonesHighlights_HighlightsColor_B", "highlightsColor")
            .Field("ShadowsMidtonesHighlights_HighlightsColorValue", "highlightsColor.sColor.a", Kind::Whole);
        return keys;
    }();
    return table;
}

/// Writes the value into the field at the end of the path, making the messages on the way.
void SetByPath(Message& message, std::string_view path, Kind kind, float value) {
    Message* at = &message;
    for (;;) {
        const size_t dot = path.find('.');
        const std::string name(path.substr(0, dot));
        const FieldDescriptor* field = at->GetDescriptor()->FindFieldByName(name);
        if (!field) throw Error("{} has no field {}", at->GetDescriptor()->full_name(), name);
        if (dot != std::string_view::npos) {
            at = at->GetReflection()->MutableMessage(at, field);
            path.remove_prefix(dot + 1);
            continue;
        }
        const int whole = ToInt(std::trunc(value));
        switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_BOOL:
                at->GetReflection()->SetBool(at, field, kind == Kind::WholeSwitch ? whole == 1 : value == 1.0f);
                break;
            case FieldDescriptor::CPPTYPE_INT32: at->GetReflection()->SetInt32(at, field, whole); break;
            case FieldDescriptor::CPPTYPE_FLOAT: at->GetReflection()->SetFloat(at, field, value); break;
            case FieldDescriptor::CPPTYPE_ENUM: at->GetReflection()->SetEnumValue(at, field, whole); break;
            default: throw Error("{} cannot take a key", field->full_name());
        }
        return;
    }
}

/// Sets or clears a bit for 1 or 0; any other value leaves it.
int WithBit(int state, int bit, float value) {
    if (value == 1) return state | bit;
    if (value == 0) return state & ~bit;
    return state;
}

/// A flag that takes 1 and 0 and ignores other values. True when it took the value.
bool SetFlag(float value, const std::function<void(bool)>& set) {
    if (value != 1 && value != 0) return false;
    set(value == 1);
    return true;
}

}  // namespace

void AnimCom::PlayCameraFrame(Transform& targetCam, const std::string& key, float value) {
    const Ref<ArchiveCamera> camera = targetCam.GetComponent<ArchiveCamera>();
    if (!camera) return;
    pb::CameraNode& node = camera->cameraNode();

    if (const auto found = EffectKeys().find(key); found != EffectKeys().end()) {
        const EffectKey& entry = found->second;
        const auto* type =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(MessageOf(entry.effect));
        if (!type) throw Error("No message holds the camera effect of {}", key);
        std::unique_ptr<Message> settings(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
        if (const std::optional<Any> present = camera->GetVolumeData(entry.effect)) present->UnpackTo(settings.get());
        SetByPath(*settings, entry.path, entry.kind, value);
        Any packed;
        packed.PackFrom(*settings);
        camera->SetVolumeData(entry.effect, packed);
        return;
    }

    const auto edit = [&](pb::EditCameraNode::OperType operation, float optValue) {
        pb::EditCameraNode request;
        request.set_opertype(operation);
        request.set_optvalue(optValue);
        camera->OnEditCameraNode(request);
    };
    const bool isCurrent = CameraCom::Get() && node.name() == CameraCom::Get()->curVCameraId;

    if (key == "CullDistance") {
        node.set_culldistance(value);
    } else if (key == "MaskOpacity") {
        node.set_maskopacity(value);
    } else if (key == "MaskWidth") {
        node.set_maskwidth(ToInt(std::trunc(value)));
    } else if (key == "MaskHeight") {
        node.set_maskheight(ToInt(std::trunc(value)));
    } else if (key == "MaskIsOn") {
        SetFlag(value, [&](bool on) { node.set_maskison(on); });
    } else if (key == "IsShowRangeSubline") {
        SetFlag(value, [&](bool on) { node.set_isshowrangesubline(on); });
    } else if (key == "LensArea") {
        edit(pb::EditCameraNode::SetLensFov, value);
    } else if (key == "SafeBoxMinBox" || key == "SafeBoxMaxBox" || key == "SafeBoxGrid") {
        const int bit = key == "SafeBoxMinBox" ? 2 : key == "SafeBoxMaxBox" ? 4 : 8;
        node.set_safeboxstate(WithBit(node.safeboxstate(), bit, value));
        edit(pb::EditCameraNode::SetSafeBoxStatu, static_cast<float>(node.safeboxstate()));
    } else if (key == "GridStateX" || key == "GridStateY" || key == "GridStateZ") {
        const int bit = key == "GridStateX" ? 1 : key == "GridStateY" ? 2 : 4;
        node.set_gridstate(WithBit(node.gridstate(), bit, value));
        edit(pb::EditCameraNode::SetGridState, static_cast<float>(node.gridstate()));
    } else if (key == "IsTargetCamera") {
        SetFlag(value, [&](bool on) { camera->SwitchCameraMode(on); });
    } else if (key == "CanLateralTilt") {
        SetFlag(value, [&](bool on) {
            node.set_canlateraltilt(on);
            if (const Ref<ChannelBoxCom> channels = ChannelBoxCom::Get()) channels->LockZAxis(*camera, !on);
        });
    } else if (key == "IsShow3DText") {
        SetFlag(value, [&](bool on) { node.set_isshow3dtext(on); });
        if (isCurrent) {
            if (const Ref<Note3DCom> notes = Note3DCom::Get()) notes->SetNote3DVisable(node);
        }
    } else if (key == "IsShowAxisCube") {
        SetFlag(value, [&](bool on) { node.set_isshowaxiscube(on); });
        if (isCurrent) CameraCom::Get()->SetAxisCube(node.isshowaxiscube(), camera);
    }
}

}  // namespace Kuvo3
