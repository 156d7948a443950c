#pragma once

#include "common/models/base_model.h"

namespace KuvoLab {

/// The state of the editor's model tools.
class ModModel final : public BaseModel<ModModel> {
public:
    bool isShowExtrafk = false;  ///< Bones outside the bound skeleton show their handles.
    Ref<Transform> selectObj;    ///< What the view selected last: an object, a bone or a control.
};

}  // namespace KuvoLab
