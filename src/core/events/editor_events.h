#pragma once

#include <filesystem>
#include <string>

#include "core/events/event_key.h"
#include "core/events/event_param.h"

namespace Kuvo3 {
class ArchiveLight;
}

namespace platform {
class AudioClip;
}

namespace KuvoLab {
class BoxDataPanel;
enum class RES_TYPE;
}  // namespace KuvoLab

/// The animation panels. The animation components hear `SAVE_ANIMATION` under their own key of the same text.
namespace KuvoLab::AnimateEvent {
inline constexpr EventKey<> TIMELINE_EVENT{"TIMELINE_EVENT"};
inline constexpr EventKey<bool> OPEN_ANIMATE_VIEW{"OPEN_ANIMATE_VIEW"};
inline constexpr EventKey<std::filesystem::path> READ_ANIMATION{"READ_ANIMATION"};
inline constexpr EventKey<> SAVE_ANIMATION{"SAVE_ANIMATION"};
inline constexpr EventKey<> CREATE_ANIMATION{"CREATE_ANIMATION"};
inline constexpr EventKey<> DEL_ANIMATION{"DEL_ANIMATION"};
inline constexpr EventKey<Ref<BoxDataPanel>> ADD_CURVE{"ADD_CURVE"};
inline constexpr EventKey<> KEY_CHANNEL{"KEY_CHANNEL"};
inline constexpr EventKey<> KEY_ALL_CHANNEL{"KEY_ALL_CHANNEL"};
inline constexpr EventKey<> SCAN_SCENE_ANIMATION{"SCAN_SCENE_ANIMATION"};
inline constexpr EventKey<> GIZMO_CHANGE{"GIZMO_CHANGE"};
}  // namespace KuvoLab::AnimateEvent

/// The sound that the editor plays along.
namespace KuvoLab::AudioEvent {
/// Sets the sound that plays along with the timeline.
inline constexpr EventKey<Shared<AudioClip>> SET_AUDIO_CLIP{"SET_AUDIO_CLIP"};
/// Plays it, or stops it.
inline constexpr EventKey<bool> SET_AUDIO_PLAY{"SET_AUDIO_PLAY"};
/// Drops the sound that is set for playback.
inline constexpr EventKey<> CLEAR_AUDIO_CLIP{"CLEAR_AUDIO_CLIP"};
/// Reserved for seeking the sound to a time in seconds and for stopping it; nothing posts or hears them yet.
inline constexpr EventKey<float> SET_AUDIO_TIME{"SET_AUDIO_TIME"};
inline constexpr EventKey<> SET_AUDIO_STOP{"SET_AUDIO_STOP"};
}  // namespace KuvoLab::AudioEvent

/// The content server's resources and their download.
namespace KuvoLab::DOWNLOAD_EVENT {
/// Shows or hides the download view.
inline constexpr EventKey<bool> OPEN_DOWNLOAD{"OPEN_DOWNLOAD"};
/// Reads the server's resource list again.
inline constexpr EventKey<> UPDATE_RES_CONFIG{"UPDATE_RES_CONFIG"};
inline constexpr EventKey<> UPDATE_DOWNLOADVIEW_RES{"UPDATE_DOWNLOADVIEW_RES"};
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

/// The camera menus.
namespace KuvoLab::CAM_EVENT {
inline constexpr EventKey<> DEL_CAM{"DEL_CAM"};
inline constexpr EventKey<> COPY_CAM{"COPY_CAM"};
inline constexpr EventKey<> CHANGE_CAMERA_INFO{"CHANGE_CAMERA_INFO"};
inline constexpr EventKey<pb::CameraNode> UPDATE_CAMERA_UI{"UPDATE_CAMERA_UI"};
inline constexpr EventKey<> CAMERA_LIST_CHANGE_BY_UI{"CAMERA_LIST_CHANGE_BY_UI"};
}  // namespace KuvoLab::CAM_EVENT

/// What is drawn with the scene.
namespace KuvoLab::LayerEvent {
inline constexpr EventKey<> SET_BACKLAYER{"SET_BACKLAYER"};
inline constexpr EventKey<> SET_FRONTLAYER{"SET_FRONTLAYER"};
inline constexpr EventKey<bool> SET_GRID{"SET_GRID"};
inline constexpr EventKey<bool> SHOW_SCENE_GIZMO{"SHOW_SCENE_GIZMO"};
}  // namespace KuvoLab::LayerEvent

/// The light panel.
namespace KuvoLab::LIGHT_EVENT {
inline constexpr EventKey<Ref<ArchiveLight>> UPDATE_LIGHT_UI{"UPDATE_LIGHT_UI"};
}  // namespace KuvoLab::LIGHT_EVENT

/// Materials.
namespace KuvoLab::MAT_EVENT {
inline constexpr EventKey<> CHANGE_MAT{"CHANGE_MAT"};
}  // namespace KuvoLab::MAT_EVENT

/// Requests that the editor turns into commands.
namespace KuvoLab::ProtoEvent {
inline constexpr EventKey<> FRONT_BACK{"FRONT_BACK"};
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
inline constexpr EventKey<> SHOW_ANGLE_VIEW{"SHOW_ANGLE_VIEW"};
inline constexpr EventKey<> READ_BONE_ANGLE{"READ_BONE_ANGLE"};
inline constexpr EventKey<> SAVE_BONE_ANGLE{"SAVE_BONE_ANGLE"};
}  // namespace KuvoLab::SettingEvent

/// A drag of the gizmo.
namespace KuvoLab::TOUCH_EVENT {
inline constexpr EventKey<> GIZMO_BEGIN{"GIZMO_BEGIN"};
inline constexpr EventKey<> GIZMO_END{"GIZMO_END"};
inline constexpr EventKey<> GIZMO_DRAG{"GIZMO_DRAG"};
}  // namespace KuvoLab::TOUCH_EVENT
