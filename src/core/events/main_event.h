#pragma once

#include "core/events/event_key.h"

namespace KuvoLab {
enum class LOADING_STEP;
}

/// Start-up, scene changes and the main panels.
namespace Kuvo3::MainEvent {
inline constexpr EventKey<LOADING_STEP> START_LOADING{"START_LOADING"};
inline constexpr EventKey<> INIT_MAIN_WORLD{"INIT_MAIN_WORLD"};
inline constexpr EventKey<> SAVE_SHOT{"SAVE_SHOT"};
inline constexpr EventKey<int> VIEW_ANGLE{"VIEW_ANGLE"};
inline constexpr EventKey<int> HISTORY_CONTROL{"HISTORY_CONTROL"};
inline constexpr EventKey<> SCENE_RESET{"SCENE_RESET"};
inline constexpr EventKey<int> CHANGE_SCENE{"CHANGE_SCENE"};
inline constexpr EventKey<bool> CHANGE_SCENE_RUN{"CHANGE_SCENE_RUN"};
}  // namespace Kuvo3::MainEvent

/// The editor's own saved data.
namespace Kuvo3::SaveEvent {
inline constexpr EventKey<> LOADING_SAVEDATA{"LOADING_SAVEDATA"};
}  // namespace Kuvo3::SaveEvent
