#pragma once

#include "common/vocabulary/enum_names.h"

namespace Kuvo3 {

// clang-format off
/// The family that an actor's model belongs to. The names are part of the paths of customisation resources.
enum class ActorType {
    Default, MMD, Iclone, Vriod, Kuvo,
};
// clang-format on

std::span<const std::string_view> NamesOf(ActorType);

}  // namespace Kuvo3
