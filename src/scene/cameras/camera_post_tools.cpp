/*
 * Carries the post-processing effects of a volume profile to and from protobuf messages, with a
 * table that maps a MsgType to its message and effect. The table entry creates an empty message
 * and supplies the exchange, which passes the effect's active flag and then runs the Pair overload
 * for that effect. A Pair names fields and parameters once, and the direction held by Records
 * decides whether the message or the profile is written. The lens departs from this path: when
 * applied, its type switches distortion and vignette, and its reported intensity can come from the
 * shots in a camera node.
 */
#include "scene/cameras/camera_post_tools.h"

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"

namespace Kuvo3::CameraPostTools {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using KuvoUtils::ToLerp;
using KuvoUtils::ToOneHundredInt;

/// Pairs the records of one message with the parameters of an effect, so that a single list of pairs serves both
/// directions. A record's `isOn` is its parameter's override flag.
class Records {
public:
    // Report fills the message from the profile, and Apply sets the profile from the message.
    enum class Direction { Report, Apply };

    // Only a reference is kept, so the message must outlive this object. It cannot be const even
    // for Apply, because Record reaches the records through MutableMessage in both directions.
    Records(Message& message, Direction direction) : message_(message), applying_(direction == Direction::Apply) {}

    bool IsApplying() const { return applying_; }

    // For a plain bool field with no record around it. A flag that was not sent does not throw as
    // a missing record does: reflection gives the field's default.
    void Flag(const char* field, bool& flag) {
        if (applying_) {
            flag = message_.GetReflection()->GetBool(message_, &Field(field));
        } else {
            message_.GetReflection()->SetBool(&message_, &Field(field), flag);
        }
    }

    // Goes one way only: when applying, the text is not read and the profile stays as it is.
    void Text(const char* field, const std::string& text) {
        if (!applying_) message_.GetReflection()->SetString(&message_, &Field(field), text);
    }

    // The position is a whole percentage of the way from min to max. Contrast runs from -100 to
    // 100, so a value of 0 is reported as 50, and 50 gives 0 again. One step is a hundredth of the
    // range, here 2, and finer differences are lost in a report. Changing a range changes what
    // positions already stored mean.
    void Slider(const char* field, Parameter<float>& parameter, float min, float max) {
        auto& slider = Record<pb::CameraVolumeSlider>(field, parameter.overrides);
        if (applying_) return parameter.Set(ToLerp(slider.svalue(), min, max));
        slider.set_svalue(ToOneHundredInt(parameter.Get(), min, max));
    }

    /// A whole number, rounded both ways like any other slider: 4 of the blades from 3 to 9 is at 17, where a slider
    /// shows it, and 17 gives 4 again.
    void Slider(const char* field, Parameter<int>& parameter, float min, float max) {
        auto& slider = Record<pb::CameraVolumeSlider>(field, parameter.overrides);
        if (applying_) return parameter.Set(RoundToInt(ToLerp(slider.svalue(), min, max)));
        slider.set_svalue(ToOneHundredInt(static_cast<float>(parameter.Get()), min, max));
    }

    /// Keeps its fraction. Computed in doubles, or the value would creep with every save.
    void FineSlider(const char* field, Parameter<float>& parameter, double min, double max) {
        // Uses fvalue, not svalue. For a focus distance from 0.1 to 2000 a whole step would be
        // about 20, while here a distance of 10 is kept as about 0.495. Clamping in both
        // directions holds the position within 0 to 100. The range must not be empty, as its width
        // is the divisor.
        auto& slider = Record<pb::CameraVolumeSlider>(field, parameter.overrides);
        if (applying_)
            return parameter.Set(static_cast<float>(min + (max - min) * Clamp(slider.fvalue(), 0, 100) / 100));
        slider.set_fvalue(Clamp(static_cast<float>(100 * (parameter.Get() - min) / (max - min)), 0, 100));
    }

