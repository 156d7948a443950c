#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Keeps render targets for as long as its object lives.
class ResBucket final : public Component {};

}  // namespace Kuvo3
