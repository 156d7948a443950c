/*
 * Connects the render settings controls to the sky material and to the post effects of the scene's
 * volume. OnCreate finds the controls by name and wires their handlers, and OnShow then loads the
 * sky's present values into the sliders. Slider changes go straight to the sky material, followed
 * by a lighting refresh, while effect switches only post an event and leave the volume itself to
 * its listeners. In the other direction, CheckVolumeStatus copies the volume's state into the
 * switches. Both loading paths set controls silently, so that showing a value does not count as
 * the user changing it.
 */
#include "ui/panels/objects/volume_panel.h"

#include <cmath>

#include "common/models/editor_models.h"
#include "common/utils/ui_metrics.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/graphics/material.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/environment.h"
#include "render/layers/layer_com.h"
#include "ui/editor_keys.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

namespace {

// The order is free here, since CheckVolumeStatus looks each switch up by type.
constexpr RENDER_TYPE kEffects[] = {
    RENDER_TYPE::DOF,    RENDER_TYPE::VIG,  RENDER_TYPE::LGG,          RENDER_TYPE::BLOOM, RENDER_TYPE::CAB,
    RENDER_TYPE::MOTION, RENDER_TYPE::HALO, RENDER_TYPE::COLOR_ADJUST, RENDER_TYPE::TONE,  RENDER_TYPE::WHITE_BALANCE};

/// Whether the scene's volume has that effect switched on; a missing one is added, switched off.
bool IsActive(RENDER_TYPE type) {
    RenderModel& model = RenderModel::Instance();
    // The component's class is a template argument and must be known at compile time, so each type
    // needs its own case.
    switch (type) {
        case RENDER_TYPE::DOF: return model.GetVolumeComponet<DepthOfField>().active;
        case RENDER_TYPE::VIG: return model.GetVolumeComponet<Vignette>().active;
        case RENDER_TYPE::LGG: return model.GetVolumeComponet<LiftGammaGain>().active;
        case RENDER_TYPE::BLOOM: return model.GetVolumeComponet<Bloom>().active;
        case RENDER_TYPE::CAB: return model.GetVolumeComponet<ChromaticAberration>().active;
        case RENDER_TYPE::MOTION: return model.GetVolumeComponet<MotionBlur>().active;
        case RENDER_TYPE::COLOR_ADJUST: return model.GetVolumeComponet<ColorAdjustments>().active;
        case RENDER_TYPE::TONE: return model.GetVolumeComponet<Tonemapping>().active;
        case RENDER_TYPE::WHITE_BALANCE: return model.GetVolumeComponet<WhiteBalance>().active;
        // No volume component is queried for this type, so it reports false.
        case RENDER_TYPE::HALO: break;
    }
    return false;
}

// Fetched anew at each use, so a sky replaced meanwhile is picked up. It can be null, which the
// callers test.
Shared<Material> Sky() { return Environment::Get().sky; }

}  // namespace

void VolumePanel::OnCreate() {
    Bind(styleBtn, "styleBtn");
    Bind(matBtn, "matBtn");
    Bind(filterBtn, "filterBtn");
    Bind(renderBtn, "renderBtn");
    Bind(effectTog, "effectTog");
    Bind(slider1, "slider1/slider");
    Bind(slider2, "slider2/slider");
    if (const Ref<Transform> effects = FindChild("effects")) {
        for (const Ref<Transform>& child : effects->Children()) {
            // The name carries the effect's type: a child called "3" becomes the switch of the
            // RENDER_TYPE with value 3. Children without a number or a Toggle are passed over.
            const std::optional<int> type = platform::TryParse<int>(child->GetObject().name);
            const Ref<Toggle> toggle = child->GetObject().GetComponent<Toggle>();
            if (!type || !toggle) continue;
            toggleDict[static_cast<RENDER_TYPE>(*type)] = toggle;
            // The reported bool is dropped because OnToggleVolume reads the state from the toggle
            // itself.
            toggle->changed.Add([view = Ref<VolumePanel>(this), toggle](bool) { view->OnToggleVolume(toggle); });
        }
    }
    if (slider1) slider1->changed.Add([view = Ref<VolumePanel>(this)](float value) { view->OnSliderSky(value); });
    if (slider2) slider2->changed.Add([view = Ref<VolumePanel>(this)](float value) { view->OnSliderSkyRotate(value); });
    // Captures nothing, hence the panel as a parameter. A button missing from the template is
    // skipped.
    const auto bind = [](const Ref<Button>& button, VolumePanel* panel, void (VolumePanel::*handler)()) {
        if (button) button->clicked.Add([view = Ref<VolumePanel>(panel), handler] { ((*view).*handler)(); });
    };
    bind(styleBtn, this, &VolumePanel::OnStyleBtnClick);
    bind(matBtn, this, &VolumePanel::OnMatBtnClick);
    bind(filterBtn, this, &VolumePanel::OnFilterBtnClick);
    bind(renderBtn, this, &VolumePanel::OnRenderBtnClick);
    if (effectTog)
        effectTog->changed.Add([view = Ref<VolumePanel>(this)](bool isOn) { view->OnEffectTogChange(isOn); });
    BaseSimpleView::OnCreate();
}