    /// The position is the value itself.
    void Direct(const char* field, Parameter<float>& parameter) {
        auto& slider = Record<pb::CameraVolumeSlider>(field, parameter.overrides);
        if (applying_) return parameter.Set(static_cast<float>(slider.svalue()));
        // The range from 0 to 100 maps a value onto itself, but the result is still a whole
        // number: 1.4 is reported as 1.
        slider.set_svalue(ToOneHundredInt(parameter.Get(), 0, 100));
    }

    /// Two sliders from 0 to 1, of which the first has the flag.
    void Point(const char* xField, const char* yField, Parameter<Vec2>& parameter) {
        auto& x = Record<pb::CameraVolumeSlider>(xField, parameter.overrides);
        // The second record needs a flag to exchange too. A report writes the same flag to both,
        // but when applying, the one from y lands in this local and is forgotten, so it cannot
        // overrule x. The y record must be present all the same.
        bool ignored = parameter.overrides;
        auto& y = Record<pb::CameraVolumeSlider>(yField, ignored);
        if (applying_) return parameter.Set({ToLerp(x.svalue(), 0, 1), ToLerp(y.svalue(), 0, 1)});
        x.set_svalue(ToOneHundredInt(parameter.Get().x, 0, 1));
        y.set_svalue(ToOneHundredInt(parameter.Get().y, 0, 1));
    }

    void Tint(const char* field, Parameter<Color>& parameter) {
        // Set runs in both directions. For a report, Exchange hands back the present colour, so
        // the parameter keeps its value.
        parameter.Set(Exchange(field, parameter.overrides, parameter.Get()));
    }

    void Wheel(const char* field, Parameter<Vec4>& parameter) {
        // The four numbers of a wheel travel as the channels of a colour, so wheels and tints
        // share one kind of record.
        parameter.Set(Exchange(field, parameter.overrides, ToColor(parameter.Get())).RGBA());
    }

    template <class Enum>
    void Choice(const char* field, Parameter<Enum>& parameter) {
        auto& choice = Record<pb::CameraVolumeDropdowm>(field, parameter.overrides);
        if (applying_) return parameter.Set(static_cast<Enum>(choice.sindex()));
        // The message holds the enumerator's own number, so renumbering the enum would change the
        // meaning of messages already stored.
        choice.set_sindex(static_cast<int>(parameter.Get()));
    }

private:
    // Field names are plain strings, so a misspelt one in a Pair compiles and shows itself only
    // here, as an error when that effect is exchanged.
    const FieldDescriptor& Field(const char* name) const {
        if (const FieldDescriptor* field = message_.GetDescriptor()->FindFieldByName(name)) return *field;
        throw Error("{} has no field {}", message_.GetTypeName(), name);
    }

    template <class T>
    T& Record(const char* name, bool& overrides) {
        const FieldDescriptor& field = Field(name);
        // Asked before MutableMessage, which creates a missing record and so would hide the gap:
        // an empty slider would then put the parameter at its minimum. When this throws, the
        // parameters paired earlier have already been changed.
        if (applying_ && !message_.GetReflection()->HasField(message_, &field)) {
            throw Error("{} is missing", field.full_name());
        }
        // The cast throws if the field holds another type of record than the calling method
        // expects.
        T& record = dynamic_cast<T&>(*message_.GetReflection()->MutableMessage(&message_, &field));
        // Applying takes the flag from the record, and reporting writes it there, so that both
        // sides agree from here on.
        if (applying_) overrides = record.ison();
        record.set_ison(overrides);
        return record;
    }

    /// The colour that the parameter is to have.
    Color Exchange(const char* field, bool& overrides, Color present) {
        auto& record = Record<pb::CameraVolumeColor>(field, overrides);
        if (!applying_) {
            *record.mutable_scolor() = ProtocalTools::Color32ToColor256(present);
            return present;
        }
        // The colour is a message inside the record and can be absent on its own, which would
        // otherwise read as a default colour.
        if (!record.has_scolor()) throw Error("{} has no colour", Field(field).full_name());
        return ProtocalTools::Color256ToColor(record.scolor());
    }

