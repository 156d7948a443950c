#pragma once

#include "common/vocabulary/obj_type.h"
#include "core/events/event_key.h"
#include "core/events/event_param.h"
#include "messages/Command.pb.h"
#include "messages/Operation.pb.h"

namespace KuvoLab {
struct ResObject;
}

/// Models, their rigs and the selection.
namespace KuvoLab::MODEL_EVENT {
inline constexpr EventKey<Ref<SceneObject>> INIT_MODEL{"INIT_MODEL"};
inline constexpr EventKey<> SHOW_MODEL_MAT{"SHOW_MODEL_MAT"};
inline constexpr EventKey<int> UPDATE_GIDZM{"UPDATE_GIDZM"};
inline constexpr EventKey<int> UPDATE_IK{"UPDATE_IK"};
inline constexpr EventKey<int> UPDATE_COOR{"UPDATE_COOR"};
inline constexpr EventKey<pb::SetViewMode::ViewMode> UPDATE_VIEWMODE{"UPDATE_VIEWMODE"};
inline constexpr EventKey<int> UPDATE_CONTROL_STYLE{"UPDATE_CONTROL_STYLE"};
inline constexpr EventKey<bool> UPDATE_LOCK_IK{"UPDATE_LOCK_IK"};
inline constexpr EventKey<bool> UPDATE_SKIN_MODEL{"UPDATE_SKIN_MODEL"};
inline constexpr EventKey<bool> UPDATE_SKIN_UI{"UPDATE_SKIN_UI"};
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
inline constexpr EventKey<ObjType> SELECT_TYPE{"SELECT_TYPE"};
inline constexpr EventKey<pb::Command::Method> OnUndoFinish{"OnUndoFinish"};
inline constexpr EventKey<> ON_COPY_OBJ{"ON_COPY_OBJ"};
inline constexpr EventKey<ResObject> CHANGE_SKY{"CHANGE_SKY"};
inline constexpr EventKey<bool> SWITCH_IK{"SWITCH_IK"};
inline constexpr EventKey<> RESET_T_POSE{"RESET_T_POSE"};
inline constexpr EventKey<bool> OPEN_IK_CTRL{"OPEN_IK_CTRL"};
inline constexpr EventKey<bool> CHANGE_ORIENTATION{"CHANGE_ORIENTATION"};
inline constexpr EventKey<bool> SWITCH_BONE{"SWITCH_BONE"};
inline constexpr EventKey<> RESET_BONE{"RESET_BONE"};
inline constexpr EventKey<> SWITCH_SPINE{"SWITCH_SPINE"};
inline constexpr EventKey<bool> BONE_PHYSIC{"BONE_PHYSIC"};
inline constexpr EventKey<> Anim_Relation_Constraint_Weight_Change{"Anim_Relation_Constraint_Weight_Change"};
}  // namespace KuvoLab::MODEL_EVENT
