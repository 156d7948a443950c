#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// The handle of one bone, on the bone's own object.
class FKBone final : public Component {};

}  // namespace KuvoLab