    Message& message_;
    bool applying_;
};

// ---- The pairs of each effect, in the order in which they are applied

void Pair(Records& records, ColorAdjustments& effect) {
    records.Slider("postExposure", effect.postExposure, -10, 10);
    records.Slider("contrast", effect.contrast, -100, 100);
    records.Slider("hueShift", effect.hueShift, -180, 180);
    records.Tint("colorFilter", effect.colorFilter);
    records.Slider("saturation", effect.saturation, -100, 100);
}

void Pair(Records& records, WhiteBalance& effect) {
    records.Slider("temperature", effect.temperature, -100, 100);
    records.Slider("tint", effect.tint, -100, 100);
}

void Pair(Records& records, DepthOfField& effect) {
    // The mode has no field in the message, so it is set along with the values that need it. A
    // report must not change the profile, hence the test.
    if (records.IsApplying()) effect.mode.Override(DepthOfField::Mode::Bokeh);
    records.FineSlider("focusDistance", effect.focusDistance, 0.1f, 2000);
    records.Slider("focalLength", effect.focalLength, 1, 300);
    records.Slider("aperture", effect.aperture, 1, 32);
    records.Slider("bladeCount", effect.bladeCount, 3, 9);
    records.Slider("bladeCurvature", effect.bladeCurvature, 0, 1);
    records.Slider("bladeRotation", effect.bladeRotation, -180, 180);
}

void Pair(Records& records, Vignette& effect) {
    records.Point("centerX", "centerY", effect.center);
    records.Slider("intensity", effect.intensity, 0, 1);
    records.Slider("smoothness", effect.smoothness, 0.01f, 1);
    records.Tint("color", effect.color);
    records.Flag("roundedIson", effect.rounded.overrides);
    // The message has a single flag for this parameter, so value and override are always applied
    // as the same thing: on, or not overridden.
    if (records.IsApplying()) effect.rounded.Set(effect.rounded.overrides);
}

void Pair(Records& records, FilmGrain& effect) { records.Slider("intensity", effect.intensity, 0, 1); }

void Pair(Records& records, Bloom& effect) {
    records.Slider("threshold", effect.threshold, 0, 2);
    records.Slider("intensity", effect.intensity, 0, 10);
    records.Slider("scatter", effect.scatter, 0, 1);
    records.Tint("tintColor", effect.tint);
    // Takes the whole-number overload: 5 of 16 is reported as 31, and 31 gives 4.96, which rounds
    // to 5 again.
    records.Slider("skipIterations", effect.skipIterations, 0, 16);
}

void Pair(Records& records, ChromaticAberration& effect) { records.Slider("intensity", effect.intensity, 0, 1); }

void Pair(Records& records, MotionBlur& effect) {
    records.Slider("intensity", effect.intensity, 0, 1);
    records.Choice("quality", effect.quality);
}

void Pair(Records& records, LensDistortion& effect) { records.Slider("intensity", effect.intensity, -1, 1); }

void Pair(Records& records, Tonemapping& effect) { records.Choice("mode", effect.mode); }

void Pair(Records& records, ColorLookup& effect) {
    // Without a texture iconName stays unset. Applying changes only the active flag of this
    // effect, because Text does not write to the profile.
    if (effect.texture.Get()) records.Text("iconName", effect.texture.Get()->name);
}

void Pair(Records& records, LiftGammaGain& effect) {
    records.Wheel("liftColor", effect.lift);
    records.Wheel("gammaColor", effect.gamma);
    records.Wheel("gainColor", effect.gain);
}

void Pair(Records& records, ShadowsMidtonesHighlights& effect) {
    records.Wheel("shadowsColor", effect.shadows);
    records.Wheel("midtonesColor", effect.midtones);
    records.Wheel("highlightsColor", effect.highlights);
}

void Pair(Records& records, ToonEnvironment& effect) {
    records.Tint("tintColor", effect.tintColor);
    records.Tint("addColor", effect.addColor);
}

void Pair(Records& records, ToonCharacter& effect) {
    records.Slider("charBaseColorMultiply", effect.baseColorMultiplier, 0, 10);
    records.Tint("charBaseColorTintColor", effect.baseColorTint);
    // Direct and Slider are not interchangeable: position 50 means 50 here, but 5 for the base
    // colour multiplier above, whose range ends at 10.
    records.Direct("charMulColorIntensity", effect.multiplyIntensity);
    records.Tint("charMulColor", effect.multiplyColor);
    records.Slider("charLerpColorUsage", effect.lerpUsage, 0, 1);
    records.Tint("charLerpColor", effect.lerpColor);
    records.Slider("charOcclusionUsage", effect.occlusionUsage, 0, 1);
    records.Direct("charIndirectLightMultiplier", effect.indirectLightMultiplier);
    records.Tint("charIndirectLightMinColor", effect.indirectLightMinColor);
    records.Direct("mainDirectionalLightIntensityMultiplier", effect.mainLightMultiplier);
    records.Tint("mainDirectionalLightIntensityColor", effect.mainLightColor);
    records.Direct("additionalLightIntensityMultiplier", effect.additionalLightMultiplier);
    records.Tint("additionalLightIntensityColor", effect.additionalLightColor);
    records.Direct("specularIntensityMultiplier", effect.specularMultiplier);
    records.Tint("specularTintColor", effect.specularTint);
    records.Direct("depthTextureRimLightAndShadowWidthMultiplier", effect.rimAndShadowWidthMultiplier);
    records.Slider("characterOverallShadowStrength", effect.shadowStrength, 0, 2);
    records.Tint("characterOverallShadowTintColor", effect.shadowTint);
    records.Direct("charRimLightMultiplier", effect.rimLightMultiplier);
    records.Tint("charRimLightTintColor", effect.rimLightTint);
    records.Direct("charOutlineWidthMultiplier", effect.outlineWidthMultiplier);
    records.Tint("charOutlineMulColor", effect.outlineColor);
}

void Pair(Records& records, ToonShadow& effect) {
    // The same field names occur in the message for ToonCharacter, but each is looked up in the
    // message at hand, so they do not clash.
    records.Slider("characterOverallShadowStrength", effect.strength, 0, 2);
    records.Tint("characterOverallShadowTintColor", effect.tint);
}

void Pair(Records& records, ToonScreenOutline& effect) {
    records.Slider("intensity", effect.intensity, 0, 1);
    records.Slider("intensityForCharacter", effect.characterIntensity, 0, 1);
    records.Slider("intensityForEnvironment", effect.environmentIntensity, 0, 1);
    records.Slider("widthMultiplier", effect.width, 0, 10);
    records.Slider("widthMultiplierForCharacter", effect.characterWidth, 0, 10);
    records.Slider("widthMultiplierForEnvironment", effect.environmentWidth, 0, 10);
    records.Tint("outlineTintColor", effect.tint);
    records.Tint("outlineTintColorForChar", effect.characterTint);
    records.Tint("outlineTintColorForEnvi", effect.environmentTint);
}

void Pair(Records& records, ToonAnimeLight& effect) {
    records.Slider("intensity", effect.intensity, 0, 1);
    records.Slider("topLightEffectDrawHeight", effect.topHeight, 0, 1);
    records.Direct("topLightEffectIntensity", effect.topIntensity);
    records.Slider("topLightDesaturate", effect.topDesaturation, 0, 1);
    records.Tint("topLightTintColor", effect.topTint);
    records.Slider("bottomDarkenEffectDrawHeight", effect.bottomHeight, 0, 1);
    records.Direct("bottomDarkenEffectIntensity", effect.bottomIntensity);
}

// ---- The kinds

struct Kind {
    MsgType mType;
    // Gives a new, empty message with each call, owned by the caller.
    std::unique_ptr<Message> (*newMessage)();
    void (*exchange)(Records& records, VolumeProfile& profile);
};

// Turns a pair of types into table functions. The lambdas capture nothing, so they convert to
// plain pointers and the table can be constexpr. The Pair is chosen by the type of the effect,
// which means that a new effect needs a Pair overload as well as a row.
template <class EffectMessage, class Effect>
constexpr Kind KindOf(MsgType mType) {
    return {mType, []() -> std::unique_ptr<Message> { return std::make_unique<EffectMessage>(); },
            [](Records& records, VolumeProfile& profile) {
                Effect& effect = GetVolumeComponet<Effect>(profile);
                // The switch of the whole effect, not to be confused with the isOn inside each
                // record, which is the override flag of one parameter.
                records.Flag("isOn", effect.active);
                Pair(records, effect);
            }};
}

using Edit = pb::EditCameraPostEffects;

// The message type of a row is what SetVolumeData unpacks into, so it must match what is sent
// under that MsgType. GetVolumeData also casts the message of the lens row without a check, which
// holds only while that row creates a pb::CameraLensDistortion.
constexpr Kind efNameDic[] = {
    KindOf<pb::CameraColorAdjustments, ColorAdjustments>(Edit::CameraColorAdjustments),
    KindOf<pb::CameraWhiteBalance, WhiteBalance>(Edit::CameraWhiteBalance),
    KindOf<pb::CameraDepthOfField, DepthOfField>(Edit::CameraDepthOfField),
    KindOf<pb::CameraVignette, Vignette>(Edit::CameraVignette),
    KindOf<pb::CameraFilmGrain, FilmGrain>(Edit::CameraFilmGrain),
    KindOf<pb::CameraBloom, Bloom>(Edit::CameraBloom),
    KindOf<pb::CameraChromaticAberration, ChromaticAberration>(Edit::CameraChromaticAberration),
    KindOf<pb::CameraMotionBlur, MotionBlur>(Edit::CameraMotionBlur),
    KindOf<pb::CameraLensDistortion, LensDistortion>(Edit::CameraLensDistortion),
    KindOf<pb::CameraTonemapping, Tonemapping>(Edit::CameraTonemapping),
    KindOf<pb::CameraColorLookup, ColorLookup>(Edit::CameraColorLookup),
    KindOf<pb::CameraLiftGammaGain, LiftGammaGain>(Edit::CameraLiftGammaGain),
    KindOf<pb::CameraShadowsMidtonesHighlights, ShadowsMidtonesHighlights>(Edit::CameraShadowsMidtonesHighlights),
    KindOf<pb::CameraNTEnvironmentControlVolume, ToonEnvironment>(Edit::CameraNTEnvironmentControlVolume),
    KindOf<pb::CameraNTCharRenderingControlVolume, ToonCharacter>(Edit::CameraNTCharRenderingControlVolume),
    KindOf<pb::CameraNTShadowControlVolume, ToonShadow>(Edit::CameraNTShadowControlVolume),
    KindOf<pb::CameraNTScreenSpaceOutlineControlVolume, ToonScreenOutline>(
        Edit::CameraNTScreenSpaceOutlineControlVolume),
    KindOf<pb::CameraNTAnimePostProcessVolume, ToonAnimeLight>(Edit::CameraNTAnimePostProcessVolume),
};

// Null for a type that has no row; GetVolumeData then returns nothing and SetVolumeData changes
// nothing.
const Kind* FindKind(MsgType mType) {
    const auto kind = std::ranges::find(efNameDic, mType, &Kind::mType);
    return kind == std::end(efNameDic) ? nullptr : kind;
}

// ---- The lens, whose type decides about two effects

void SetFisheyeMask(Vignette& vignette) {
    // Fixed values that replace whatever the vignette had. The former ones are not kept, so a
    // later change of lens does not bring them back.
    vignette.center.Override({0.5f, 0.5f});
    vignette.intensity.Override(0.8f);
    vignette.smoothness.Override(0.216f);
    vignette.color.Override(kBlack);
    vignette.rounded.overrides = false;
}

// Takes the message by value because Records needs one it may modify.
void ApplyLens(pb::CameraLensDistortion lens, VolumeProfile& profile) {
    auto& distortion = GetVolumeComponet<LensDistortion>(profile);
    auto& vignette = GetVolumeComponet<Vignette>(profile);
    // An unknown lens type leaves the switches and values of both effects as they were.
    if (!pb::CameraLensDistortion::LensType_IsValid(lens.ltype())) return;

    const bool isFisheye = lens.ltype() == pb::CameraLensDistortion::Fish;
    // The type alone decides whether distortion is active; the isOn of the message is not
    // consulted. For the other types the intensity in the message is not applied either.
    distortion.active = isFisheye || lens.ltype() == pb::CameraLensDistortion::WaiAngle;
    if (distortion.active) {
        Records records(lens, Records::Direction::Apply);
        Pair(records, distortion);
        distortion.scale.Override(1.2f);
    }
    // Any valid type but Fish switches the vignette off, even one that was applied as an effect of
    // its own. Where both are applied, the later call therefore wins.
    vignette.active = isFisheye;
    if (isFisheye) SetFisheyeMask(vignette);
}

void ReportLensOf(pb::CameraNode& cameraNode, pb::CameraLensDistortion& lens) {
    lens.set_ltype(static_cast<pb::CameraLensDistortion::LensType>(cameraNode.lens()));
    // Replaces the position that Pair has just reported from the profile, but keeps the override
    // flag in the record. LensShot may add missing shots to the camera node, so even a report can
    // change the node.
    lens.mutable_intensity()->set_svalue(ToInt(LensShot(cameraNode, cameraNode.lens()).intensity()));
}

}  // namespace

