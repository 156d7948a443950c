#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Keeps the editor's render settings and switches post-process volumes.
class RenderManager final : public BaseManager {};

}  // namespace KuvoLab
