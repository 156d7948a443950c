#pragma once

#include "core/prelude.h"

namespace Kuvo3::Preposign {

/// Marks an object that a storyboard preset has staged.
class PreposignMember final : public Component {};

}  // namespace Kuvo3::Preposign
