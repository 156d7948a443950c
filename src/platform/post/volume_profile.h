#pragma once

#include <optional>
#include <tuple>

#include "platform/post/effects.h"
#include "platform/post/toon_controls.h"

namespace platform {

class Fields;

/// At most one override of each effect. A copy is independent. Changes show at once, without `MarkChanged`.
class VolumeProfile final : public Resource {
public:
    /// Null when the profile has none. The override stays where it is for as long as the profile lives.
    template <std::derived_from<VolumeOverride> T>
    T* Find() {
        return Slot<T>() ? &*Slot<T>() : nullptr;
    }
    template <std::derived_from<VolumeOverride> T>
    const T* Find() const {
        return const_cast<VolumeProfile*>(this)->Find<T>();
    }

    /// The override of that effect. One that is missing is added: active, with no parameter overriding.
    template <std::derived_from<VolumeOverride> T>
    T& GetOrAdd() {
        return Slot<T>() ? *Slot<T>() : Slot<T>().emplace();
    }

    /// The override of that effect, or else one with the initial values.
    template <std::derived_from<VolumeOverride> T>
    const T& GetOrInitial() const {
        static const T kInitial;
        return Find<T>() ? *Find<T>() : kInitial;
    }

    /// Takes over each overriding parameter of each active override of `above`.
    void Overlay(const VolumeProfile& above);

    void Clear() { slots_ = {}; }

    /// Differs whenever a flag, a value or the content of a texture does.
    uint64_t Fingerprint() const;

    /// One record per override, such as `"Bloom": {"active": true, "intensity": {"overrides": true, "value": 2}}`.
    /// A flag that is left out counts as set.
    void Describe(Fields& fields);

private:
    template <class... Effects>
    using Slots = std::tuple<std::optional<Effects>...>;

    template <class T>
    std::optional<T>& Slot() {
        return std::get<std::optional<T>>(slots_);
    }

    Slots<ColorAdjustments, WhiteBalance, DepthOfField, Vignette, FilmGrain, Bloom, ChromaticAberration, MotionBlur,
          LensDistortion, Tonemapping, ColorLookup, LiftGammaGain, ShadowsMidtonesHighlights, ToonEnvironment,
          ToonCharacter, ToonShadow, ToonScreenOutline, ToonAnimeLight>
        slots_;
};

}  // namespace platform
