#pragma once

#include "common/models/base_manager.h"
#include "core/events/render_events.h"
#include "ui/editor_keys.h"

namespace platform {
class Volume;
class VolumeProfile;
struct DepthOfField;
struct FilmGrain;
struct ChromaticAberration;
struct Vignette;
struct Bloom;
struct ColorAdjustments;
struct ShadowsMidtonesHighlights;
}  // namespace platform

namespace KuvoLab {

/// Puts the model view's post-effect sliders onto the scene's global volume: depth of field, film grain, chromatic
/// aberration, vignette, bloom, colour adjustments and the three tone bands. The volume and its overrides are taken by
/// `Init`, and again when the volume has gone with its scene or has been given another profile; an effect that the
/// profile lacks is left alone by its sliders. Each value is kept within its parameter's own range.
class PostProcessManager final : public BaseManager {
public:
    void Init() override;
    void BindEvent() override;

    /// Switches the override of that kind on or off; a kind without an override changes nothing.
    void SwitchVolume(VOLUME_TYPE type, bool isOpen);

    Ref<Volume> volume;  ///< The first running volume when the overrides were taken.
    DepthOfField* dof = nullptr;
    FilmGrain* grain = nullptr;
    ChromaticAberration* ca = nullptr;
    Vignette* vig = nullptr;
    Bloom* bloom = nullptr;
    ColorAdjustments* colorAdjust = nullptr;
    ShadowsMidtonesHighlights* smh = nullptr;

private:
    void OnDof(const Vec3& point);
    void SetGrain(float value);
    void SetCA(float value);
    void SetVig(float value, int type);
    void SetBloom(float value, int type);
    void SetColorAdjust(float value, int type);
    void SetDOF(float value, int type);
    void SetColorTone(const Vec3& color, int type);
    void SwitchColorTone(bool isOn, int type);
    void SwitchColorToneAlpha(float value, int type);

    void Follow();
    void TakeOverrides();

    Shared<VolumeProfile> profile_;  ///< Keeps the overrides alive should the volume be given another profile.
};

}  // namespace KuvoLab
