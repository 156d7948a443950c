#pragma once

#include "common/models/base_model.h"

namespace KuvoLab {

/// The state of augmented reality.
class ARModel final : public BaseModel<ARModel> {
public:
    bool isInARMode = false;
};

}  // namespace KuvoLab
