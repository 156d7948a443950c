#include "ui/views/main_ui_overlay.h"

#include <chrono>

#include <fmt/chrono.h>

#include "actor/asset/kuvo_asset.h"
#include "core/events/event_manager.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/post/toon_feature.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/clock.h"
#include "ui/editor_keys.h"
#include "viewport/focus/rt_focus_camera.h"

namespace KuvoLab {

namespace {

/// Runs or stops the toon look of every camera.
void SetToonLook(bool on) {
    if (ToonFeature* toon = Pipeline::Get().FindFeature<ToonFeature>()) {
        toon->active = on;
    } else {
        throw Error("The render pipeline has no toon look to switch");
    }
}

}  // namespace

void MainUIOverlay::Change2D() {
    EventManager::Post(UIEvent::SHOW_MAIN_UI_VIEW, false);
    EventManager::Post(UIEvent::SHOW_PAINT_VIEW, true);
}

void MainUIOverlay::ChangeOrbit() {
    isOrbit = !isOrbit;
    if (orbitText) orbitText->SetText(isOrbit ? "环绕" : "FPS");
    for (const Ref<RTFocusCamera>& camera : SceneObject::FindAll<RTFocusCamera>()) camera->isOrbit = isOrbit;
}

void MainUIOverlay::OnToon() {
    loadingTime() = static_cast<float>(Clock::Time());
    Log("{}", loadingTime());
    Log("{:%Y-%m-%d %H:%M:%S}", fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
    SetToonLook(toonPipe);
    Log("{}", loadingTime());
}

void MainUIOverlay::OnReal() {
    loadingTime() = static_cast<float>(Clock::UnscaledTime());
    SetToonLook(realPipe);
    Log("{0}", Clock::UnscaledTime() - loadingTime());
}

void MainUIOverlay::Update() {
    const Ref<RectTransform> self = GetComponent<RectTransform>();
    if (!self) return;
    if (!restHeight_) restHeight_ = self->AnchoredPosition().y;
    FitBetweenRows(*self, *restHeight_, grid, bands);
}

void MainUIOverlay::LoadTest() {
    // A package that ships beside the application, for trying a rig by hand; an absent one is logged by the loader.
    KuvoAsset::LoadFromFile(StreamingAssetsFolder() / "ch_001_rig");
}

namespace {

/// What `MainUIOverlay` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct MainUIOverlayState {
    float loadingTime = 0;
};

}  // namespace

float& MainUIOverlay::loadingTime() { return EngineLocal<MainUIOverlayState>().loadingTime; }

}  // namespace KuvoLab
