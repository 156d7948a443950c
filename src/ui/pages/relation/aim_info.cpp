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
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

constexpr std::string_view kFeedback = "点击底部关系菜单：";

int AimRow() { return BottomMenuRelationInfo::optIndex() + 1; }

}  // namespace

BMRelationAimInfo::BMRelationAimInfo() : ConstraintEditor(pb::CstAim, false, "SendConstraintMsg00") {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMRelationAimInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMRelationAimInfo::OnSubBtnClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMRelationAimInfo::OnInputChange);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMRelationAimInfo::OnUndoFinish);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, this, &BMRelationAimInfo::OnCameraSelectType);
    find.onMissed = [this] { OnConstraintChildBtnClick(true); };
}

void BMRelationAimInfo::OnBtnClick(bool on, const std::any& parameter) {
    Feedback(std::string(kFeedback) + Text(parameter));
    find.End();
    OnConstraintChildBtnClick(on);
}

bool BMRelationAimInfo::UpdateTranBoneName() {
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!first) return false;
    curSelectObj = first;
    targetBoneName.clear();
    bindTranType = pb::ArchiveBase;
    // An IK control aims the figure that owns it.
    if (first->objType == ObjType::FK && first->transform) {
        if (const Ref<FKBone> handle = first->transform->GetComponent<FKBone>()) {
            targetBoneName = std::string(BoneName(handle->humanType));
            bindTranType = pb::Fk;
        }
    }
    curTartget = Constrained(*first);
    return true;
}

void BMRelationAimInfo::OnConstraintChildBtnClick(bool on) {
    Remove(AimRow());
    if (!on) return;
    if (!UpdateTranBoneName()) return Feedback(std::string(kNothingSelected));
    UpdateUIShow();
}

void BMRelationAimInfo::UpdateUIShow() {
    ReadNode();
    const int row = AimRow();
    ButtonParams pick = Labelled("指定目标", SingleToggle, UnSelected, subEvtKey);
    pick.refreshID = "目标_指定目标";
    Combines widgets{ManyButton::Create(std::vector{pick}, row)};
    if (cstNode && cstNode->sliders_size() > 0) {
        const bool adsorb = cstNode->isadsorb();
        ButtonParams toggle =
            Button("开关", SingleToggle, adsorb ? Disable : OnOff(cstNode->ison()), subEvtKey, std::string("开关"));
        toggle.refreshID = "目标_开关";
        ButtonParams allKey =
            Button("key总权", SingleButton, adsorb ? Disable : Enable, subEvtKey, std::string("key&-1"));
        ButtonParams all = Button(Decimal(cstNode->allweight()), ValueButton, adsorb ? Disable : Input, inputKey,
                                  std::string("目标_权重值&-1"));
        all.refreshID = "目标_总权重值";
        widgets.push_back(ManyButton::Create(std::vector{toggle, allKey, all}, row));
        for (int i = 0; i < cstNode->sliders_size(); ++i) {
            const std::string index = std::to_string(i);
            ButtonParams release =
                Button("解除", SingleToggle, adsorb ? Disable : UnSelected, subEvtKey, "解除&" + index);
            release.refreshID = "目标_解除";
            ButtonParams key = Button("key", SingleToggle, adsorb ? Disable : Enable, subEvtKey, "key&" + index);
            ButtonParams weight = Button(Decimal(cstNode->sliders(i).value()), ValueButton, adsorb ? Disable : Input,
                                         inputKey, "目标_权重值&" + index);
            weight.refreshID = "目标_权重值" + index;
            widgets.push_back(BindingButton::Create(row, release, key, adsorb ? "" : cstNode->sliders(i).cstname()));
            widgets.push_back(ManyButton::Create(std::vector{weight}, row));
        }
    }
    Refresh(row, std::move(widgets));
}

void BMRelationAimInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string text = Text(parameter);
    Feedback(std::string(kFeedback) + text);
    find.End();
    const auto [word, index] = WordAndIndex(text);
    if (word == "指定目标") {
        if (on) find.Begin([this](const pb::BindObject& result) { OnFind3DTargetToBindConstraint(result); });
    } else if (word == "解除") {
        Remove(AimRow() + 1);
        if (!RemoveSource(index)) return;
        Send(pb::EditConstraintNode::RemoveSlider, static_cast<float>(index), false, true);
    } else if (word == "开关") {
        CheckNullNode(false);
        cstNode->set_ison(on);
        Send(pb::EditConstraintNode::SetActive, 0, on, true);
        if (on) SyncBoundle();
    } else if (word == "key") {
        const Ref<GoEntity> target = SelectedTargetEntity();
        KeyWeight(index, {target ? Ref<Transform>(target->GetTransform()) : Ref<Transform>()});
    }
}

void BMRelationAimInfo::OnFind3DTargetToBindConstraint(const pb::BindObject& result) {
    find.End();
    if (!IsBindable(result)) return OnConstraintChildBtnClick(true);
    AddSource(result, false);
    Send(pb::EditConstraintNode::AddSlider, static_cast<float>(result.bindindex()), false, true);
    SyncBoundle();
}

void BMRelationAimInfo::SyncBoundle() {
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    GlobalTimeCom::RunOnce(std::string("SelectTargetObject"), 100, [this, target] {
        const Ref<ConstraintCom> constraints = World::Com<ConstraintCom>();
        if (constraints && curTartget &&
            constraints->GetConstraint(curTartget->index, pb::CstAim, targetBoneName, bindTranType)) {
            SelectAgain(target);
        }
        find.End();
    });
}

void BMRelationAimInfo::OnUndoFinish(const pb::Command::Method& method) {
    if (method != pb::Command::EditConstraintNode || !curTartget) return;
    ReadNode();
    RefreshWeights(AimRow(), "目标");
}

void BMRelationAimInfo::OnCameraSelectType() {
    targetBoneName.clear();
    if (!UpdateTranBoneName()) return;
    ReadNode();
}

}  // namespace KuvoLab
