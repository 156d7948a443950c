#include "ui/managers/layer_manager.h"

#include "common/models/layer_model.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void LayerManager::Init() {
    Ref<SceneObject> layer = SceneObject::Find("UiLayer");
    if (!layer) layer = Resources::Instantiate("UiLayer");
    layer->name = "UiLayer";
    LayerModel::Instance().render = layer;
    // Only a top-level object can outlast scene loads, so a layer found inside another object leaves it.
    if (layer->GetTransform().Parent()) layer->GetTransform().SetParent(nullptr);
    layer->KeepAcrossSceneLoads();
}

void LayerManager::BindEvent() {
    EventManager::AddEventListener(LayerEvent::SET_GRID, this, &LayerManager::SetGrid);
    EventManager::AddEventListener(LayerEvent::SHOW_SCENE_GIZMO, this, &LayerManager::ShowSceneGizmo);
}

void LayerManager::SetGrid(bool isShow) {
    if (grid) grid->SetActive(isShow);
}

}  // namespace KuvoLab
