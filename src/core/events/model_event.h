/*
 * Defines typed keys for changes to models, rigs and the selection, some of which carry protobuf
 * enums.
 */
#pragma once

#include "common/vocabulary/obj_type.h"
#include "core/events/event_key.h"
#include "messages/Command.pb.h"
#include "messages/Operation.pb.h"

/// Models, their rigs and the selection.
namespace KuvoLab::MODEL_EVENT {
inline constexpr EventKey<pb::SetViewMode::ViewMode> UPDATE_VIEWMODE{"UPDATE_VIEWMODE"};
inline constexpr EventKey<bool> UPDATE_SKIN_UI{"UPDATE_SKIN_UI"};
inline constexpr EventKey<ObjType> SELECT_TYPE{"SELECT_TYPE"};
inline constexpr EventKey<pb::Command::Method> OnUndoFinish{"OnUndoFinish"};
inline constexpr EventKey<bool> CHANGE_ORIENTATION{"CHANGE_ORIENTATION"};
// `PreferenceSettingCom::UpdateOffState` posts this whenever it unpacks its mask, even an
// unchanged one, so listeners must bear repeats.
inline constexpr EventKey<> SWITCH_SPINE{"SWITCH_SPINE"};
inline constexpr EventKey<> Anim_Relation_Constraint_Weight_Change{"Anim_Relation_Constraint_Weight_Change"};
}  // namespace KuvoLab::MODEL_EVENT
