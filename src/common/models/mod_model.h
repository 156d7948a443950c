#pragma once

#include <vector>

#include "common/models/base_model.h"

namespace platform {
class ClipPlayer;
class Material;
}  // namespace platform

namespace KuvoLab {

/// The state of the editor's model tools: the current model and what is selected on it.
class ModModel final : public BaseModel<ModModel> {
public:
    bool isNewIkMode = true;                 ///< The main view's IK mode switch.
    Ref<SceneObject> _model;                 ///< The current model, as the model manager selected it.
    Ref<Transform> selectObj;                ///< What the view selected last: an object, a bone or a control.
    Ref<SceneObject> _gizmo;                 ///< The gizmo attached to the current model.
    bool isShowExtrafk = false;              ///< Bones outside the bound skeleton show their handles.
    std::vector<Shared<Material>> _matList;  ///< The current model's materials.
    Ref<ClipPlayer> anim;                    ///< Its clip player.

    /// `_model`, or else the first child of the active object "root", which becomes `_model`.
    Ref<SceneObject> GetCurrentModel();
    /// `_matList`, filled first when it is empty.
    const std::vector<Shared<Material>>& GetMatList();
    /// Fills `_matList` with the shared materials of the current model's mesh renderers, then of its skinned ones.
    /// Without a current model the list stays as it was and the result is none.
    const std::vector<Shared<Material>>* UpdateMatList();
    /// The clip player of the current model; none without one.
    Ref<ClipPlayer> GetAnimation();
};

}  // namespace KuvoLab
