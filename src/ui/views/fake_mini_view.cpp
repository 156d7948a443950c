/*
 * Keeps a picture layer fed with the texture that the mini view's camera renders into, after
 * handing its object to the test harness and switching its parent off.
 */
#include "ui/views/fake_mini_view.h"

#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

void FakeMiniView::OnStart() {
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->fakeMiniView = GetObject();
    if (const Ref<Transform> parent = GetTransform().Parent()) parent->GetObject().SetActive(false);
}

void FakeMiniView::Update() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!view || !view->mainCameraLayer || !layers) return;
    // Assigned every frame, so a replaced render target is picked up.
    view->mainCameraLayer->texture = layers->GetMiniViewMainRT();
}

}  // namespace KuvoLab
