#pragma once

#include "core/prelude.h"

namespace KuvoLab {

class FKPhysic;

/// The handles of a model's bones.
class FKComponet final : public Component {
public:
    std::vector<Ref<FKPhysic>> physics;

    /// Rebuilds the handles in the preferred style.
    void UpdateBoneShow();
};

}  // namespace KuvoLab
