#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Turns touches, the mouse and keys into camera moves and picks, and notices when the user has gone idle.
class InputCom final : public ComSingleton<InputCom> {
public:
    /// Restarts the idle counter at 60 frames.
    void SetTickCounting();
    /// Reads the view camera's angles again, after something else has turned it.
    void UpdateCameraAngleData();
    void UnSelectTargetObject(bool isAddToHistory);
};

}  // namespace Kuvo3
