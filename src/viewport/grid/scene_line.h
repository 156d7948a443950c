#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Draws the grid planes and the gradient behind the scene. An entity of ring 0.
class SceneLine final : public Component {
public:
    bool showSk = false;  ///< Whether the gradient is drawn.
};

}  // namespace Kuvo3
