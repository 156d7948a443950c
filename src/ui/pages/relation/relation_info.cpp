// The relation page: up and down the object hierarchy, a parent picked in the view, and the choice of a constraint
// kind. Also what the constraint-editing pages share.

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "common/vocabulary/enum_names.h"
#include "common/vocabulary/ik_type.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "platform/humanoid/human_bone.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

constexpr std::string_view kFeedback = "点击底部关系菜单：";

int SubRow() { return BottomMenuRelationInfo::optIndex() + 1; }

/// The archives on the transform and above it, and on it and below it, its own counted in both.
int ArchivesAbove(const Transform& transform) {
    int count = 0;
    for (Ref<Transform> at(const_cast<Transform&>(transform)); at; at = at->Parent()) {
        if (at->GetComponent<ArchiveBase>()) ++count;
    }
    return count;
}

int ArchivesBelow(const Transform& transform) {
    return static_cast<int>(transform.GetComponentsInChildren<ArchiveBase>(Inactive::Include).size());
}

}  // namespace

BottomMenuRelationInfo::BottomMenuRelationInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BottomMenuRelationInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(layerKey), this, &BottomMenuRelationInfo::OnLayerChildBtnClick);
    EventManager::AddEventListener(Clicks(parentKey), this, &BottomMenuRelationInfo::OnParentChildBtnClick);
    EventManager::AddEventListener(Clicks(targetKey), this, &BottomMenuRelationInfo::OnUnused);
    EventManager::AddEventListener(Clicks(flollowKey), this, &BottomMenuRelationInfo::OnUnused);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BottomMenuRelationInfo::OnUndoFinish);
    // A pick that found nothing leaves the bind button on: the row is shown again as the object stands.
    find.onMissed = [this] { OnParentBtnClick(true); };
}

void BottomMenuRelationInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Feedback(std::string(kFeedback) + label);
    find.End();
    if (label == "层级") return OnLayerBtnClick(on);
    if (label == "父子") return OnParentBtnClick(on);
    if (label == "约束") return OnConstraintBtnClick(on);
    if (label == "跟随") Remove(SubRow());
}

// ---- The hierarchy

void BottomMenuRelationInfo::OnLayerBtnClick(bool on) {
    Remove(SubRow());
    if (!on) return;
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return Feedback(std::string(kNothingSelected));
    const Transform& transform = target->GetTransform();
    ButtonParams up =
        Labelled("上一层级", SingleButton, ArchivesAbove(transform) >= 2 ? UnSelected : Disable, layerKey);
    up.refreshID = "层级_上一层级";
    ButtonParams down =
        Labelled("全部子级", SingleButton, ArchivesBelow(transform) >= 2 ? UnSelected : Disable, layerKey);
    down.refreshID = "层级_全部子级";
    Refresh(SubRow(), std::vector{up, down});
}

void BottomMenuRelationInfo::OnLayerChildBtnClick(bool, const std::any& parameter) {
    find.End();
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    const std::string label = Text(parameter);
    if (label == "上一层级") {
        const Ref<ArchiveBase> above = ArchiveAbove(target->GetTransform());
        if (!above) return;
        SelectAgain(above->GetComponent<GoEntity>());
    } else if (label == "全部子级") {
        SelectAgain(target);
    } else {
        return;
    }
    OnLayerBtnClick(true);
    GlobalTimeCom::RunOnce(std::string("OVER_VIEW_UPDATE_SELECT_OnCameraBtnClick"), 50,
                           [] { EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT); });
}

// ---- The parent

void BottomMenuRelationInfo::ShowParentRow(ButtonState bind, ButtonState release, const std::string& text) {
    ButtonParams bindButton = Labelled("指定父亲", SingleToggle, bind, parentKey);
    bindButton.refreshID = "子父_指定父亲";
    ButtonParams releaseButton = Labelled("解除", SingleToggle, release, parentKey);
    releaseButton.refreshID = "子父_解除";
    Refresh(SubRow(), Combines{BindingButton::Create(SubRow(), bindButton, releaseButton, text)});
}

