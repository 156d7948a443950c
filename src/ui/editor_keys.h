#pragma once

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "core/events/editor_events.h"
#include "core/events/event_param.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/events/render_events.h"
#include "core/events/ui_event.h"

namespace platform {
class AudioClip;
}

namespace Kuvo3 {
class ArchiveLight;
}

namespace KuvoLab {
class BoxDataPanel;
struct ButtonParams;
struct ResObject;
enum class LOADING_STEP;
enum class RES_TYPE;

/// The post effects that the volume panel switches.
enum class RENDER_TYPE { DOF, VIG, LGG, BLOOM, CAB, MOTION, HALO, COLOR_ADJUST, TONE, WHITE_BALANCE };

/// The post effects that the model view switches.
enum class VOLUME_TYPE { DOF, GRAIN, CHROMATINC, VIGNTTE, BLOOM, COLOR_ADJUST, COLORTONE };
}  // namespace KuvoLab

/// The events that only the editor posts and hears: its views, menus and panels talking among themselves. They share
/// their namespaces with the keys that the engine posts or hears (ui_event.h, editor_events.h, model_event.h,
/// main_event.h and render_events.h in core/events), which this header brings in, so a view names every key the same
/// way. A few texts differ from their constant's name, and code only ever names the constants.
namespace Kuvo3::UIEvent {

// Views and panels
inline constexpr EventKey<bool> SHOW_MAIN_UI_VIEW{"SHOW_MAIN_UI_VIEW"};
inline constexpr EventKey<bool, float, bool> SHOW_LOADING_VIEW{"SHOW_LOADING_VIEW"};
inline constexpr EventKey<std::string> SET_LOADING_TIPS{"SET_LOADING_TIPS"};
inline constexpr EventKey<bool> SHOW_STARTVIEW{"SHOW_STARTVIEW"};
inline constexpr EventKey<bool> SHOW_MODEL_VIEW{"SHOW_MODEL_VIEW"};
inline constexpr EventKey<> UPDATE_MAT_VIEW{"UPDATE_MAT_VIEW"};
inline constexpr EventKey<bool> SHOW_FLOAT_WINDOW{"SHOW_FLOAT_WINDOW"};
inline constexpr EventKey<bool> SHOW_ACTOR_VIEW{"SHOW_ACTOR_VIEW"};
inline constexpr EventKey<int> SELECT_PAINTING{"SELECT_PAINTING"};
inline constexpr EventKey<bool, Vec2> SHOW_TOOLS_PANEL{"SHOW_TOOLS_PANEL"};
inline constexpr EventKey<Shared<Texture>> ON_GET_TEXTURE{"ON_GET_TEXTURE"};
inline constexpr EventKey<bool> SHOW_PAINT_VIEW{"SHOW_PAINT_VIEW"};
inline constexpr EventKey<> OPEN_ACTOR_VIEW{"OPEN_ACTOR_VIEW"};
inline constexpr EventKey<> CLOSE_ALL_TOGGLE{"CLOSE_ALL_TOGGLE"};
inline constexpr EventKey<bool> SHOW_LEFT_BAR{"SHOW_LEFT_BAR"};
inline constexpr EventKey<bool> SHOW_AR_RIGHT_BAR{"SHOW_AR_RIGHT_BAR"};
inline constexpr EventKey<bool> SHOW_PROPOSIGN_EDIT_VIEW{"SHOW_PROPOSIGN_EDIT_VIEW"};
inline constexpr EventKey<bool> SHOW_SCENE_EDIT_VIEW{"SHOW_SCENE_EDIT_VIEW"};
inline constexpr EventKey<bool> SHOW_FACE_EDIT_VIEW{"SHOW_FACE_EDIT_VIEW"};
inline constexpr EventKey<> UPDATE_PROPOSIGN_EDIT_VIEW{"UPDATE_PROPOSIGN_EDIT_VIEW"};
inline constexpr EventKey<bool> SHOW_MINI_VIEW{"SHOW_MINI_VIEW"};
inline constexpr EventKey<bool> SHOW_STATISTICS_VIEW{"SHOW_STATISTICS_VIEW"};
inline constexpr EventKey<> UPDATE_STATISTICS_INFO{"UPDATE_STATISTICS_INFO"};
inline constexpr EventKey<> MINI_VIEW_UPDATE_UIPOS{"MINI_VIEW_UPDATE_UIPOS"};
/// The host simulator's debug switch; the mini view shows its debug button while it is on.
inline constexpr EventKey<bool> EVENT_SHOW_DEBUG_PANNEL{"EVENT_SHOW_DEBUG_PANNEL"};
inline constexpr EventKey<bool> SHOW_DEBUG_VIEW{"SHOW_DEBUG_VIEW"};
inline constexpr EventKey<bool> SHOW_OVER_VIEW{"SHOW_OVER_VIEW"};
inline constexpr EventKey<bool> SHOW_CHANNEL_BOX{"SHOW_CHANNEL_BOX"};
inline constexpr EventKey<> BOTTOM_ON_LIGHT_LIST_INFO_CHANGE{"BOTTOM_ON_LIGHT_LIST_INFO_CHANGE"};
inline constexpr EventKey<bool, std::any> OPEN_UI_OFFICIAL_ASSERT{"OPEN_UI_OFFICIAL_ASSERT"};
inline constexpr EventKey<bool, std::any> OPEN_UI_IMPORT_ASSERT{"MAIN_UI_IMPORT_ASSERT"};
inline constexpr EventKey<bool, std::any> OPEN_UI_NEW_PLAN{"OPEN_UI_NEW_PLAN"};
inline constexpr EventKey<> MAIN_UI_UPDATE_TOP_SHOW{"MAIN_UI_UPDATE_TOP_SHOW"};
inline constexpr EventKey<> MAIN_UI_UPDATE_BOTTOM_SHOW{"MAIN_UI_UPDATE_BOTTOM_SHOW"};
inline constexpr EventKey<bool> MAIN_UI_LOCK_MENU{"MAIN_UI_LOCK_MENU"};

// Feedback texts
inline constexpr EventKey<std::string> NORMAL_COMMAND{"NORMAL_COMMAND"};

// The menus
inline constexpr EventKey<bool, std::any> MAIN_UI_ON_TOP_BUTTON_CLICK{"MAIN_UI_ON_TOP_BUTTON_CLICK"};
inline constexpr EventKey<bool, std::any> MAIN_UI_ON_BOTTOM_BUTTON_CLICK{"MAIN_UI_ON_BOTTOM_BUTTON_CLICK"};
inline constexpr EventKey<bool> MAIN_UI_ON_SWITCH_CHANGE{"MAIN_UI_ON_SWITCH_CHANGE"};
inline constexpr EventKey<bool> MAIN_UI_ON_FLOAT_SWITCH_CHANGE{"MAIN_UI_ON_FLOAT_SWITCH_CHANGE"};
inline constexpr EventKey<bool, std::any> MAIN_UI_ON_RESTAR{"MAIN_UI_ON_RESTAR"};
inline constexpr EventKey<bool, Vec2, std::string> MAIN_UI_SHOW_NOTE3D{"MAIN_UI_SHOW_NOTE3D"};
inline constexpr EventKey<> MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE{"MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE"};
inline constexpr EventKey<bool, std::any> CURRENT_SELETCED_ROW_BOTTOM{"CURRENT_SELETCED_ROW_BOTTOM"};
inline constexpr EventKey<std::string> SCENE_OBJECT_BINDED{"SCENE_OBJECT_BINDED"};

// Rows and buttons of the menus
inline constexpr EventKey<int, std::any> MAIN_UI_ADD_ROW_TOP{"MAIN_UI_ADD_ROW_TOP"};
inline constexpr EventKey<int, std::any> MAIN_UI_REFRESH_ROW_TOP{"MAIN_UI_REFRESH_ROW_TOP"};
inline constexpr EventKey<int> MAIN_UI_REMOVE_ROW_TOP{"MAIN_UI_REMOVE_ROW_TOP"};
inline constexpr EventKey<int, std::string, ButtonParams> MAIN_UI_REFRESH_BUTTON_TOP{"MAIN_UI_REFRESH_BUTTON_TOP"};
inline constexpr EventKey<int, int, int, ButtonParams> MAIN_UI_REFRESH_BUTTON_COMBINE_TOP{
    "MAIN_UI_REFRESH_BUTTON_COMBINE_TOP"};
inline constexpr EventKey<int, int, ButtonParams> MAIN_UI_REFRESH_BUTTON_COMMON_TOP{
    "MAIN_UI_REFRESH_BUTTON_COMMON_TOP"};
inline constexpr EventKey<int, std::string, ButtonParams> MAIN_UI_REFRESH_BUTTON_TOP_BY_ID{
    "MAIN_UI_REFRESH_BUTTON_TOP_BY_ID"};
inline constexpr EventKey<int, std::any> MAIN_UI_ADD_ROW_BOTTOM{"MAIN_UI_ADD_ROW_BOTTOM"};
inline constexpr EventKey<int, std::any> MAIN_UI_REFRESH_ROW_BOTTOM{"MAIN_UI_REFRESH_ROW_BOTTOM"};
inline constexpr EventKey<int> MAIN_UI_REMOVE_ROW_BOTTOM{"MAIN_UI_REMOVE_ROW_BOTTOM"};
inline constexpr EventKey<bool, std::any> MAIN_UI_REFRESH_NEXT_ROW_BOTTOM{"MAIN_UI_REFRESH_NEXT_ROW_BOTTOM"};
inline constexpr EventKey<bool, std::vector<ButtonParams>> MAIN_UI_REFESH_BOTTOM_SECOND{"MAIN_UI_REFESH_BOTTOM_SECOND"};
inline constexpr EventKey<int, std::string, ButtonParams> MAIN_UI_REFRESH_BUTTON_BOTTOM{
    "MAIN_UI_REFRESH_BUTTON_BOTTOM"};
inline constexpr EventKey<int, int, int, ButtonParams> MAIN_UI_REFRESH_BUTTON_COMBINE_BOTTOM{
    "MAIN_UI_REFRESH_BUTTON_COMBINE_BOTTOM"};
inline constexpr EventKey<int, int, ButtonParams> MAIN_UI_REFRESH_BUTTON_COMMON_BOTTOM{
    "MAIN_UI_REFRESH_BUTTON_COMMON_BOTTOM"};
inline constexpr EventKey<int, std::string, ButtonParams> MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID{
    "MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID"};
inline constexpr EventKey<bool, std::any> MAIN_UI_ADD_ASSET{"MAIN_UI_ADD_ASSET"};

// Binding, the outliner and edit modes
inline constexpr EventKey<bool, std::any> ON_OVER_VIEW_BUTTON_CLICK{"ON_OVER_VIEW_BUTTON_CLICK"};
inline constexpr EventKey<int> ON_OVER_VIEW_CHILD_CLICK{"ON_OVER_VIEW_CHILD_CLICK"};
inline constexpr EventKey<> OVER_VIEW_UPDATE_SELECT{"ON_OVER_VIEW_UPDATE_SELECT"};
inline constexpr EventKey<> On_EnterEditMode{"On_EnterEditMode"};
inline constexpr EventKey<> On_ExitEditMode{"On_ExitEditMode"};
inline constexpr EventKey<bool, std::any> COLOR_BOARD_OPEARATION{"COLOR_BOARD_OPEARATION"};

// The channel box
inline constexpr EventKey<> CHANNEL_BOX_UPDATE_SELECT{"CHANNEL_BOX_UPDATE_SELECT"};
inline constexpr EventKey<> CHANNEL_BOX_UPDATE_DATA{"CHANNEL_BOX_UPDATE_DATA"};
inline constexpr EventKey<bool, std::any> CHANNEL_BOX_CHANGE_AREA{"CHANNEL_BOX_CHANGE_AREA"};
inline constexpr EventKey<bool> CHANNEL_BOX_SCROLL_VIEW{"CHANNEL_BOX_SCROLL_VIEW"};
inline constexpr EventKey<> DISPLAY_LAYER_UPDATE_SELECT{"DISPLAY_LAYER_UPDATE_SELECT"};

// The posing panel
inline constexpr EventKey<bool> SHOW_CONTROL_PANEL{"SHOW_CONTROL_PANEL"};
inline constexpr EventKey<> CONTROL_PANEL_REFESH{"CONTROL_PANEL_REFESH"};
inline constexpr EventKey<> CONTROL_PANEL_UPDATE_SELECT{"CONTROL_PANEL_UPDATE_SELECT"};
inline constexpr EventKey<> CONTROL_PANEL_DRAG{"CONTROL_PANEL_DRAG"};
/// (on, parameter): the parameter is the label as text, the one payload of every control panel button and tab.
inline constexpr EventKey<bool, std::any> CONTROL_PANEL_MAIN_VIEW_EVENT{"CONTROL_PANEL_MAIN_VIEW_EVENT"};
inline constexpr EventKey<std::string, float> CONTROL_PANEL_KEY_EVENT{"CONTROL_PANEL_KEY_EVENT"};

// Further panels and the timeline
inline constexpr EventKey<bool> SHOW_AI_PANEL{"SHOW_AI_PANEL"};
inline constexpr EventKey<bool> SHOW_DRIVE_PANEL{"SHOW_DRIVE_PANEL"};
inline constexpr EventKey<bool> SHOW_TIME_LINE_PANEL{"SHOW_TIME_LINE_PANEL"};
inline constexpr EventKey<> TIME_LINE_TRACK_PANEL_REFRESH{"TIME_LINE_TRACK_PANEL_REFRESH"};
inline constexpr EventKey<bool> TIME_LINE_TRACK_EDIT_CLIP{"TIME_LINE_TRACK_EDIT_CLIP"};
inline constexpr EventKey<std::vector<pb::AnimationClipExt::BanBodyPart>> TIME_LINE_TRACK_UPDATE_BAN_LIST{
    "TIME_LINE_TRACK_UPDATE_BAN_LIST"};
inline constexpr EventKey<bool> SHOW_CLIPS_PANEL{"SHOW_CLIPS_PANEL"};
inline constexpr EventKey<bool> SHOW_LAYER_PANEL{"SHOW_LAYER_PANEL"};
inline constexpr EventKey<bool> SHOW_SAVELOAD_PANEL{"SHOW_SAVELOAD_PANEL"};
inline constexpr EventKey<> TIME_LINE_PANEL_UPDATE_PLAY_UI{"TIME_LINE_PANEL_UPDATE_PLAY_UI"};
inline constexpr EventKey<float> TIME_LINE_PANEL_MOVE{"TIME_LINE_PANEL_MOVE"};
inline constexpr EventKey<bool> TIME_LINE_PANEL_SCALE{"TIME_LINE_PANEL_SCALE"};
inline constexpr EventKey<int> TIME_LINE_PANEL_SCALE2{"TIME_LINE_PANEL_SCALE2"};
inline constexpr EventKey<float> TIME_LINE_PANEL_SCALE_ALL{"TIME_LINE_PANEL_SCALE_ALL"};
inline constexpr EventKey<> TIME_LINE_CONTROLLER_UPDATE_YELLOW_LINE{"TIME_LINE_CONTROLLER_UPDATE_YELLOW_LINE"};
inline constexpr EventKey<> TIME_LINE_CURVE_ADD_UNDO{"TIME_LINE_CURVE_ADD_UNDO"};
inline constexpr EventKey<> TIME_LINE_TRACK_RESIZE{"TIME_LINE_TRACK_RESIZE"};
inline constexpr EventKey<bool, std::any> AI_PANEL_EVENT{"AI_PANEL_EVENT"};
inline constexpr EventKey<> CLIP_VIEW_REFRESH{"CLIP_VIEW_REFRESH"};
inline constexpr EventKey<bool, std::any> QUAD_INFO_EVENT{"QUAD_INFO_EVENT"};
inline constexpr EventKey<> SAVE_LOAD_VIEW_REFRESH{"SAVE_LOAD_VIEW_REFRESH"};
inline constexpr EventKey<> LAYERS_VIEW_REFRESH{"LAYERS_VIEW_REFRESH"};
inline constexpr EventKey<bool> SHOW_ACTOR_CHANGING_PANEL{"SHOW_ACTOR_CHANGING_PANEL"};
inline constexpr EventKey<bool, std::string> SHOW_DIY_MIN_VIEW_PANEL{"SHOW_DIY_MIN_VIEW_PANEL"};
inline constexpr EventKey<> ENABLE_BUTTON_GROUP_SCROLL{"ENABLE_BUTTON_GROUP_SCROLL"};
inline constexpr EventKey<> DISABLE_BUTTON_GROUP_SCROLL{"DISABLE_BUTTON_GROUP_SCROLL"};

}  // namespace Kuvo3::UIEvent

