/*
 * Finds the canvas layers by path beneath `render` and keeps them. The UI layer stands for all
 * three: only its absence makes `GetLayer` search again.
 */
#include "common/models/layer_model.h"

#include "platform/canvas/rect_transform.h"

namespace KuvoLab {

void LayerModel::Refresh() {
    if (!render) return;
    const Ref<Transform> canvas = render->GetTransform().Find("UIRender/Canvas");
    _canvas = canvas ? canvas->GetObject().GetComponent<RectTransform>() : nullptr;
    // Without a canvas the three layer references keep their earlier values.
    if (!canvas) return;
    _uiLayer = canvas->Find("UILayer");
    _tipsLayer = canvas->Find("TipsLayer");
    _touchLayer = canvas->Find("TouchLayer");
}

Ref<Transform> LayerModel::GetLayer(KVUILayer layer) {
    if (!_uiLayer) Refresh();
    switch (layer) {
        case KVUILayer::UI: return _uiLayer;
        case KVUILayer::TOUCH: return _touchLayer;
        case KVUILayer::TIPS: return _tipsLayer;
    }
    return nullptr;
}

}  // namespace KuvoLab
