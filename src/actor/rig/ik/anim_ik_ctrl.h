#pragma once

#include "core/prelude.h"

namespace KuvoLab {

class IKCtrl;

/// The handle of one part of an actor that keys drive.
class AnimIkCtrl final : public Component {
public:
    float weight = 0;    ///< As last applied or keyed.
    Ref<IKCtrl> linkIK;  ///< The rig's control of the same part.

    /// Binds the handle to the animation's solver.
    void Load();
    void SetIKWeight(float ikWeight);
};

}  // namespace KuvoLab
