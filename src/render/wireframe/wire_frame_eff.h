#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Shows a scene object as a wireframe, over its own materials or without them.
class WireFrameEff final : public Component {
public:
    void Init(SceneObject& target, bool showOverlay, bool showOwnRenderers);
    void SetEffActive(bool isShow);
    void SetOriginMatActive(bool isShow);
};

}  // namespace Kuvo3
