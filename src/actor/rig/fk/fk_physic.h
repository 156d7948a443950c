#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// Shows the handles of a hand or a foot while the camera is near it.
class FKPhysic final : public Component {
public:
    /// Shows them for good once the preference for this has been switched off.
    void UpdateIsAutoChange();
};

}  // namespace KuvoLab
