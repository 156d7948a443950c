#pragma once

#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"

namespace KuvoLab {

/// The handle by which the user drags one part of an actor.
class IKCtrl final : public Component {
public:
    IKtype ikType = IKtype::None;
    int poseWeight = 1;  ///< 1 when applying a pose drives this part, and 0 when the part is masked.

    /// Ends a drag.
    void OnTouchEnd();
};

}  // namespace KuvoLab
