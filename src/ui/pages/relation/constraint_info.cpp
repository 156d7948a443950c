// The constraint page: one position, rotation, scale or parent constraint of the selected object, bone or IK control,
// with its sources picked in the view, their weights and the keys of those weights.

#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "ui/pages/relation/relation_pages.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

// The label is both what the buttons say and what a click hands back, so one string has to serve
// display and lookup.
struct Kind {
    std::string_view label;
    pb::ConstraintType type;
};
// The relation page puts four of these labels on its constraint buttons. A label changed only here
// would no longer match there, and a tap would leave `type_` at the kind chosen before.
constexpr Kind kKinds[] = {{"位移约束", pb::CstPos},
                           {"旋转约束", pb::CstRot},
                           {"缩放约束", pb::CstScale},
                           {"父子约束", pb::CstParent},
                           {"目标约束", pb::CstAim}};

}  // namespace

// Compares whole labels, so "父子约束" gives CstParent while "父子" gives none.
std::optional<pb::ConstraintType> BMRelationConstraintInfo::KindOf(std::string_view label) {
    for (const Kind& kind : kKinds) {
        if (kind.label == label) return kind.type;
    }
    return std::nullopt;
}

// `rowBelowMenu` is 2 because the row just below the relation row holds the buttons that choose
// the kind. The "约束" prefix has to agree with the refresh ids spelled out in `OnUpdateKeyUI`.
BMRelationConstraintInfo::BMRelationConstraintInfo()
    : ConstraintEditor(pb::CstPos, false, "SendConstraintMsg00", pb::BindObject::StartBindConstraint,
                       {.rowBelowMenu = 2,
                        .subEvtKey = subEvtKey,
                        .inputKey = inputKey,
                        .prefix = "约束",
                        .pick = "指定约束",
                        .toggle = "总开关",
                        .keyType = SingleButton,
                        .keyLooks = true}) {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMRelationConstraintInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMRelationConstraintInfo::OnWeightRowClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMRelationConstraintInfo::OnInputChange);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMRelationConstraintInfo::OnUndoFinish);
    EventManager::AddEventListener(MODEL_EVENT::Anim_Relation_Constraint_Weight_Change, this,
                                   &BMRelationConstraintInfo::OnWeightChange);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                   &BMRelationConstraintInfo::OnUpdateKeyUI);
}

void BMRelationConstraintInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    // A pick begun under the previous kind is ended before `type_` changes, so its result cannot
    // become a source of the newly chosen kind.
    find.End();
    cstType = label;
    // The type is set before the rows are rebuilt, since they show the constraint of `type_`. A
    // label that names no kind keeps the earlier type, though `cstType` already holds the new
    // label.
    if (const std::optional<pb::ConstraintType> type = KindOf(label)) type_ = *type;
    OnConstraintChildBtnClick(on);
}

std::vector<Ref<Transform>> BMRelationConstraintInfo::KeyedTransforms() const {
    std::vector<Ref<Transform>> transforms;
    for (const Shared<ObjTranInfo>& entry : SelectionList()) transforms.push_back(entry->transform);
    return transforms;
}

void BMRelationConstraintInfo::SyncBoundle() {
    // Only a parent constraint selects its object again; the other kinds leave the selection
    // alone.
    if (cstType != "父子约束") return;
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    // The target is captured by value, so the delayed call selects the object that was selected at
    // the bind, even if the selection has changed by then.
    GlobalTimeCom::RunOnce(std::string("SelectTargetObject"), 100, [this, target] {
        SelectAgain(target);
        find.End();
    });
}

void BMRelationConstraintInfo::OnUpdateKeyUI() {
    // The timeline can announce a change while this page holds no object or constraint, and then
    // there are no key buttons to bring up to date.
    if (!curTartget || !cstNode || !curSelectObj) return;
    const int row = Row();
    // Index -1 stands for the total weight and sources count from 0. With two sources the
    // refreshed ids are "约束_key总权", "约束_key0" and "约束_key1".
    RefreshById(row, "约束_key总权", ViewsOnly(KeyViews(-1)));
    for (int i = 0; i < cstNode->sliders_size(); ++i)
        RefreshById(row, "约束_key" + std::to_string(i), ViewsOnly(KeyViews(i)));
}

}  // namespace KuvoLab
