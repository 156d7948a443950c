/*
 * Blends, fingerprints and serializes a profile's effects without code for any single one. The
 * profile keeps a tuple of optional effects; each operation walks the tuple, and then the
 * parameters of each effect through the descriptions below. Loading and saving go through small
 * adapters that refer to the slot or parameter in place, so that values read are written straight
 * into the profile.
 */
#include "platform/post/volume_profile.h"

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/tuple.hpp>

#include "platform/base/hasher.h"
#include "platform/base/type_name.h"
#include "platform/scene/fields.h"

namespace platform {

// A parameter missing from its effect's list still compiles, but is neither blended, fingerprinted
// nor stored. The names listed are also the keys under which parameters are stored, so renaming a
// member changes the stored form.
BOOST_DESCRIBE_STRUCT(ColorAdjustments, (), (postExposure, contrast, hueShift, colorFilter, saturation))
BOOST_DESCRIBE_STRUCT(WhiteBalance, (), (temperature, tint))
BOOST_DESCRIBE_STRUCT(DepthOfField, (),
                      (mode, focusDistance, focalLength, aperture, bladeCount, bladeCurvature, bladeRotation))
BOOST_DESCRIBE_STRUCT(Vignette, (), (center, intensity, smoothness, color, rounded))
BOOST_DESCRIBE_STRUCT(FilmGrain, (), (intensity))
BOOST_DESCRIBE_STRUCT(Bloom, (), (threshold, intensity, scatter, tint, skipIterations))
BOOST_DESCRIBE_STRUCT(ChromaticAberration, (), (intensity))
BOOST_DESCRIBE_STRUCT(MotionBlur, (), (intensity, quality))
BOOST_DESCRIBE_STRUCT(LensDistortion, (), (intensity, scale))
BOOST_DESCRIBE_STRUCT(Tonemapping, (), (mode))
BOOST_DESCRIBE_STRUCT(ColorLookup, (), (texture, contribution))
BOOST_DESCRIBE_STRUCT(LiftGammaGain, (), (lift, gamma, gain))
BOOST_DESCRIBE_STRUCT(ShadowsMidtonesHighlights, (), (shadows, midtones, highlights))
BOOST_DESCRIBE_STRUCT(ToonEnvironment, (), (tintColor, addColor))
BOOST_DESCRIBE_STRUCT(ToonCharacter, (),
                      (baseColorMultiplier, baseColorTint, multiplyIntensity, multiplyColor, lerpUsage, lerpColor,
                       occlusionUsage, indirectLightMultiplier, indirectLightMinColor, mainLightMultiplier,
                       mainLightColor, additionalLightMultiplier, additionalLightColor, specularMultiplier,
                       specularTint, rimAndShadowWidthMultiplier, shadowStrength, shadowTint, rimLightMultiplier,
                       rimLightTint, outlineWidthMultiplier, outlineColor))
BOOST_DESCRIBE_STRUCT(ToonShadow, (), (strength, tint))
BOOST_DESCRIBE_STRUCT(ToonScreenOutline, (),
                      (intensity, characterIntensity, environmentIntensity, width, characterWidth, environmentWidth,
                       tint, characterTint, environmentTint))
BOOST_DESCRIBE_STRUCT(ToonAnimeLight, (),
                      (intensity, topHeight, topIntensity, topDesaturation, topTint, bottomHeight, bottomIntensity))

namespace {

using boost::mp11::tuple_for_each;

/// Calls `visit` with the `name` and the member `pointer` of each parameter of the effect.
template <class Effect, class Visit>
void ForEachParameter(const Effect&, Visit visit) {
    // Inherited members are not visited, so `active` has to be handled separately wherever it
    // matters.
    boost::mp11::mp_for_each<boost::describe::describe_members<Effect, boost::describe::mod_public>>(visit);
}

template <class T>
void Hash(Hasher& hasher, const Parameter<T>& parameter) {
    hasher.Add(parameter.overrides, parameter.Get());
}
// Preferred to the template above for textures: it adds the texture's version, or 0 when there is
// none.
void Hash(Hasher& hasher, const Parameter<Shared<Texture>>& parameter) {
    hasher.Add(parameter.overrides, parameter.Get() ? parameter.Get()->Version() : 0);
}

template <class T>
struct StoredParameter {
    Parameter<T>& parameter;

    void Describe(Fields& fields) {
        // Loading starts from true, which stands unless the next line reads something else.
        if (fields.IsLoading()) parameter.overrides = true;
        fields("overrides", parameter.overrides);
        T value = parameter.Get();
        fields("value", value);
        // Goes through `Set` so that a loaded number is clamped: a `ToonShadow` strength of 3
        // becomes 2, the top of its range.
        parameter.Set(value);
    }
};
template <class T>
StoredParameter(Parameter<T>&) -> StoredParameter<T>;

template <class Effect>
struct StoredEffect {
    std::optional<Effect>& slot;

    void Describe(Fields& fields) {
        // The slot can be empty only while loading, since `VolumeProfile::Describe` skips empty
        // slots otherwise. A new effect starts with its initial values.
        Effect& effect = slot ? *slot : slot.emplace();
        fields("active", effect.active);
        ForEachParameter(effect, [&](auto member) {
            StoredParameter stored{effect.*member.pointer};
            fields(member.name, stored);
        });
    }
};

}  // namespace

void VolumeProfile::Overlay(const VolumeProfile& above) {
    tuple_for_each(above.slots_, [&]<class Effect>(const std::optional<Effect>& source) {
        // An inactive effect is passed over before `GetOrAdd`, so it neither adds a slot nor hides
        // what lies below.
        if (!source || !source->active) return;
        Effect& target = GetOrAdd<Effect>();
        ForEachParameter(target, [&](auto member) {
            // Works per parameter: if the lower profile overrides bloom's threshold and intensity
            // and the upper one only intensity, the result has the lower threshold and the upper
            // intensity. The whole parameter is copied, so `overrides` is set in the result too.
            if (((*source).*member.pointer).overrides) target.*member.pointer = (*source).*member.pointer;
        });
    });
}

uint64_t VolumeProfile::Fingerprint() const {
    Hasher hasher;
    tuple_for_each(slots_, [&](const auto& effect) {
        // Presence is added first, so that a missing effect differs from one that is there with
        // its initial settings.
        hasher.Add(effect.has_value());
        if (!effect) return;
        hasher.Add(effect->active);
        ForEachParameter(*effect, [&](auto member) { Hash(hasher, (*effect).*member.pointer); });
    });
    return hasher.Value();
}

void VolumeProfile::Describe(Fields& fields) {
    tuple_for_each(slots_, [&]<class Effect>(std::optional<Effect>& slot) {
        // Saving writes only the effects that the profile has, while loading has to offer every
        // kind, as an empty slot may be filled.
        if (!slot && !fields.IsLoading()) return;
        StoredEffect<Effect> stored{slot};
        fields(TypeName<Effect>(), stored);
    });
}

}  // namespace platform