void BottomMenuRelationInfo::OnParentBtnClick(bool on) {
    Remove(SubRow());
    if (!on) return;
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!first) return Feedback(std::string(kNothingSelected));
    const Ref<ArchiveBase> parent = ArchiveAbove(first->archiveBase->GetTransform());
    if (parent) return ShowParentRow(Selected, UnSelected, parent->id);
    ShowParentRow(UnSelected, Disable, "");
}

void BottomMenuRelationInfo::OnParentChildBtnClick(bool on, const std::any& parameter) {
    if (!parameter.has_value() || (Text(parameter).empty())) return;
    const std::string label = Text(parameter);
    if (label == "指定父亲") {
        if (on) find.Begin([this](const pb::BindObject& result) { OnFind3DTargetToBindParent(result); });
    } else if (label == "解除") {
        OnUnBindParent();
    }
}

void BottomMenuRelationInfo::OnFind3DTargetToBindParent(const pb::BindObject& result) {
    find.End();
    const Ref<ArchiveBase> picked = Ring::Get().Find<ArchiveBase>(result.bindindex());
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!picked || !first) {
        Feedback(picked ? std::string(kNothingSelected) : "所选物体已不存在");
        return OnParentBtnClick(true);
    }
    if (picked == first->archiveBase) {
        Feedback("不能选择自身");
        return OnParentBtnClick(true);
    }
    pb::EditCurSelectNodes edit;
    edit.set_opertype(pb::EditCurSelectNodes::BindParent);
    edit.set_optvalue(static_cast<float>(result.bindindex()));
    Queue(pb::Command::EditCurSelectNodes, edit);
    ShowParentRow(Selected, UnSelected, result.bindid());
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
}

void BottomMenuRelationInfo::OnUnBindParent() {
    pb::EditCurSelectNodes edit;
    edit.set_opertype(pb::EditCurSelectNodes::UnParent);
    Queue(pb::Command::EditCurSelectNodes, edit);
    ShowParentRow(UnSelected, UnSelected, "");
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
}

// ---- Constraint kinds

void BottomMenuRelationInfo::OnConstraintBtnClick(bool on) {
    Remove(SubRow());
    if (!on) return;
    std::vector<ButtonParams> row;
    for (const char* kind : {"父子约束", "位移约束", "旋转约束", "缩放约束"}) {
        row.push_back(Labelled(kind, GroupToggle, UnSelected, BMRelationConstraintInfo::evtKey));
    }
    Refresh(SubRow(), std::move(row));
}

void BottomMenuRelationInfo::OnUndoFinish(const pb::Command::Method& method) {
    if (method != pb::Command::EditCurSelectNodes) return;
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    const Transform& transform = target->GetTransform();
    const bool hasParent = static_cast<bool>(transform.Parent());
    const Ref<ArchiveBase> above = ArchiveAbove(transform);
    RefreshById(SubRow(), "层级_上一层级", StateOnly(ArchivesAbove(transform) >= 2 ? UnSelected : Disable));
    RefreshById(SubRow(), "层级_全部子级", StateOnly(ArchivesBelow(transform) >= 2 ? UnSelected : Disable));
    RefreshById(SubRow(), "子父_指定父亲", StateOnly(hasParent ? Selected : UnSelected));
    RefreshById(SubRow(), "子父_解除", StateOnly(hasParent ? UnSelected : Disable));
    RefreshById(SubRow(), "子父_指定父亲text", LabelOnly(above ? above->id : ""));
}

// ---- What the constraint pages share

std::string ConstraintEditor::GetKeyName(pb::ConstraintType type, int index, const std::string& bone,
                                         pb::CstBindTranType bind) {
    return fmt::format("relative_constraint_weight&{}&{}&{}&{}", static_cast<int>(type), index, bone,
                       static_cast<int>(bind));
}

Ref<ArchiveBase> ConstraintEditor::Constrained(const ObjTranInfo& entry) {
    const Ref<ArchiveBase> archive = entry.archiveBase;
    if (!archive) return nullptr;
    const bool isConstraint =
        archive->nodeType == pb::Constraint || archive->nodeType == pb::Adsorb || archive->nodeType == pb::Aim;
    if (!isConstraint) return archive;
    return ArchiveAbove(archive->GetTransform());
}

