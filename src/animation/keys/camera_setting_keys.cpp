/*
 * Ties the names of camera keys to the settings they drive. An effect key resolves through one
 * table to an effect, a dotted path inside that effect's protobuf message and a value kind; the
 * camera's own settings are plain lists of names. The pieces chain: look the name up in
 * CameraEffectKeys, get the message from CameraEffectSettings, then pass it with the entry's path
 * to ReadCameraField or WriteCameraField. Paths and message names are strings resolved by
 * reflection at run time, so renaming a protobuf field or message breaks a key when it is used,
 * not at compile time.
 */
#include "animation/keys/camera_setting_keys.h"

#include <algorithm>
#include <cmath>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "scene/cameras/archive_camera.h"

namespace Kuvo3 {
namespace {

using Effect = pb::EditCameraPostEffects::MsgType;
using EffectTable = std::unordered_map<std::string_view, CameraEffectKey>;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

/// Builds the table from the way the keys are named: "<prefix>Switch" and "<prefix>Value" for a slider, "_R", "_G"
/// and "_B" for a colour.
class EffectTableBuilder {
public:
    // Keeps a reference, so the table must outlive the builder.
    explicit EffectTableBuilder(EffectTable& table) : table_(table) {}

    // Sets the effect for every row added after it, until the next call; rows therefore have to
    // follow the Of they belong to.
    EffectTableBuilder& Of(Effect effect) {
        effect_ = effect;
        return *this;
    }
    // The table stores the key as a view and does not copy its characters, so pass string literals
    // or other text that lives as long as the table. A key that is already present keeps its first
    // entry, because emplace does not overwrite.
    EffectTableBuilder& Field(std::string_view key, std::string path, CameraKeyKind kind) {
        table_.emplace(key, CameraEffectKey{effect_, std::move(path), kind});
        return *this;
    }
    // The effect's master switch sits at the top level of its message, hence a path without a dot.
    EffectTableBuilder& Main(std::string_view key) { return Field(key, "isOn", CameraKeyKind::Switch); }
    // Adds two rows under one parameter: with "tint" the switch key gets the path "tint.isOn" and
    // the value key "tint.sValue".
    EffectTableBuilder& Slider(std::string_view switchKey, std::string_view valueKey, const std::string& param) {
        return Field(switchKey, param + ".isOn", CameraKeyKind::Switch)
            .Field(valueKey, param + ".sValue", CameraKeyKind::Whole);
    }
    // Covers red, green and blue only. Where the colour's fourth component is keyed too, the table
    // adds a separate row for "sColor.a".
    EffectTableBuilder& Colour(std::string_view r, std::string_view g, std::string_view b, const std::string& param) {
        return Field(r, param + ".sColor.r", CameraKeyKind::Whole)
            .Field(g, param + ".sColor.g", CameraKeyKind::Whole)
            .Field(b, param + ".sColor.b", CameraKeyKind::Whole);
    }

private:
    EffectTable& table_;
    Effect effect_ = pb::EditCameraPostEffects::CameraColorAdjustments;
};

// Names answered outside the effect table. MaskWidth, MaskHeight, MaskOpacity, CullDistance and
// LensArea are missing from kOwnFlags below, which is what keeps them from being stepped; a new
// on/off setting has to go into both lists.
constexpr std::string_view kOwnSettings[] = {
    "MaskWidth",      "MaskHeight",         "MaskOpacity",    "CullDistance",   "MaskIsOn",   "IsShow3DText",
    "IsShowAxisCube", "IsShowRangeSubline", "CanLateralTilt", "IsTargetCamera", "LensArea",   "GridStateX",
    "GridStateY",     "GridStateZ",         "SafeBoxMinBox",  "SafeBoxMaxBox",  "SafeBoxGrid"};

/// The camera's own settings that are on or off: its mode, its view aids and the bits of its grid and safe box.
constexpr std::string_view kOwnFlags[] = {"MaskIsOn",       "IsShow3DText",   "IsShowAxisCube", "IsShowRangeSubline",
                                          "CanLateralTilt", "IsTargetCamera", "GridStateX",     "GridStateY",
                                          "GridStateZ",     "SafeBoxMinBox",  "SafeBoxMaxBox",  "SafeBoxGrid"};

/// The field at the end of the path through the message type, or none.
const FieldDescriptor* FieldAt(const google::protobuf::Descriptor* type, std::string_view path) {
    // Each pass takes one name off the front. For "tint.sValue" the first pass finds tint and
    // moves to its message type; the second sees no dot, so substr takes the whole rest and the
    // field sValue is returned.
    for (;;) {
        const size_t dot = path.find('.');
        const FieldDescriptor* field = type->FindFieldByName(std::string(path.substr(0, dot)));
        if (!field || dot == std::string_view::npos) return field;
        // message_type is null for a field that is not a message, so a path that tries to go
        // through a plain number ends as none.
        type = field->message_type();
        if (!type) return nullptr;
        path.remove_prefix(dot + 1);
    }
}

/// Whether the effect's field is a flag or a choice: a bool, an enum, or the index of a drop-down list.
bool IsChoiceField(const CameraEffectKey& key) {
    // The kind alone settles switches, without a descriptor lookup.
    if (key.kind == CameraKeyKind::Switch || key.kind == CameraKeyKind::WholeSwitch) return true;
    // List indices are keyed as Whole, like ordinary numbers, so only the field name tells them
    // apart: "quality.sIndex" and "mode.sIndex" match here. The dot in the suffix keeps a longer
    // name that merely ends in sIndex from matching.
    if (key.path == "sIndex" || key.path.ends_with(".sIndex")) return true;
    // Relies on each effect's enum value having the same name as its message: CameraBloom leads to
    // "kuvo3.CameraBloom". When no such type or field is found, the key counts as not being a
    // choice.
    const std::string typeName = "kuvo3." + pb::EditCameraPostEffects::MsgType_Name(key.effect);
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    const FieldDescriptor* field = type ? FieldAt(type, key.path) : nullptr;
    return field &&
           (field->cpp_type() == FieldDescriptor::CPPTYPE_BOOL || field->cpp_type() == FieldDescriptor::CPPTYPE_ENUM);
}

}  // namespace

const EffectTable& CameraEffectKeys() {
    // Built on the first call and shared from then on; C++ makes this initialization run once even
    // when threads race to it. The reference handed out stays valid, and the table is const after
    // this.
    static const EffectTable table = [] {
        EffectTable keys;
        EffectTableBuilder add(keys);
        add.Of(pb::EditCameraPostEffects::CameraColorAdjustments)
            .Main("ColorAdjustment_MainSwitch")
            .Slider("ColorAdjustment_PostExposureSwitch", "ColorAdjustment_PostExposureValue", "postExposure")
            .Slider("ColorAdjustment_ContrastSwitch", "ColorAdjustment_ContrastValue", "contrast")
            .Slider("ColorAdjustment_HueSwitch", "ColorAdjustment_HueValue", "hueShift")
            .Slider("ColorAdjustment_SaturationSwitch", "ColorAdjustment_SaturationValue", "saturation")
            .Field("ColorAdjustment_FilterSwitch", "colorFilter.isOn", CameraKeyKind::Switch)
            .Colour("ColorAdjustment_FilterColor_R", "ColorAdjustment_FilterColor_G", "ColorAdjustment_FilterColor_B",
                    "colorFilter");
        add.Of(pb::EditCameraPostEffects::CameraWhiteBalance)
            .Main("WhiteBalance_MainSwitch")
            .Slider("WhiteBalance_TemSwitch", "WhiteBalance_TemValue", "temperature")
            .Slider("WhiteBalance_TintSwitch", "WhiteBalance_TintValue", "tint");
        // Focus distance is spelled out with Field because its number is in fValue, not the sValue
        // that Slider would append; it is also the one row of kind Float.
        add.Of(pb::EditCameraPostEffects::CameraDepthOfField)
            .Main("CameraDepthOfField_MainSwitch")
            .Field("CameraDepthOfField_FocusDistanceSwitch", "focusDistance.isOn", CameraKeyKind::Switch)
            .Field("CameraDepthOfField_FocusDistanceValue", "focusDistance.fValue", CameraKeyKind::Float)
            .Slider("CameraDepthOfField_FocalLengthSwitch", "CameraDepthOfField_FocalLengthValue", "focalLength")
            .Slider("CameraDepthOfField_ApertureSwitch", "CameraDepthOfField_ApertureValue", "aperture")
            .Slider("CameraDepthOfField_BladeCountSwitch", "CameraDepthOfField_BladeCountValue", "bladeCount")
            .Slider("CameraDepthOfField_BladeCurvatureSwitch", "CameraDepthOfField_BladeCurvatureValue",
                    "bladeCurvature")
            .Slider("CameraDepthOfField_BladeRotationSwitch", "CameraDepthOfField_BladeRotationValue", "bladeRotation");
        add.Of(pb::EditCameraPostEffects::CameraVignette)
            .Main("CameraVignette_MainSwitch")
            .Field("CameraVignette_ColorSwitch", "color.isOn", CameraKeyKind::Switch)
            .Colour("CameraVignette_Color_R", "CameraVignette_Color_G", "CameraVignette_Color_B", "color")
            .Slider("CameraVignette_CenterXSwitch", "CameraVignette_CenterXValue", "centerX")
            .Slider("CameraVignette_CenterYSwitch", "CameraVignette_CenterYValue", "centerY")
            .Slider("CameraVignette_IntensitySwitch", "CameraVignette_IntensityValue", "intensity")
            .Slider("CameraVignette_SmoothnessSwitch", "CameraVignette_SmoothnessValue", "smoothness")
            .Field("CameraVignette_RoundedSwitch", "roundedIson", CameraKeyKind::Switch);
        // These two switches count any value that truncates to 1 as on.
        keys.at("CameraVignette_IntensitySwitch").kind = CameraKeyKind::WholeSwitch;
        // Has to come after the vignette rows, since at throws for a key that is not there yet.
        // Adding the row again with another kind would change nothing, because emplace keeps the
        // first.
        keys.at("CameraVignette_SmoothnessSwitch").kind = CameraKeyKind::WholeSwitch;
        add.Of(pb::EditCameraPostEffects::CameraFilmGrain)
            .Main("CameraFilmGrain_MainSwitch")
            .Slider("CameraFilmGrain_IntensitySwitch", "CameraFilmGrain_IntensityValue", "intensity");
        add.Of(pb::EditCameraPostEffects::CameraBloom)
            .Main("CameraBloom_MainSwitch")
            .Slider("CameraBloom_ThresholdSwitch", "CameraBloom_ThresholdValue", "threshold")
            .Slider("CameraBloom_IntensitySwitch", "CameraBloom_IntensityValue", "intensity")
            .Slider("CameraBloom_ScatterSwitch", "CameraBloom_ScatterValue", "scatter")
            .Slider("CameraBloom_SkipIterationsSwitch", "CameraBloom_SkipIterationsValue", "skipIterations")
            .Field("CameraBloom_TintColorSwitch", "tintColor.isOn", CameraKeyKind::Switch)
            .Colour("CameraBloom_TintColor_R", "CameraBloom_TintColor_G", "CameraBloom_TintColor_B", "tintColor");
        add.Of(pb::EditCameraPostEffects::CameraChromaticAberration)
            .Main("CameraChromaticAberration_MainSwitch")
            .Slider("CameraChromaticAberration_IntensitySwitch", "CameraChromaticAberration_IntensityValue",
                    "intensity");
        add.Of(pb::EditCameraPostEffects::CameraMotionBlur)
            .Main("CameraMotionBlur_MainSwitch")
            .Slider("CameraMotionBlur_IntensitySwitch", "CameraMotionBlur_IntensityValue", "intensity")
            .Field("CameraMotionBlur_QualitySwitch", "quality.isOn", CameraKeyKind::Switch)
            .Field("CameraMotionBlur_QualityValue", "quality.sIndex", CameraKeyKind::Whole);
        // This effect has no master switch row, and its two key names carry no effect prefix.
        add.Of(pb::EditCameraPostEffects::CameraLensDistortion)
            .Field("LensIntensity", "intensity.sValue", CameraKeyKind::Whole)
            .Field("LensType", "lType", CameraKeyKind::Whole);
        add.Of(pb::EditCameraPostEffects::CameraTonemapping)
            .Main("ToonMapping_MainSwitch")
            .Field("ToonMapping_ModeSwitch", "mode.isOn", CameraKeyKind::Switch)
            .Field("ToonMapping_Mode", "mode.sIndex", CameraKeyKind::Whole);
        // Each colour's fourth component has its own value key. Gamma_Value, which names no
        // colour, is the one for gainColor, beside Gamma_LiftValue and Gamma_GammaValue.
        add.Of(pb::EditCameraPostEffects::CameraLiftGammaGain)
            .Main("Gamma_MainSwitch")
            .Field("Gamma_LiftSwitch", "liftColor.isOn", CameraKeyKind::Switch)
            .Colour("Gamma_LiftColor_R", "Gamma_LiftColor_G", "Gamma_LiftColor_B", "liftColor")
            .Field("Gamma_LiftValue", "liftColor.sColor.a", CameraKeyKind::Whole)
            .Field("Gamma_GammaSwitch", "gammaColor.isOn", CameraKeyKind::Switch)
            .Colour("Gamma_GammaColor_R", "Gamma_GammaColor_G", "Gamma_GammaColor_B", "gammaColor")
            .Field("Gamma_GammaValue", "gammaColor.sColor.a", CameraKeyKind::Whole)
            .Field("Gamma_GainSwitch", "gainColor.isOn", CameraKeyKind::Switch)
            .Colour("Gamma_GainColor_R", "Gamma_GainColor_G", "Gamma_GainColor_B", "gainColor")
            .Field("Gamma_Value", "gainColor.sColor.a", CameraKeyKind::Whole);
        add.Of(pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights)
            .Main("ShadowsMidtonesHighlights_MainSwitch")
            .Field("ShadowsMidtonesHighlights_ShadowSwitch", "shadowsColor.isOn", CameraKeyKind::Switch)
            .Colour("ShadowsMidtonesHighlights_ShadowColor_R", "ShadowsMidtonesHighlights_ShadowColor_G",
                    "ShadowsMidtonesHighlights_ShadowColor_B", "shadowsColor")
            .Field("ShadowsMidtonesHighlights_ShadowValue", "shadowsColor.sColor.a", CameraKeyKind::Whole)
            .Field("ShadowsMidtonesHighlights_MidtonesColorSwitch", "midtonesColor.isOn", CameraKeyKind::Switch)
            .Colour("ShadowsMidtonesHighlights_MidtonesColor_R", "ShadowsMidtonesHighlights_MidtonesColor_G",
                    "ShadowsMidtonesHighlights_MidtonesColor_B", "midtonesColor")
            .Field("ShadowsMidtonesHighlights_MidtonesColorValue", "midtonesColor.sColor.a", CameraKeyKind::Whole)
            .Field("ShadowsMidtonesHighlights_HighlightsColorSwitch", "highlightsColor.isOn", CameraKeyKind::Switch)
            .Colour("ShadowsMidtonesHighlights_HighlightsColor_R", "ShadowsMidtonesHighlights_HighlightsColor_G",
                    "ShadowsMidtonesHighlights_HighlightsColor_B", "highlightsColor")
            .Field("ShadowsMidtonesHighlights_HighlightsColorValue", "highlightsColor.sColor.a", CameraKeyKind::Whole);
        return keys;
    }();
    return table;
}

// Follows the path as FieldAt does, but on a live message, and throws for an unknown name instead
// of returning none. An empty path also throws, as no field has an empty name.
float ReadCameraField(const Message& message, std::string_view path) {
    const Message* at = &message;
    for (;;) {
        const size_t dot = path.find('.');
        const std::string name(path.substr(0, dot));
        const FieldDescriptor* field = at->GetDescriptor()->FindFieldByName(name);
        if (!field) throw Error("{} has no field {}", at->GetDescriptor()->full_name(), name);
        if (dot != std::string_view::npos) {
            // For an unset submessage reflection returns the default instance, so reading neither
            // creates anything nor needs a presence check. Names before the last must be message
            // fields.
            at = &at->GetReflection()->GetMessage(*at, field);
            path.remove_prefix(dot + 1);
            continue;
        }
        const auto* reflection = at->GetReflection();
        switch (field->cpp_type()) {
            // On reads as exactly 1, the value that WriteCameraField takes as on for both switch
            // kinds, so a flag survives being read and written back.
            case FieldDescriptor::CPPTYPE_BOOL: return reflection->GetBool(*at, field) ? 1.0f : 0.0f;
            case FieldDescriptor::CPPTYPE_INT32: return static_cast<float>(reflection->GetInt32(*at, field));
            case FieldDescriptor::CPPTYPE_FLOAT: return reflection->GetFloat(*at, field);
            case FieldDescriptor::CPPTYPE_ENUM: return static_cast<float>(reflection->GetEnumValue(*at, field));
            // Also reached when the path stops at a message, such as "tint" without ".sValue".
            default: throw Error("{} holds no number", field->full_name());
        }
    }
}

// The field's own type picks the conversion; kind matters only for bool fields, where it tells the
// two switch rules apart.
void WriteCameraField(Message& message, std::string_view path, CameraKeyKind kind, float value) {
    Message* at = &message;
    for (;;) {
        const size_t dot = path.find('.');
        const std::string name(path.substr(0, dot));
        const FieldDescriptor* field = at->GetDescriptor()->FindFieldByName(name);
        if (!field) throw Error("{} has no field {}", at->GetDescriptor()->full_name(), name);
        if (dot != std::string_view::npos) {
            // Unlike the read, this creates a missing submessage and marks it as set, so the value
            // has a place to go.
            at = at->GetReflection()->MutableMessage(at, field);
            path.remove_prefix(dot + 1);
            continue;
        }
        // Cuts toward zero instead of rounding: 1.9 gives 1 and -1.9 gives -1. Float fields below
        // take the uncut value.
        const int whole = ToInt(std::trunc(value));
        switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_BOOL:
                // A value of 1.5, as may fall between two keys, is on for WholeSwitch and off for
                // Switch; 2 is off for both.
                at->GetReflection()->SetBool(at, field,
                                             kind == CameraKeyKind::WholeSwitch ? whole == 1 : value == 1.0f);
                break;
            case FieldDescriptor::CPPTYPE_INT32: at->GetReflection()->SetInt32(at, field, whole); break;
            case FieldDescriptor::CPPTYPE_FLOAT: at->GetReflection()->SetFloat(at, field, value); break;
            case FieldDescriptor::CPPTYPE_ENUM: at->GetReflection()->SetEnumValue(at, field, whole); break;
            default: throw Error("{} cannot take a key", field->full_name());
        }
        return;
    }
}

