#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Shows a storyboard preset for viewing only.
class AppreciationModeCom final : public ComSingleton<AppreciationModeCom> {
public:
    bool isAppreciationPreMode = false;  ///< A preset is being viewed.
};

}  // namespace Kuvo3