// The pop-up list is reached through static calls and is not part of this panel, so it has to be
// closed separately.
void VolumePanel::OnDisable() { VerticalLayoutView::SetHide(); }

void VolumePanel::OnShow() {
    BaseSimpleView::OnShow();
    const Shared<Material> sky = Sky();
    if (!sky) return;
    // A reporting set would run OnSliderSky, writing the value back and refreshing the lighting
    // just because the panel was shown.
    if (slider1 && sky->Has("_Exposure")) slider1->SetValueSilently(sky->GetFloat("_Exposure"));
    // Cut the same way as in OnSliderSkyRotate: a stored 359.7 shows as 359.
    if (slider2 && sky->Has("_Rotation")) slider2->SetValueSilently(std::trunc(sky->GetFloat("_Rotation")));
}

void VolumePanel::OpenList(const Ref<Button>& button, std::string_view tip, std::vector<std::string> items) {
    EventManager::Tips(std::string(tip), true);
    if (!button) return;
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(
        KuvoUtils::GetRectWordPos(*button->GetObject().GetComponent<RectTransform>()), false);
    if (!list) return;
    // The items are captured by value because the pick comes after this call has returned. The
    // index is checked at both ends before use.
    list->SetStrArr(items).SetAction([items](int picked) {
        if (picked >= 0 && static_cast<std::size_t>(picked) < items.size()) {
            EventManager::Tips(items[static_cast<std::size_t>(picked)], true);
        }
    });
}

void VolumePanel::OnStyleBtnClick() { OpenList(styleBtn, "全局风格", {"写实风格", "卡通风格"}); }
void VolumePanel::OnMatBtnClick() { OpenList(matBtn, "全局材质", {"xxx", "xx", "xxx"}); }
void VolumePanel::OnFilterBtnClick() { OpenList(filterBtn, "全局滤镜", {"漫画", "风格", "胶片", "黑白", "影视"}); }
void VolumePanel::OnRenderBtnClick() { OpenList(renderBtn, "全局渲染", {"渲染质量"}); }
void VolumePanel::OnEffectTogChange(bool) { EventManager::Tips("全局效果", true); }

void VolumePanel::OnSliderSky(float value) {
    const Shared<Material> sky = Sky();
    if (!sky) return;
    sky->SetFloat("_Exposure", value);
    Environment::Get().RefreshLighting();
}

void VolumePanel::OnSliderSkyRotate(float value) {
    const Shared<Material> sky = Sky();
    if (!sky) return;
    // 127.9 is stored as 127, so the sky turns in steps of one degree.
    sky->SetFloat("_Rotation", std::trunc(value));
    Environment::Get().RefreshLighting();
}

void VolumePanel::OnToggleVolume(const Ref<Toggle>& toggle) {
    if (!toggle) return;
    const std::string& name = toggle->GetObject().name;
    const std::optional<int> type = platform::TryParse<int>(name);
    // OnCreate wires only switches with a numeric name, so this concerns other callers.
    if (!type) throw Error("The effect switch \"{}\" is named by no number", name);
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Ref<Camera> camera = layers ? layers->mainCamera() : nullptr;
    // Without a main camera, or with its object inactive, nothing is posted.
    if (!camera || !camera->GetObject().IsActiveInHierarchy()) return;
    EventManager::Post(RENDER_EVENT::SWITCH_VOLUME, static_cast<RENDER_TYPE>(*type), toggle->IsOn());
}

void VolumePanel::CheckVolumeStatus() {
    if (!RenderModel::Instance().GetVolume()) return;
    for (const RENDER_TYPE type : kEffects) {
        // IsActive would answer false for this type and force its switch off; skipping it leaves
        // the switch as it stands.
        if (type == RENDER_TYPE::HALO) continue;
        // Asked before the switch is looked up, so a missing component is added even when the
        // panel has no switch for it.
        const bool isOn = IsActive(type);
        if (const auto found = toggleDict.find(type); found != toggleDict.end() && found->second) {
            // Silent, or each update would post SWITCH_VOLUME back for a state just read from the
            // volume.
            found->second->SetOnSilently(isOn);
        }
    }
}

}  // namespace KuvoLab
