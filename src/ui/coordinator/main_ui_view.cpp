#include "ui/coordinator/main_ui_view.h"

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "ui/not_built.h"
#include "viewport/focus/rt_focus_camera.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

void MainUIView::OnShow() { GetObject().SetActive(true); }
void MainUIView::OnHide() { GetObject().SetActive(false); }

void MainUIView::Change2D() {
    EventManager::Post(UIEvent::SHOW_MAIN_UI_VIEW, false);
    EventManager::Post(UIEvent::SHOW_PAINT_VIEW, true);
}

void MainUIView::ChangeOrbit() {
    // Flipped first, so that the label and every focus camera found take the same new value.
    isOrbit = !isOrbit;
    if (orbitText) orbitText->SetText(isOrbit ? "环绕" : "FPS");
    for (const Ref<RTFocusCamera>& camera : SceneObject::FindAll<RTFocusCamera>()) camera->isOrbit = isOrbit;
}

void MainUIView::OnToon() { NotBuilt("MainUIView::OnToon"); }
void MainUIView::OnReal() { NotBuilt("MainUIView::OnReal"); }
void MainUIView::LoadTest() { NotBuilt("MainUIView::LoadTest"); }

void FakeMiniView::OnStart() {
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->fakeMiniView = GetObject();
    // Hides the parent rather than this object, after the harness has received its reference.
    if (const Ref<Transform> parent = GetTransform().Parent()) parent->GetObject().SetActive(false);
}

void FakeMiniView::Update() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!view || !view->mainCameraLayer || !layers) return;
    // Fetched anew on each update, so a replaced render target is picked up.
    view->mainCameraLayer->texture = layers->GetMiniViewMainRT();
}

}  // namespace KuvoLab
