#pragma once

#include "core/prelude.h"

namespace Kuvo3::Test {

/// Loads the first scene of the build as it starts.
class UITestRun final : public Component {
private:
    void OnStart() override;
};

}  // namespace Kuvo3::Test