/// The animation panels.
namespace KuvoLab::AnimateEvent {
inline constexpr EventKey<bool> OPEN_ANIMATE_VIEW{"OPEN_ANIMATE_VIEW"};
inline constexpr EventKey<std::filesystem::path> READ_ANIMATION{"READ_ANIMATION"};
inline constexpr EventKey<> CREATE_ANIMATION{"CREATE_ANIMATION"};
inline constexpr EventKey<Ref<BoxDataPanel>> ADD_CURVE{"ADD_CURVE"};
inline constexpr EventKey<> SCAN_SCENE_ANIMATION{"SCAN_SCENE_ANIMATION"};
inline constexpr EventKey<> GIZMO_CHANGE{"GIZMO_CHANGE"};
}  // namespace KuvoLab::AnimateEvent

/// The camera menus.
namespace KuvoLab::CAM_EVENT {
inline constexpr EventKey<> CAMERA_LIST_CHANGE_BY_UI{"CAMERA_LIST_CHANGE_BY_UI"};
}  // namespace KuvoLab::CAM_EVENT

/// The light panel.
namespace KuvoLab::LIGHT_EVENT {
inline constexpr EventKey<Ref<ArchiveLight>> UPDATE_LIGHT_UI{"UPDATE_LIGHT_UI"};
}  // namespace KuvoLab::LIGHT_EVENT

