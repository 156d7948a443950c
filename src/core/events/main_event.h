#pragma once

#include "core/events/event_key.h"

/// Scene changes.
namespace Kuvo3::MainEvent {
inline constexpr EventKey<> SCENE_RESET{"SCENE_RESET"};
}  // namespace Kuvo3::MainEvent
