/*
 * Looks up the editor's canvas and layers through the shared LayerModel.
 */
#include "ui/coordinator/ui_layer.h"

#include "common/models/layer_model.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"

namespace KuvoLab {

Ref<Canvas> EditorCanvas() {
    LayerModel& layers = LayerModel::Instance();
    // Refreshes only while no canvas is known; the next line checks again in case none was found.
    if (!layers._canvas) layers.Refresh();
    return layers._canvas ? layers._canvas->GetObject().GetComponent<Canvas>() : nullptr;
}

Ref<Transform> EditorLayer(KVUILayer layer) { return LayerModel::Instance().GetLayer(layer); }

}  // namespace KuvoLab
