#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Answers the host's commands for lights and the ambient light.
class LightCom final : public ComSingleton<LightCom> {
public:
    void SetAmbNode(const pb::AmbientLightNode& ambNode);
};

}  // namespace Kuvo3
