#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Loads the editor's shaders.
class ShaderManager final : public BaseManager {};

}  // namespace KuvoLab
