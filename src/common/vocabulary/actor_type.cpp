#include "common/vocabulary/actor_type.h"

namespace Kuvo3 {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "Default", "MMD", "Iclone", "Vriod", "Kuvo",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(ActorType::Kuvo) + 1);

}  // namespace

std::span<const std::string_view> NamesOf(ActorType) { return kNames; }

}  // namespace Kuvo3
