#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Puts an oriented box around each selected object.
class BoundBoxCom final : public ComSingleton<BoundBoxCom> {
public:
    /// Keeps every box in use with its target; called at each step of a gizmo drag.
    void DrawTargetBounds();
};

}  // namespace Kuvo3
