#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Turns the editor's quick actions into commands for the engine.
class ProtobufManager final : public BaseManager {};

}  // namespace KuvoLab
