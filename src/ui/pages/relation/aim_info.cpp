// The aim page: the selected object, or one FK bone of a figure, turns to face the targets picked in the view.

#include "actor/rig/fk/fk_bone.h"
#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/go_entity.h"
#include "core/world/world.h"
#include "platform/humanoid/human_bone.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "ui/pages/relation/relation_pages.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;

// The flag `false` makes the sources weighted ones that can act side by side, unlike the attach
// page. The button rows use the shared handler OnWeightRowClick, whose words match the labels and
// parameters set up here.
BMRelationAimInfo::BMRelationAimInfo()
    : ConstraintEditor(pb::CstAim, false, "SendConstraintMsg00", pb::BindObject::StartBindConstraint,
                       {.rowBelowMenu = 1,
                        .subEvtKey = subEvtKey,
                        .inputKey = inputKey,
                        .prefix = "目标",
                        .pick = "指定目标",
                        .toggle = "开关",
                        .keyType = ButtonType::SingleToggle,
                        .keyLooks = false}) {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMRelationAimInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMRelationAimInfo::OnWeightRowClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMRelationAimInfo::OnInputChange);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMRelationAimInfo::OnUndoFinish);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_DATA, this, &BMRelationAimInfo::OnCameraSelectType);
}

// Takes the place of the shared version, which would also address an IK control by itself. False
// leaves the object taken earlier as it was.
bool BMRelationAimInfo::TakeSelection() {
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!first) return false;
    curSelectObj = first;
    // Set back to the whole object first, so that a bone chosen earlier does not stay in the
    // address of the next constraint.
    targetBoneName.clear();
    bindTranType = pb::ArchiveBase;
    // An IK control aims the figure that owns it.
    if (first->objType == ObjType::FK && first->transform) {
        // An entry marked FK but without this component is aimed as a whole object.
        if (const Ref<FKBone> handle = first->transform->GetComponent<FKBone>()) {
            targetBoneName = std::string(BoneName(handle->humanType));
            bindTranType = pb::Fk;
        }
    }
    curTartget = Constrained(*first);
    return true;
}

// Unlike the shared version, selects again only if the aim constraint is stored by the time the
// timer runs. The entity is the one selected at the call, whereas object, bone and binding type
// are read when the timer fires.
void BMRelationAimInfo::SyncBoundle() {
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    GlobalTimeCom::RunOnce(std::string("SelectTargetObject"), 100, [this, target] {
        const Ref<ConstraintCom> constraints = World::Com<ConstraintCom>();
        if (constraints && curTartget &&
            constraints->GetConstraint(curTartget->index, pb::CstAim, targetBoneName, bindTranType)) {
            SelectAgain(target);
        }
        // Outside the condition, so a pick is ended even when no constraint was found.
        find.End();
    });
}

// Follows the control panel's data update by taking the selection and its stored constraint
// without drawing. With nothing selected the copy stays as it is.
void BMRelationAimInfo::OnCameraSelectType() {
    targetBoneName.clear();
    if (!TakeSelection()) return;
    // Needed because the copy still belongs to the object before; edits from here on would
    // otherwise send that one's sources to the new object.
    ReadNode();
}

}  // namespace KuvoLab