/// Models, their rigs and the selection, as the editor's views and managers ask for them and answer.
namespace KuvoLab::MODEL_EVENT {
inline constexpr EventKey<Ref<SceneObject>> INIT_MODEL{"INIT_MODEL"};
inline constexpr EventKey<> SHOW_MODEL_MAT{"SHOW_MODEL_MAT"};
inline constexpr EventKey<int> UPDATE_GIDZM{"UPDATE_GIDZM"};
inline constexpr EventKey<int> UPDATE_IK{"UPDATE_IK"};
inline constexpr EventKey<int> UPDATE_COOR{"UPDATE_COOR"};
inline constexpr EventKey<int> UPDATE_CONTROL_STYLE{"UPDATE_CONTROL_STYLE"};
inline constexpr EventKey<bool> UPDATE_LOCK_IK{"UPDATE_LOCK_IK"};
inline constexpr EventKey<bool> UPDATE_SKIN_MODEL{"UPDATE_SKIN_MODEL"};
inline constexpr EventKey<EventParam&> LOAD_MODEL{"LOAD_MODEL"};
inline constexpr EventKey<ResObject> ADD_ACTOR{"ADD_ACTOR"};
inline constexpr EventKey<> DEL_OBJ{"DEL_OBJ"};
inline constexpr EventKey<> SHOW_HIDE_ACTOR{"SHOW_HIDE_ACTOR"};
inline constexpr EventKey<Ref<Transform>> SELECT_TARGET{"SELECT_TARGET"};
inline constexpr EventKey<> RESET_POSE{"RESET_POSE"};
inline constexpr EventKey<ResObject> ADD_MODEL{"ADD_MODEL"};
inline constexpr EventKey<ResObject> ADD_SCENE{"ADD_SCENE"};
inline constexpr EventKey<ResObject> ADD_MAT{"ADD_MAT"};
inline constexpr EventKey<Ref<Transform>> SELECT_OBJECT{"SELECT_OBJECT"};
inline constexpr EventKey<> ON_COPY_OBJ{"ON_COPY_OBJ"};
inline constexpr EventKey<ResObject> CHANGE_SKY{"CHANGE_SKY"};
inline constexpr EventKey<bool> SWITCH_IK{"SWITCH_IK"};
inline constexpr EventKey<> RESET_T_POSE{"RESET_T_POSE"};
inline constexpr EventKey<bool> OPEN_IK_CTRL{"OPEN_IK_CTRL"};
inline constexpr EventKey<bool> SWITCH_BONE{"SWITCH_BONE"};
inline constexpr EventKey<> RESET_BONE{"RESET_BONE"};
inline constexpr EventKey<bool> BONE_PHYSIC{"BONE_PHYSIC"};
}  // namespace KuvoLab::MODEL_EVENT

