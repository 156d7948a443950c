#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Marks the selected entity of ring 0.
class SelectedTarget final : public Component {};

}  // namespace Kuvo3
