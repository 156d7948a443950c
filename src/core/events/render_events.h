#pragma once

#include <string>

#include "core/events/event_key.h"

/// The AI picture service's guide pictures.
namespace KuvoLab::AI_EVENT {
/// A `CreateAIPic` has been run: whether its pictures were written to its paths, and if not, why.
inline constexpr EventKey<bool, std::string> PASSES_WRITTEN{"AI_PASSES_WRITTEN"};
}  // namespace KuvoLab::AI_EVENT