/// The left tool bar, the outliner, the timeline and the library pages following the rig and the selection.
namespace KuvoLab::MODEL_EVENT {
/// True: the library rows list every package of a figure folder; false: only those made for the selection.
inline constexpr EventKey<bool> SET_LIST_ALL_PACKAGES{"SET_LIST_ALL_PACKAGES"};
/// (usable, on): the IK lock toggle of the left tool bar.
inline constexpr EventKey<bool, bool> UPDATE_LOCK_BTN{"UPDATE_LOCK_BTN"};
inline constexpr EventKey<bool> UPDATE_OULINE_STATE{"UPDATE_OULINE_STATE"};
inline constexpr EventKey<bool> UPDATE_OULINE_UI{"UPDATE_OULINE_UI"};
inline constexpr EventKey<pb::SublineOptMode> UPDATE_SublineOptMode_UI{"UPDATE_SublineOptMode_UI"};
inline constexpr EventKey<int> UPDATE_GIDZM_VIEW{"UPDATE_GIDZM_VIEW"};
inline constexpr EventKey<bool> SELECT_BONE_IK{"SELECT_BONE_IK"};
inline constexpr EventKey<pb::ConstraintInfo> SELECT_TYPE_CST{"SELECT_TYPE_CST"};
/// The quick panel's two items.
inline constexpr EventKey<> IK_LOCK{"IK_LOCK"};
inline constexpr EventKey<> IK_RESET{"IK_RESET"};
inline constexpr EventKey<pb::SetSelectionMode::SelectionMode> UPDATE_SELECT_MODE{"UPDATE_SELECT_MODE"};
}  // namespace KuvoLab::MODEL_EVENT

