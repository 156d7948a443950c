#pragma once

#include <string>

#include "core/events/event_key.h"
#include "core/events/event_param.h"

namespace platform {
class AudioClip;
}

namespace KuvoLab {
enum class RES_TYPE;
}

/// The animation panels.
namespace KuvoLab::AnimateEvent {
inline constexpr EventKey<bool> OPEN_ANIMATE_VIEW{"OPEN_ANIMATE_VIEW"};
/// Saves the animation. It is the animation components' `AnimEvent::SAVE_ANIMATION` by its text, so a post of it runs
/// their save.
inline constexpr EventKey<> SAVE_ANIMATION{"SAVE_ANIMATION"};
}  // namespace KuvoLab::AnimateEvent

/// The sound that the editor plays along.
namespace KuvoLab::AudioEvent {
/// Sets the sound that plays along with the timeline.
inline constexpr EventKey<Shared<AudioClip>> SET_AUDIO_CLIP{"SET_AUDIO_CLIP"};
/// Plays it, or stops it.
inline constexpr EventKey<bool> SET_AUDIO_PLAY{"SET_AUDIO_PLAY"};
/// Drops the sound that is set for playback.
inline constexpr EventKey<> CLEAR_AUDIO_CLIP{"CLEAR_AUDIO_CLIP"};
}  // namespace KuvoLab::AudioEvent

/// The content server's resources and their download.
namespace KuvoLab::DOWNLOAD_EVENT {
/// Shows or hides the download view.
inline constexpr EventKey<bool> OPEN_DOWNLOAD{"OPEN_DOWNLOAD"};
/// Reads the server's resource list again.
inline constexpr EventKey<> UPDATE_RES_CONFIG{"UPDATE_RES_CONFIG"};
inline constexpr EventKey<> UPDATE_DOWNLOADVIEW{"UPDATE_DOWNLOADVIEW"};
inline constexpr EventKey<EventParam&> DOWNLOAD_RES{"DOWNLOAD_RES"};
/// A downloaded file of that kind to import.
inline constexpr EventKey<RES_TYPE, std::string> IMPORT_RES{"IMPORT_RES"};
inline constexpr EventKey<> UPDATE_BASIC_SHADER{"UPDATE_BASIC_SHADER"};
}  // namespace KuvoLab::DOWNLOAD_EVENT

/// The start screen of the editor's first layout.
namespace KuvoLab::START_EVENT {
inline constexpr EventKey<> OPEN_GALLERY{"OPEN_GALLERY"};
inline constexpr EventKey<bool> OPEN_DOWNLOAD = DOWNLOAD_EVENT::OPEN_DOWNLOAD;
}  // namespace KuvoLab::START_EVENT

/// What is drawn with the scene.
namespace KuvoLab::LayerEvent {
inline constexpr EventKey<bool> SET_GRID{"SET_GRID"};
inline constexpr EventKey<bool> SHOW_SCENE_GIZMO{"SHOW_SCENE_GIZMO"};
}  // namespace KuvoLab::LayerEvent

/// Requests that the editor turns into commands.
namespace KuvoLab::ProtoEvent {
inline constexpr EventKey<> SAVE_3D{"SAVE_3D"};
inline constexpr EventKey<> LOAD_3D{"LOAD_3D"};
inline constexpr EventKey<> OPEN_MANGA{"OPEN_MANGA"};
inline constexpr EventKey<> CREATE_PLANE{"CREATE_PLANE"};
}  // namespace KuvoLab::ProtoEvent

/// The tool settings.
namespace KuvoLab::SettingEvent {
inline constexpr EventKey<> CHANGE_GIDZMO{"CHANGE_GIDZMO"};
inline constexpr EventKey<> CHANGE_IK{"CHANGE_IK"};
inline constexpr EventKey<> CHANGE_COORD{"CHANGE_COORD"};
inline constexpr EventKey<> CHANGE_SELECT_MODE{"CHANGE_SELECT_MODE"};
inline constexpr EventKey<> CHANGE_VIEWMODE{"CHANGE_VIEWMODE"};
}  // namespace KuvoLab::SettingEvent

/// A drag of the gizmo.
namespace KuvoLab::TOUCH_EVENT {
inline constexpr EventKey<> GIZMO_BEGIN{"GIZMO_BEGIN"};
inline constexpr EventKey<> GIZMO_END{"GIZMO_END"};
inline constexpr EventKey<> GIZMO_DRAG{"GIZMO_DRAG"};
}  // namespace KuvoLab::TOUCH_EVENT
