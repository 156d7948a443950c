#pragma once

#include <string>

#include "core/events/event_key.h"
#include "messages/Resources.pb.h"

namespace platform {
class Texture;
}

/// The events that pass between the engine and the editor's views, menus and panels: what the engine posts for them to
/// show, and what it hears from them. Keys that only the editor posts and hears live with the editor, in
/// src/ui/editor_keys.h. A few texts differ from their constant's name; code only ever names the constants.
namespace Kuvo3::UIEvent {

// Views and panels
inline constexpr EventKey<std::string> SHOW_TIPS{"SHOW_TIPS"};
inline constexpr EventKey<bool> MAIN_UI_SHOW_AR_MASK{"MAIN_UI_SHOW_AR_MASK"};

// Feedback texts
inline constexpr EventKey<std::string> IMPORTEN_COMMAND{"IMPORTEN_OMMAND"};
inline constexpr EventKey<std::string> IMMEDIATE_COMMAND{"IMMEDIATE_COMMAND"};

// Binding, the outliner and edit modes
inline constexpr EventKey<pb::BindObject> ON_3D_FIND_OBJ_RESULT{"ON_3D_FIND_OBJ_RESULT"};
/// A tap in a find mode that found nothing to bind, with the reason shown to the user; the find mode goes on.
inline constexpr EventKey<std::string> ON_3D_FIND_OBJ_MISSED{"ON_3D_FIND_OBJ_MISSED"};
inline constexpr EventKey<> OVER_VIEW_REFRESH{"OVER_VIEW_REFRESH"};

// The posing panel
// Each of these two holds the other's name as its text; they stay two keys.
/// (shown, angle in degrees): the direction arrow of a drag button, which the posing panel hands to its view.
inline constexpr EventKey<bool, float> CONTROL_PANEL_UPDATE_BUTTON{"CONTROL_PANEL_UPDATE_DATA"};
/// The posing panel refreshes its side groups.
inline constexpr EventKey<> CONTROL_PANEL_UPDATE_DATA{"CONTROL_PANEL_UPDATE_BUTTON"};

// Further panels and the timeline
inline constexpr EventKey<bool> TIME_LINE_PANEL_REFRESH{"TIME_LINE_PANEL_REFRESH"};
inline constexpr EventKey<int> TIME_LINE_PANEL_UPDATE{"TIME_LINE_PANEL_UPDATE"};
inline constexpr EventKey<int> TIME_LINE_PANEL_UPDATE_FRAME_UI{"TIME_LINE_PANEL_UPDATE_FRAME_UI"};
inline constexpr EventKey<pb::AnimationCurveOperationCallBack> TIME_LINE_CURVE_UPDATE_DATA{
    "TIME_LINE_CURVE_UPDATE_DATA"};
inline constexpr EventKey<Shared<Texture>> AI_PANEL_REFRESH_PICTURE{"AI_PANEL_REFRESH_PICTURE"};
inline constexpr EventKey<> TIME_LINE_CHANGE_UPDATE_KEY_EVT{"TIME_LINE_CHANGE_UPDATE_KEY_EVT"};

}  // namespace Kuvo3::UIEvent
