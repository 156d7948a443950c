/*
 * Answers render and volume events by changing overrides of the volume that the shared render
 * model holds. Nothing is cached here: each handler asks the model for the volume and the override
 * again, and changes nothing when there is no volume. The focus point, vignette and bloom keys are
 * also bound by `PostProcessManager`, so when both are bound one such event runs a handler in
 * each, and a change to one side should be checked against the other.
 */
#include "ui/managers/render_manager.h"

#include "common/models/editor_models.h"
#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/tween.h"
#include "render/layers/layer_com.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void RenderManager::Init() { BaseManager::Init(); }

void RenderManager::BindEvent() {
    BaseManager::BindEvent();
    using namespace EventManager;
    AddEventListener(RENDER_EVENT::SWITCH_VOLUME, this, &RenderManager::OnSwitchVolume);
    AddEventListener(VOLUME_EVENT::SET_DOF_POINT, this, &RenderManager::OnDof);
    AddEventListener(VOLUME_EVENT::SET_VIG, this, &RenderManager::SetVig);
    AddEventListener(VOLUME_EVENT::SET_BLOOM, this, &RenderManager::SetBloom);
}

void RenderManager::OnSwitchVolume(RENDER_TYPE type, bool isOn) {
    RenderModel& model = RenderModel::Instance();
    // Has to come before the switch, because the overrides are returned as references and leave no
    // null to test afterwards.
    if (!model.GetVolume()) return;
    switch (type) {
        case RENDER_TYPE::DOF: model.GetVolumeComponet<DepthOfField>().active = isOn; return;
        case RENDER_TYPE::VIG: model.GetVolumeComponet<Vignette>().active = isOn; return;
        case RENDER_TYPE::LGG: model.GetVolumeComponet<LiftGammaGain>().active = isOn; return;
        case RENDER_TYPE::CAB: model.GetVolumeComponet<ChromaticAberration>().active = isOn; return;
        case RENDER_TYPE::MOTION: model.GetVolumeComponet<MotionBlur>().active = isOn; return;
        // Has a case of its own so that it changes nothing; without it this kind would reach the
        // default below and switch bloom.
        case RENDER_TYPE::HALO: return;
        case RENDER_TYPE::COLOR_ADJUST: model.GetVolumeComponet<ColorAdjustments>().active = isOn; return;
        case RENDER_TYPE::TONE: model.GetVolumeComponet<Tonemapping>().active = isOn; return;
        case RENDER_TYPE::WHITE_BALANCE: model.GetVolumeComponet<WhiteBalance>().active = isOn; return;
        // The panel's toggles are numbered by their objects' names; any other number means bloom.
        case RENDER_TYPE::BLOOM:
        default: model.GetVolumeComponet<Bloom>().active = isOn; return;
    }
}

void RenderManager::OnDof(const Vec3& point) {
    LogTools::Log("设置 2dof");
    // Without a volume there is no focus to set: like the switches and the other sliders, this changes nothing.
    if (!RenderModel::Instance().GetVolume()) return;
    const Ref<Camera> camera = LayerCom::Get()->mainCamera();
    // A missing camera is an error here, while `PostProcessManager::OnDof` returns quietly. The
    // volume is tested first, so a scene without one never gets as far as this throw.
    if (!camera) throw Error("The view has no main camera to focus from");
    const float distance = Distance(camera->GetTransform().Position(), point);
    RenderModel& model = RenderModel::Instance();
    DepthOfField& dof = model.GetVolumeComponet<DepthOfField>();
    // The tween outlives this call, so the setter holds a pointer to the override. Capturing `dof`
    // by value would move the focus of a copy.
    DepthOfField* target = &dof;
    TweenFloat(model.GetVolume()->profile, dof.focusDistance.Get(), distance,
               [target](float value) { target->focusDistance.Set(value); }, {.seconds = 0.3f});
}

void RenderManager::SetVig(float value, int type) {
    // The number is checked before the override is fetched, so a type other than 0 or 1 never
    // reaches the choice below, which would take it for smoothness.
    if ((type != 0 && type != 1) || !RenderModel::Instance().GetVolume()) return;
    Vignette& vignette = RenderModel::Instance().GetVolumeComponet<Vignette>();
    (type == 0 ? vignette.intensity : vignette.smoothness).Set(value);
}

void RenderManager::SetBloom(float value, int type) {
    // Types 0 to 2 pass and anything else, such as -1 or 3, is ignored before the model is asked
    // for the bloom override.
    if (type < 0 || type > 2 || !RenderModel::Instance().GetVolume()) return;
    Bloom& bloom = RenderModel::Instance().GetVolumeComponet<Bloom>();
    if (type == 0) bloom.intensity.Set(value);
    if (type == 1) bloom.threshold.Set(value);
    if (type == 2) bloom.scatter.Set(value);
}

}  // namespace KuvoLab
