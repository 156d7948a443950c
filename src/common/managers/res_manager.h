#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Loads the editor's resources, templates, sprites and files, and keeps its downloads.
class ResManager final : public BaseManager {};

}  // namespace KuvoLab
