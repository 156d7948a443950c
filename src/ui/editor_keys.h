#pragma once

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "core/events/editor_events.h"
#include "core/events/model_event.h"
#include "core/events/ui_event.h"

namespace Kuvo3 {
class ArchiveLight;
}

namespace KuvoLab {
class BoxDataPanel;
struct ButtonParams;
}  // namespace KuvoLab

/// The events that only the editor posts and hears: its views, menus and panels talking among themselves. They share
/// their namespaces with the keys that the engine posts or hears (ui_event.h, editor_events.h and model_event.h in
/// core/events), which this header brings in, so a view names every key the same way. A few texts differ from their
/// constant's name, and code only ever names the constants.
namespace Kuvo3::UIEvent {

// Views and panels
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