void ConstraintEditor::ReadNode() {
    cstNode.reset();
    const Ref<ConstraintCom> constraints = World::Com<ConstraintCom>();
    if (!constraints || !curTartget) return;
    cstNode = constraints->GetConstraint(curTartget->index, type_, targetBoneName, bindTranType);
}

void ConstraintEditor::CheckNullNode(bool isAdsorb) {
    if (cstNode) return;
    cstNode.emplace();
    cstNode->set_csttype(type_);
    cstNode->set_ison(true);
    cstNode->set_allweight(100);
    cstNode->set_isadsorb(isAdsorb);
    cstNode->set_cursliderindex(0);
}

void ConstraintEditor::Send(pb::EditConstraintNode::OperType operType, float optValue, bool optBool, bool refresh) {
    SendConstraintMsg(operType, optValue, optBool, isAdsorb_);
    if (!refresh) return;
    GlobalTimeCom::RunOnce(refreshTimer_, 50, [this] {
        EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
        OnConstraintChildBtnClick(true);
    });
}

void ConstraintEditor::SendConstraintMsg(pb::EditConstraintNode::OperType operType, float optValue, bool optBool,
                                         bool isAdsorb) {
    pb::EditConstraintNode edit;
    edit.set_csttype(type_);
    edit.set_opertype(operType);
    edit.set_optbool(optBool);
    edit.set_optvalue(optValue);
    edit.set_isadsorb(isAdsorb);
    if (cstNode) *edit.mutable_node() = *cstNode;
    edit.set_targetbonename(targetBoneName);
    edit.set_tartrantype(bindTranType);
    const std::vector<Shared<ObjTranInfo>> list = SelectionList();
    if (list.empty()) {
        if (!curTartget) return;
        edit.set_targetindex(curTartget->index);
        return Queue(pb::Command::EditConstraintNode, edit);
    }
    for (const Shared<ObjTranInfo>& entry : list) {
        const Ref<ArchiveBase> target = Constrained(*entry);
        if (!target) continue;
        edit.set_targetindex(target->index);
        Queue(pb::Command::EditConstraintNode, edit);
    }
}