std::optional<Any> GetVolumeData(VolumeProfile& profile, MsgType mType, pb::CameraNode* cameraNode) {
    const Kind* const kind = FindKind(mType);
    if (!kind) return std::nullopt;

    const std::unique_ptr<Message> message = kind->newMessage();
    Records records(*message, Records::Direction::Report);
    kind->exchange(records, profile);
    // Comes after the exchange, which would otherwise overwrite the intensity from the shot.
    // Without a camera node the intensity of the profile stands.
    if (cameraNode && mType == Edit::CameraLensDistortion) {
        ReportLensOf(*cameraNode, static_cast<pb::CameraLensDistortion&>(*message));
    }
    return ProtocalTools::Pack(*message);
}

void SetVolumeData(VolumeProfile& profile, MsgType mType, const Any& data) {
    // Must branch off before the table, whose lens row would set active from isOn and leave the
    // vignette alone.
    if (mType == Edit::CameraLensDistortion) return ApplyLens(Unpack<pb::CameraLensDistortion>(data), profile);
    const Kind* const kind = FindKind(mType);
    if (!kind) return;

    const std::unique_ptr<Message> message = kind->newMessage();
    UnpackInto(data, *message);
    Records records(*message, Records::Direction::Apply);
    kind->exchange(records, profile);
}

// Fills in a shot for each lens type that lacks one, with the camera's present area and the type's
// default intensity. Shots that exist are left alone, so the user's values survive. The reference
// points into the node, so changes made through it are kept there.
pb::CameraShot& LensShot(pb::CameraNode& cameraNode, int lens) {
    constexpr float kIntensities[] = {50, 25, 93, 50};  // By lens type; 50 is no distortion.
    auto& shots = *cameraNode.mutable_shot();
    for (int type = 0; type < std::ssize(kIntensities); ++type) {
        if (MapFind(shots, type)) continue;
        pb::CameraShot& shot = *MapSet(shots, type, {}).mutable_value();
        shot.set_area(cameraNode.area());
        shot.set_intensity(kIntensities[type]);
        shot.set_ison(true);
    }
    // A lens number without a shot falls back to the shot of Standard.
    auto* const entry = MapFind(shots, lens);
    return *(entry ? entry : MapFind(shots, pb::CameraNode::Standard))->mutable_value();
}

}  // namespace Kuvo3::CameraPostTools