// The span looks at a constant array that lasts for the whole run, so callers may keep it.
std::span<const std::string_view> CameraOwnSettingKeys() { return kOwnSettings; }

// Effect keys are tried first, then the camera's own flags. CameraBloom_MainSwitch is stepped by
// its kind and GridStateX by the list; MaskOpacity is in neither, so it gives false, as does an
// unknown name.
bool IsSteppedCameraKey(std::string_view name) {
    if (const auto effect = CameraEffectKeys().find(name); effect != CameraEffectKeys().end()) {
        return IsChoiceField(effect->second);
    }
    return std::ranges::find(kOwnFlags, name) != std::end(kOwnFlags);
}

// Returns a new message that the caller owns; writing to it does not by itself change the camera.
std::unique_ptr<Message> CameraEffectSettings(ArchiveCamera& camera, Effect effect) {
    const std::string typeName = "kuvo3." + pb::EditCameraPostEffects::MsgType_Name(effect);
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    // Here a missing message type is an error, whereas IsChoiceField just answers no: without the
    // type there is nothing to create.
    if (!type) throw Error("No message holds the camera effect {}", static_cast<int>(effect));
    // The concrete class is known only at run time, so the message is made from the factory's
    // prototype. New starts it with default values, which remain when the camera has no data for
    // this effect.
    std::unique_ptr<Message> settings(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    if (const std::optional<Any> present = camera.GetVolumeData(effect)) present->UnpackTo(settings.get());
    return settings;
}

}  // namespace Kuvo3
