#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

enum class KVUILayer;
class BaseView;

/// Makes the editor's "UiLayer" object, which holds its canvas and UI layers, and switches the scene grid.
class LayerManager final : public BaseManager {
public:
    /// The grid that "SET_GRID" shows and hides; nothing assigns it yet.
    Ref<SceneObject> grid;

    /// Adopts the active "UiLayer" object, or makes it from its template, and keeps it across scene loads.
    void Init() override;
    void BindEvent() override;

    /// Views find their layers through the layer model; these two are left for views that place themselves.
    void AddView(Ref<BaseView> /*view*/, KVUILayer /*layer*/) {}
    void InitLayer() {}

private:
    void SetGrid(bool isShow);
    void ShowSceneGizmo(bool /*isShow*/) {}
};

}  // namespace KuvoLab
