#pragma once

#include "common/models/base_model.h"

namespace KuvoLab {

/// The state of the editor's model tools.
class ModModel final : public BaseModel<ModModel> {
public:
    bool isShowExtrafk = false;  ///< Bones outside the bound skeleton show their handles.
    Ref<SceneObject> _model;     ///< The current model, as the model manager selected it.
    Ref<Transform> selectObj;    ///< What the view selected last: an object, a bone or a control.
    Ref<SceneObject> _gizmo;     ///< The gizmo attached to the current model.
};

}  // namespace KuvoLab