/// The editor's start-up, the scene it switches to and the main panels.
namespace Kuvo3::MainEvent {
inline constexpr EventKey<LOADING_STEP> START_LOADING{"START_LOADING"};
inline constexpr EventKey<> INIT_MAIN_WORLD{"INIT_MAIN_WORLD"};
inline constexpr EventKey<> SAVE_SHOT{"SAVE_SHOT"};
inline constexpr EventKey<int> VIEW_ANGLE{"VIEW_ANGLE"};
inline constexpr EventKey<int> HISTORY_CONTROL{"HISTORY_CONTROL"};
inline constexpr EventKey<int> CHANGE_SCENE{"CHANGE_SCENE"};
inline constexpr EventKey<bool> CHANGE_SCENE_RUN{"CHANGE_SCENE_RUN"};
}  // namespace Kuvo3::MainEvent

/// The editor's own saved data.
namespace Kuvo3::SaveEvent {
inline constexpr EventKey<> LOADING_SAVEDATA{"LOADING_SAVEDATA"};
}  // namespace Kuvo3::SaveEvent

/// The sound that the editor plays along.
namespace KuvoLab::AudioEvent {
/// Sets the sound that plays along with the timeline.
inline constexpr EventKey<Shared<AudioClip>> SET_AUDIO_CLIP{"SET_AUDIO_CLIP"};
/// Plays it, or stops it.
inline constexpr EventKey<bool> SET_AUDIO_PLAY{"SET_AUDIO_PLAY"};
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

/// The volume panel.
namespace KuvoLab::RENDER_EVENT {
inline constexpr EventKey<RENDER_TYPE, bool> SWITCH_VOLUME{"SWITCH_VOLUME"};
}  // namespace KuvoLab::RENDER_EVENT

/// Downloaded shaders.
namespace KuvoLab::SHADER_EVENT {
inline constexpr EventKey<> LOAD_BASIC_SHADER{"LOAD_BASIC_SHADER"};
}  // namespace KuvoLab::SHADER_EVENT

/// The values of post effects. Where there is a number, it says which of the effect's values is meant.
namespace KuvoLab::VOLUME_EVENT {
inline constexpr EventKey<Vec3> SET_DOF_POINT{"SET_DOF_POINT"};
inline constexpr EventKey<float> SET_GRAIN{"SET_GRAIN"};
inline constexpr EventKey<float> SET_CHROMATIC{"SET_CHROMATIC"};
inline constexpr EventKey<float, int> SET_VIG{"SET_VIG"};
inline constexpr EventKey<float, int> SET_BLOOM{"SET_BLOOM"};
inline constexpr EventKey<float, int> SET_COLOR_ADJUST{"SET_COLOR_ADJUST"};
inline constexpr EventKey<float, int> SET_DOF{"SET_DOF"};
inline constexpr EventKey<Vec3, int> SET_COLOR_TONE{"SET_COLOR_TONE"};
inline constexpr EventKey<float, int> SET_COLOR_TONE_ALPHA{"SET_COLOR_TONE_ALPHA"};
inline constexpr EventKey<bool, int> SET_COLOR_TONE_TOGGLE{"SET_COLOR_TONE_TOGGLE"};
/// Its arguments differ from those of `RENDER_EVENT::SWITCH_VOLUME`, so it needs a text of its own.
inline constexpr EventKey<VOLUME_TYPE, bool> SWITCH_VOLUME{"SWITCH_VOLUME_TYPE"};
}  // namespace KuvoLab::VOLUME_EVENT