bool ConstraintEditor::KeyWeight(int index, const std::vector<Ref<Transform>>& on) {
    if (!SelectedTargetEntity()) {
        Feedback(std::string(kNothingSelected));
        return false;
    }
    if (!cstNode) return true;
    float weight = cstNode->allweight();
    if (index >= 0) {
        if (index >= cstNode->sliders_size()) return true;
        weight = cstNode->sliders(index).value();
    }
    const std::any values[] = {static_cast<int>(type_), index, weight, targetBoneName, static_cast<int>(bindTranType)};
    for (const Ref<Transform>& transform : on) {
        if (transform) AnimCom::AddExtraKey(0, transform, nullptr, ANIM_CHANEL::relative_constraint_weight, values);
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    return true;
}

// The keys lie on the transform of the selection entry (a bone handle or an IK control for those), so the looks are
// read there, not from the object that the entry belongs to.
const ButtonViews* ConstraintEditor::KeyViews(int index) const {
    const Ref<AnimCom> animation = curTartget ? curTartget->GetComponent<AnimCom>() : nullptr;
    const Ref<Transform> keyed = curSelectObj ? curSelectObj->transform : nullptr;
    return KuvoUiUtils::GetKeyViews(animation ? animation.Get() : nullptr,
                                    GetKeyName(type_, index, targetBoneName, bindTranType), keyed);
}

bool ConstraintEditor::IsBindable(const pb::BindObject& result) const {
    const Ref<ArchiveBase> picked = Ring::Get().Find<ArchiveBase>(result.bindindex());
    if (!picked) {
        Feedback("所选物体已不存在");
        return false;
    }
    if (!curTartget) {
        Feedback(std::string(kNothingSelected));
        return false;
    }
    // A bone may follow another part of its own figure; an object may not follow itself.
    if (picked == curTartget && targetBoneName.empty()) {
        Feedback("不能选择自身");
        return false;
    }
    return true;
}

std::pair<std::string, int> ConstraintEditor::WordAndIndex(const std::string& parameter) {
    const std::vector<std::string> parts = Split(parameter, "&");
    return {parts[0], parts.size() > 1 ? platform::TryParse<int>(parts[1]).value_or(0) : 0};
}

pb::ConstraintSlider ConstraintEditor::PickedSource(const pb::BindObject& picked) {
    pb::ConstraintSlider source;
    source.set_cstindex(picked.bindindex());
    source.set_value(100);
    source.set_cstname(picked.bindname());
    source.set_bonename(picked.bindpath());
    return source;
}

void ConstraintEditor::TakeEntry(const Shared<ObjTranInfo>& entry) {
    curSelectObj = entry;
    curTartget = Constrained(*entry);
    targetBoneName.clear();
    bindTranType = pb::ArchiveBase;
    if (!entry->transform) return;
    if (entry->objType == ObjType::IK) {
        if (const Ref<IKCtrl> control = entry->transform->GetComponent<IKCtrl>()) {
            bindTranType = pb::Ik;
            targetBoneName = EnumName(control->ikType);
        }
    } else if (entry->objType == ObjType::FK) {
        if (const Ref<FKBone> handle = entry->transform->GetComponent<FKBone>()) {
            bindTranType = pb::Fk;
            targetBoneName = std::string(BoneName(handle->humanType));
        }
    }
}

void ConstraintEditor::AddSource(const pb::BindObject& picked, bool isAdsorb) {
    CheckNullNode(isAdsorb);
    if (cstNode->isadsorb() != isAdsorb) {
        cstNode->clear_sliders();
        cstNode->set_isadsorb(isAdsorb);
    }
    *cstNode->add_sliders() = PickedSource(picked);
    cstNode->set_cursliderindex(cstNode->sliders_size() - 1);
}

bool ConstraintEditor::RemoveSource(int index) {
    if (!cstNode || index < 0 || index >= cstNode->sliders_size()) return false;
    cstNode->mutable_sliders()->DeleteSubrange(index, 1);
    cstNode->set_cursliderindex(cstNode->sliders_size() - 1);
    return true;
}

std::optional<pb::EditConstraintNode::OperType> ConstraintEditor::SetWeight(int index, int value) {
    if (index == -1) {
        cstNode->set_allweight(static_cast<float>(value));
        return pb::EditConstraintNode::SetAllWeight;
    }
    if (index < 0 || index >= cstNode->sliders_size()) return std::nullopt;
    cstNode->mutable_sliders(index)->set_value(static_cast<float>(value));
    return pb::EditConstraintNode::SetWeight;
}

void ConstraintEditor::OnInputChange(const int& value, const std::any& parameter) {
    const int index = WordAndIndex(Text(parameter)).second;
    CheckNullNode(isAdsorb_);
    if (const auto edit = SetWeight(index, value)) Send(*edit, static_cast<float>(value), false, false);
}

void ConstraintEditor::RefreshWeights(int row, std::string_view prefix) {
    const std::string id(prefix);
    const bool live = cstNode && !cstNode->isadsorb() && cstNode->sliders_size() > 0;
    if (cstNode && cstNode->sliders_size() > 0) {
        RefreshById(row, id + "_总权重值", LabelOnly(Whole(cstNode->allweight())));
        for (int i = 0; i < cstNode->sliders_size(); ++i) {
            RefreshById(row, id + "_权重值" + std::to_string(i), LabelOnly(Whole(cstNode->sliders(i).value())));
        }
    }
    RefreshById(row, id + "_解除", StateOnly(live ? UnSelected : Disable));
    RefreshById(row, id + "_开关", StateOnly(live ? OnOff(cstNode->ison()) : Disable));
}

namespace {

/// What `BottomMenuRelationInfo` keeps for the whole editor, one per engine: the next engine in the process starts from
/// these values.
struct BottomMenuRelationInfoState {
    int optIndex = 1;
};

}  // namespace

int& BottomMenuRelationInfo::optIndex() { return EngineLocal<BottomMenuRelationInfoState>().optIndex; }

}  // namespace KuvoLab
