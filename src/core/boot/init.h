#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// The boot object. Its creation adds every service to the world, and in the first frame it tells the host that the
/// engine is ready.
class Init final : public Component {
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace Kuvo3
