#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Mirrors its object's world position through the plane z = 0 once per frame. Only scenes that contain it add it.
class ARInversePosZ final : public Component {
private:
    void Update() override;
};

}  // namespace Kuvo3
