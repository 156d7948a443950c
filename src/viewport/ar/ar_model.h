#pragma once

#include "common/models/base_model.h"

namespace Kuvo3 {
class ARCom;
}

namespace KuvoLab {

/// The state of augmented reality.
class ARModel final : public BaseModel<ARModel> {
public:
    Ref<Kuvo3::ARCom> arCore;  ///< The session component, while the AR rig is there.
    bool isInARMode = false;   ///< Never set, so the rig's FK physics runs in AR mode as everywhere else.
};

}  // namespace KuvoLab
