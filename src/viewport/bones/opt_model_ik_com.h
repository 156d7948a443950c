#pragma once

#include "core/world/com_singleton.h"

namespace KuvoLab {
class IKComponent;
}

namespace Kuvo3 {

/// Draws the bones and handles of the selected actor, and picks them.
class OptModelIkCom final : public ComSingleton<OptModelIkCom> {
public:
    Ref<IKComponent> ikCom;      ///< The rig that it shows.
    bool isRenderObject = true;  ///< It draws.
};

}  // namespace Kuvo3
