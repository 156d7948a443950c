#pragma once

#include "common/models/base_model.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

/// The three layers of the editor's canvas under which views are placed; the layer model finds them.
enum class KVUILayer { UI = 0, TOUCH = 1, TIPS = 2 };

/// Where the editor's views go: the "UiLayer" object and the three layers on its canvas.
class LayerModel final : public BaseModel<LayerModel> {
public:
    Ref<SceneObject> render;     ///< The "UiLayer" object, once the layer manager has made it.
    Ref<RectTransform> _canvas;  ///< "UIRender/Canvas" inside it.
    Ref<Transform> _uiLayer;
    Ref<Transform> _tipsLayer;
    Ref<Transform> _touchLayer;

    /// Finds the canvas and its layers inside `render`, where they are.
    void Refresh();
    /// The transform of that layer; none before the "UiLayer" object exists.
    Ref<Transform> GetLayer(KVUILayer layer);
};

}  // namespace KuvoLab
