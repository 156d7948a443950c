#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Marks the root of a figure's model, so that anything below it is known to belong to an actor. Packages bring it.
class PoseComponent final : public Component {};

}  // namespace Kuvo3
