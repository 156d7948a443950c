// The constraint page: one position, rotation, scale or parent constraint of the selected object, bone or IK control,
// with its sources picked in the view, their weights and the keys of those weights.

#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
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

int ConstraintRow() { return BottomMenuRelationInfo::optIndex() + 2; }

struct Kind {
    std::string_view label;
    pb::ConstraintType type;
};
constexpr Kind kKinds[] = {{"位移约束", pb::CstPos},
                           {"旋转约束", pb::CstRot},
                           {"缩放约束", pb::CstScale},
                           {"父子约束", pb::CstParent},
                           {"目标约束", pb::CstAim}};

}  // namespace

std::optional<pb::ConstraintType> BMRelationConstraintInfo::KindOf(std::string_view label) {
    for (const Kind& kind : kKinds) {
        if (kind.label == label) return kind.type;
    }
    return std::nullopt;
}

BMRelationConstraintInfo::BMRelationConstraintInfo() : ConstraintEditor(pb::CstPos, false, "SendConstraintMsg00") {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMRelationConstraintInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMRelationConstraintInfo::OnSubBtnClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMRelationConstraintInfo::OnInputChange);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMRelationConstraintInfo::OnUndoFinish);
    EventManager::AddEventListener(MODEL_EVENT::Anim_Relation_Constraint_Weight_Change, this,
                                   &BMRelationConstraintInfo::OnWeightChange);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                   &BMRelationConstraintInfo::OnUpdateKeyUI);
    find.onMissed = [this] { OnConstraintChildBtnClick(true); };
}

void BMRelationConstraintInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Feedback(std::string(kFeedback) + label);
    find.End();
    cstType = label;
    if (const std::optional<pb::ConstraintType> type = KindOf(label)) type_ = *type;
    OnConstraintChildBtnClick(on);
}

void BMRelationConstraintInfo::OnConstraintChildBtnClick(bool on) {
    Remove(ConstraintRow());
    if (!on) return;
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!first) return Feedback(std::string(kNothingSelected));
    TakeEntry(first);
    UpdateUIShow();
}

void BMRelationConstraintInfo::UpdateUIShow() {
    ReadNode();
    const int row = ConstraintRow();
    ButtonParams pick = Labelled("指定约束", SingleToggle, UnSelected, subEvtKey);
    pick.refreshID = "约束_指定约束";
    Combines widgets{ManyButton::Create(std::vector{pick}, row)};
    if (cstNode && cstNode->sliders_size() > 0) {
        const bool adsorb = cstNode->isadsorb();
        ButtonParams toggle =
            Button("总开关", SingleToggle, adsorb ? Disable : OnOff(cstNode->ison()), subEvtKey, std::string("开关"));
        toggle.refreshID = "约束_开关";
        ButtonParams allKey =
            Button("key总权", SingleButton, adsorb ? Disable : Enable, subEvtKey, std::string("key&-1"));
        allKey.refreshID = "约束_key总权";
        allKey.buttonViews = KeyViews(-1);
        ButtonParams all = Button(Decimal(cstNode->allweight()), ValueButton, adsorb ? Disable : Input, inputKey,
                                  std::string("约束_权重值&-1"));
        all.refreshID = "约束_总权重值";
        widgets.push_back(ManyButton::Create(std::vector{toggle, allKey, all}, row));
        for (int i = 0; i < cstNode->sliders_size(); ++i) {
            const pb::ConstraintSlider& source = cstNode->sliders(i);
            const std::string index = std::to_string(i);
            ButtonParams release =
                Button("解除", SingleToggle, adsorb ? Disable : UnSelected, subEvtKey, "解除&" + index);
            release.refreshID = "约束_解除";
            ButtonParams key = Button("key", SingleButton, adsorb ? Disable : Enable, subEvtKey, "key&" + index);
            key.refreshID = "约束_key" + index;
            key.buttonViews = KeyViews(i);
            ButtonParams weight = Button(Decimal(source.value()), ValueButton, adsorb ? Disable : Input, inputKey,
                                         "约束_权重值&" + index);
            weight.refreshID = "约束_权重值" + index;
            widgets.push_back(BindingButton::Create(row, release, key, adsorb ? "" : source.cstname()));
            widgets.push_back(ManyButton::Create(std::vector{weight}, row));
        }
    }
    Refresh(row, std::move(widgets));
}

void BMRelationConstraintInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string text = Text(parameter);
    Feedback(std::string(kFeedback) + text);
    find.End();
    const auto [word, index] = WordAndIndex(text);
    if (word == "指定约束") {
        if (on) find.Begin([this](const pb::BindObject& result) { OnFind3DTargetToBindConstraint(result); });
    } else if (word == "解除") {
        Remove(ConstraintRow() + 1);
        if (!RemoveSource(index)) return;
        Send(pb::EditConstraintNode::RemoveSlider, static_cast<float>(index), false, true);
    } else if (word == "开关") {
        CheckNullNode(false);
        cstNode->set_ison(on);
        Send(pb::EditConstraintNode::SetActive, 0, on, true);
        if (on) SyncBoundle();
    } else if (word == "key") {
        std::vector<Ref<Transform>> transforms;
        for (const Shared<ObjTranInfo>& entry : SelectionList()) transforms.push_back(entry->transform);
        KeyWeight(index, transforms);
    }
}

void BMRelationConstraintInfo::OnFind3DTargetToBindConstraint(const pb::BindObject& result) {
    find.End();
    if (!IsBindable(result)) return OnConstraintChildBtnClick(true);
    AddSource(result, false);
    Send(pb::EditConstraintNode::AddSlider, static_cast<float>(result.bindindex()), false, true);
    SyncBoundle();
}

void BMRelationConstraintInfo::SyncBoundle() {
    if (cstType != "父子约束") return;
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    GlobalTimeCom::RunOnce(std::string("SelectTargetObject"), 100, [this, target] {
        SelectAgain(target);
        find.End();
    });
}

void BMRelationConstraintInfo::OnUndoFinish(const pb::Command::Method& method) {
    if (method != pb::Command::EditConstraintNode || !curTartget) return;
    ReadNode();
    RefreshWeights(ConstraintRow(), "约束");
}

void BMRelationConstraintInfo::OnWeightChange() { OnUndoFinish(pb::Command::EditConstraintNode); }

void BMRelationConstraintInfo::OnUpdateKeyUI() {
    if (!curTartget || !cstNode || !curSelectObj) return;
    const int row = ConstraintRow();
    RefreshById(row, "约束_key总权", ViewsOnly(KeyViews(-1)));
    for (int i = 0; i < cstNode->sliders_size(); ++i)
        RefreshById(row, "约束_key" + std::to_string(i), ViewsOnly(KeyViews(i)));
}

}  // namespace KuvoLab
