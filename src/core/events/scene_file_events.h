#pragma once

#include <string>

#include "core/events/event_key.h"

/// What the engine tells the editor about the scene files it writes.
namespace Kuvo3::SceneFileEvent {
/// The engine has written a scene file to that path (true), or could not (false).
inline constexpr EventKey<std::string, bool> SAVED{"SCENE_FILE_SAVED"};
}  // namespace Kuvo3::SceneFileEvent
