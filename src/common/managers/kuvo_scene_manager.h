#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Changes between the editor's scenes.
class KuvoSceneManager final : public BaseManager {};

}  // namespace KuvoLab
