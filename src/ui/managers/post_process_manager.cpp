/*
 * Carries slider values and switches from volume events to the effect overrides of the first
 * running volume. Each handler first makes sure that the cached override pointers still belong to
 * the volume's current profile, then writes to its override if the profile has one. The pointers
 * are raw and point into the profile, so they must be replaced together with the held profile and
 * never used without that check.
 */
#include "ui/managers/post_process_manager.h"

#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/tween.h"
#include "ui/editor_keys.h"

namespace KuvoLab {
namespace {

/// The band of the tone grading that a slider's number names; none for another number.
Parameter<Vec4>* ToneBand(ShadowsMidtonesHighlights* smh, int type) {
    // A missing override and an unknown band number both come back as null, so callers need one
    // test for the two cases.
    if (!smh) return nullptr;
    switch (type) {
        case 0: return &smh->shadows;
        case 1: return &smh->midtones;
        case 2: return &smh->highlights;
        default: return nullptr;
    }
}

}  // namespace

void PostProcessManager::Init() {
    BaseManager::Init();
    TakeOverrides();
}

// Must run before a handler touches an override pointer. While no volume is held the test fails,
// so the lookup is repeated on every event until a volume is running.
void PostProcessManager::Follow() {
    // A scene load makes a new global volume, and a filter gives the volume another profile.
    if (volume && volume->profile == profile_) return;
    TakeOverrides();
}

void PostProcessManager::TakeOverrides() {
    // Cleared before anything else, because the return for a missing profile below would otherwise
    // leave pointers into the profile that is about to be released.
    dof = nullptr, grain = nullptr, ca = nullptr, vig = nullptr, bloom = nullptr, colorAdjust = nullptr, smh = nullptr;
    const std::vector<Ref<Volume>>& running = Volume::Running();
    volume = running.empty() ? Ref<Volume>() : running.front();
    profile_ = volume ? volume->profile : nullptr;
    if (!profile_) return;
    dof = profile_->Find<DepthOfField>();
    grain = profile_->Find<FilmGrain>();
    ca = profile_->Find<ChromaticAberration>();
    vig = profile_->Find<Vignette>();
    bloom = profile_->Find<Bloom>();
    colorAdjust = profile_->Find<ColorAdjustments>();
    smh = profile_->Find<ShadowsMidtonesHighlights>();
}

// `SwitchVolume` has no listener here; it is public and is called directly.
void PostProcessManager::BindEvent() {
    BaseManager::BindEvent();
    using namespace EventManager;
    AddEventListener(VOLUME_EVENT::SET_DOF_POINT, this, &PostProcessManager::OnDof);
    AddEventListener(VOLUME_EVENT::SET_GRAIN, this, &PostProcessManager::SetGrain);
    AddEventListener(VOLUME_EVENT::SET_CHROMATIC, this, &PostProcessManager::SetCA);
    AddEventListener(VOLUME_EVENT::SET_VIG, this, &PostProcessManager::SetVig);
    AddEventListener(VOLUME_EVENT::SET_BLOOM, this, &PostProcessManager::SetBloom);
    AddEventListener(VOLUME_EVENT::SET_COLOR_ADJUST, this, &PostProcessManager::SetColorAdjust);
    AddEventListener(VOLUME_EVENT::SET_DOF, this, &PostProcessManager::SetDOF);
    AddEventListener(VOLUME_EVENT::SET_COLOR_TONE, this, &PostProcessManager::SetColorTone);
    AddEventListener(VOLUME_EVENT::SET_COLOR_TONE_TOGGLE, this, &PostProcessManager::SwitchColorTone);
    AddEventListener(VOLUME_EVENT::SET_COLOR_TONE_ALPHA, this, &PostProcessManager::SwitchColorToneAlpha);
}

void PostProcessManager::OnDof(const Vec3& point) {
    Follow();
    LogTools::Log("设置dof");
    const Ref<Camera> camera = Camera::Main();
    if (!dof || !camera) return;
    const float distance = Distance(camera->GetTransform().Position(), point);
    // The setter captures the override itself, not the member, so a tween under way keeps to the
    // override it began with even if `Follow` replaces `dof` meanwhile.
    DepthOfField* target = dof;
    // Starts from the present focus distance, so a second point chosen during a tween carries on
    // from where the focus stands. A camera at (0, 0, 0) and a point at (0, 3, 4) give a target of
    // 5.
    TweenFloat(profile_, target->focusDistance.Get(), distance,
               [target](float value) { target->focusDistance.Set(value); }, {.seconds = 0.3f});
}

void PostProcessManager::SetGrain(float value) {
    Follow();
    if (grain) grain->intensity.Set(value);
}

void PostProcessManager::SetCA(float value) {
    Follow();
    if (ca) ca->intensity.Set(value);
}

void PostProcessManager::SetVig(float value, int type) {
    Follow();
    if (!vig) return;
    if (type == 0) vig->intensity.Set(value);
    if (type == 1) vig->smoothness.Set(value);
}

void PostProcessManager::SetBloom(float value, int type) {
    Follow();
    if (!bloom) return;
    if (type == 0) bloom->intensity.Set(value);
    if (type == 1) bloom->threshold.Set(value);
    if (type == 2) bloom->scatter.Set(value);
}

void PostProcessManager::SetColorAdjust(float value, int type) {
    Follow();
    if (!colorAdjust) return;
    // The sliders run from 0 to 100; contrast and saturation are centred on 50.
    if (type == 0) colorAdjust->postExposure.Set(value);
    // Maps 0 to -100, 50 to 0, 75 to 50 and 100 to 100, so the middle of the slider leaves the
    // picture unchanged.
    if (type == 1) colorAdjust->contrast.Set((value - 50) * 2);
    if (type == 2) colorAdjust->saturation.Set((value - 50) * 2);
}

void PostProcessManager::SetDOF(float value, int type) {
    Follow();
    if (!dof) return;
    switch (type) {
        case 0: return dof->focalLength.Set(value);
        case 1: return dof->aperture.Set(value);
        case 2: return dof->bladeCount.Set(ToInt(value));
        case 3: return dof->bladeCurvature.Set(value);
        // The slider's middle means no rotation: 0 gives -180, 180 gives 0 and 270 gives 90.
        case 4: return dof->bladeRotation.Set(value - 180);
        default: return;
    }
}

void PostProcessManager::SetColorTone(const Vec3& color, int type) {
    Follow();
    // The band is one four-part value, so its w part is read back and written again; otherwise a
    // colour change would reset what `SwitchColorToneAlpha` has set.
    if (Parameter<Vec4>* band = ToneBand(smh, type)) band->Set({color.x, color.y, color.z, band->Get().w});
}

void PostProcessManager::SwitchColorTone(bool isOn, int type) {
    Follow();
    // Turns a single band on or off and keeps its value, whereas `SwitchVolume` with `COLORTONE`
    // switches the whole override with its three bands.
    if (Parameter<Vec4>* band = ToneBand(smh, type)) band->overrides = isOn;
}

void PostProcessManager::SwitchColorToneAlpha(float value, int type) {
    Follow();
    // The reverse of `SetColorTone`: the colour is kept and just w changes.
    if (Parameter<Vec4>* band = ToneBand(smh, type)) band->Set({band->Get().x, band->Get().y, band->Get().z, value});
}

void PostProcessManager::SwitchVolume(VOLUME_TYPE type, bool isOpen) {
    Follow();
    VolumeOverride* target = nullptr;
    switch (type) {
        case VOLUME_TYPE::DOF: target = dof; break;
        case VOLUME_TYPE::GRAIN: target = grain; break;
        case VOLUME_TYPE::CHROMATINC: target = ca; break;
        case VOLUME_TYPE::VIGNTTE: target = vig; break;
        case VOLUME_TYPE::BLOOM: target = bloom; break;
        case VOLUME_TYPE::COLOR_ADJUST: target = colorAdjust; break;
        case VOLUME_TYPE::COLORTONE: target = smh; break;
    }
    // Only the flag changes, so an effect that is switched on again returns with the values its
    // sliders last gave it.
    if (target) target->active = isOpen;
}

}  // namespace KuvoLab
