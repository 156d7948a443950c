// What the attach, constraint and aim pages share: the constrained object and its copy of the stored constraint, the
// flow from a target picked in the view to a source of the constraint, the weight rows, and the commands that edit it.

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "common/vocabulary/enum_names.h"
#include "common/vocabulary/ik_type.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/humanoid/human_bone.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

ConstraintEditor::ConstraintEditor(pb::ConstraintType type, bool isAdsorb, std::string refreshTimer,
                                   pb::BindObject::OperType pick, const Look& look)
    : find(pick, 2), type_(type), isAdsorb_(isAdsorb), refreshTimer_(std::move(refreshTimer)), look_(look) {
    // A pick that hits nothing redraws the page as if its menu button had been switched on.
    find.onMissed = [this] { OnConstraintChildBtnClick(true); };
}

// Worked out on each call from the menu's own row: with the menu at 1 and an offset of 2, the page
// draws at 3.
int ConstraintEditor::Row() const { return BottomMenuRelationInfo::optIndex() + look_.rowBelowMenu; }

void ConstraintEditor::OnRootBtnClick(bool on, const std::any& parameter) {
    TappedFeedback(Text(parameter));
    // Ends a pick left running, so that its result cannot arrive after the page was closed or
    // reopened.
    find.End();
    OnConstraintChildBtnClick(on);
}

// Serves both the menu button and every later redraw: a missed pick, a refused target and the
// timer in Send call it with true. The old rows go first, so closing is the removal alone, and an
// empty selection leaves a message and no rows.
void ConstraintEditor::OnConstraintChildBtnClick(bool on) {
    Remove(Row());
    if (!on) return;
    if (!TakeSelection()) return Feedback(std::string(kNothingSelected));
    UpdateUIShow();
}

// The first selected entry decides what the page shows; SendConstraintMsg still sends edits to all
// selected ones.
bool ConstraintEditor::TakeSelection() {
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!first) return false;
    TakeEntry(first);
    return true;
}

// Draws the pick button, then, if there are sources, a row for the total weight and two rows per
// source. Two sources make 1 + 1 + 4 = 6 widgets. If the stored constraint is an attachment, the
// rows of sources appear but are disabled and without names.
void ConstraintEditor::UpdateUIShow() {
    ReadNode();
    const int row = Row();
    const std::string prefix(look_.prefix);
    ButtonParams pick = Labelled(std::string(look_.pick), SingleToggle, UnSelected, look_.subEvtKey);
    pick.refreshID = prefix + "_" + std::string(look_.pick);
    Combines widgets{ManyButton::Create(std::vector{pick}, row)};
    if (cstNode && cstNode->sliders_size() > 0) {
        const bool adsorb = cstNode->isadsorb();
        // The visible label varies by page, but the button reports "开关", the word that
        // OnWeightRowClick compares with.
        ButtonParams toggle = Button(std::string(look_.toggle), SingleToggle, adsorb ? Disable : OnOff(cstNode->ison()),
                                     look_.subEvtKey, std::string("开关"));
        toggle.refreshID = prefix + "_开关";
        // Index -1 stands for the total weight throughout: in the key parameter, the weight field,
        // KeyWeight and SetWeight.
        ButtonParams allKey =
            Button("key总权", SingleButton, adsorb ? Disable : Enable, look_.subEvtKey, std::string("key&-1"));
        if (look_.keyLooks) {
            allKey.refreshID = prefix + "_key总权";
            allKey.buttonViews = KeyViews(-1);
        }
        ButtonParams all = Button(Decimal(cstNode->allweight()), ValueButton, adsorb ? Disable : Input, look_.inputKey,
                                  prefix + "_权重值&-1");
        all.refreshID = prefix + "_总权重值";
        widgets.push_back(ManyButton::Create(std::vector{toggle, allKey, all}, row));
        for (int i = 0; i < cstNode->sliders_size(); ++i) {
            const pb::ConstraintSlider& source = cstNode->sliders(i);
            const std::string index = std::to_string(i);
            ButtonParams release =
                Button("解除", SingleToggle, adsorb ? Disable : UnSelected, look_.subEvtKey, "解除&" + index);
            release.refreshID = prefix + "_解除";
            // Key and weight carry the source's index in their parameters, so a handler knows
            // which source is meant: "key&1" keys the second one.
            ButtonParams key = Button("key", look_.keyType, adsorb ? Disable : Enable, look_.subEvtKey, "key&" + index);
            if (look_.keyLooks) {
                key.refreshID = prefix + "_key" + index;
                key.buttonViews = KeyViews(i);
            }
            ButtonParams weight = Button(Decimal(source.value()), ValueButton, adsorb ? Disable : Input, look_.inputKey,
                                         prefix + "_权重值&" + index);
            // The index in the id lets RefreshWeights write each source's weight into its own
            // field.
            weight.refreshID = prefix + "_权重值" + index;
            widgets.push_back(BindingButton::Create(row, release, key, adsorb ? "" : source.cstname()));
            widgets.push_back(ManyButton::Create(std::vector{weight}, row));
        }
    }
    Refresh(row, std::move(widgets));
}

void ConstraintEditor::OnWeightRowClick(bool on, const std::any& parameter) {
    const std::string text = Text(parameter);
    TappedFeedback(text);
    // A tap on any of these buttons cancels a running pick, so switching the pick button off needs
    // no branch of its own.
    find.End();
    const auto [word, index] = WordAndIndex(text);
    if (word == look_.pick) {
        if (on) BeginPick();
    } else if (word == "解除") {
        Release(index);
    } else if (word == "开关") {
        SetActive(on);
    } else if (word == "key") {
        KeyWeight(index, KeyedTransforms());
    }
}

// Yields one entry, which is null when nothing is selected; KeyWeight passes over null transforms.
std::vector<Ref<Transform>> ConstraintEditor::KeyedTransforms() const {
    const Ref<GoEntity> target = SelectedTargetEntity();
    return {target ? Ref<Transform>(target->GetTransform()) : Ref<Transform>()};
}

// The result comes later through OnPicked, which works on the object and the copy held at that
// moment.
void ConstraintEditor::BeginPick() {
    find.Begin([this](const pb::BindObject& result) { OnPicked(result); });
}

// Turns a hit into a source: the copy is changed first, then sent whole with the command, and last
// the object is selected again. A refused target changes nothing and only redraws the page.
void ConstraintEditor::OnPicked(const pb::BindObject& result) {
    find.End();
    // A bone may follow another part of its own figure; an object may not follow itself.
    if (!MayBind(result, curTartget, !targetBoneName.empty())) return OnConstraintChildBtnClick(true);
    AddSource(result, isAdsorb_);
    // An attachment holds on to one target at a time: the new one at full weight, the others at none.
    if (isAdsorb_) MakeCurrent(cstNode->sliders_size() - 1);
    Send(pb::EditConstraintNode::AddSlider, static_cast<float>(result.bindindex()), false, true);
    SyncBoundle();
}

void ConstraintEditor::Release(int index) {
    Remove(Row() + 1);
    // The copy has already lost the source when the command goes out, while the command's value
    // still names its former position. An index outside the list sends nothing.
    if (!RemoveSource(index)) return;
    Send(pb::EditConstraintNode::RemoveSlider, static_cast<float>(index), false, true);
}

void ConstraintEditor::SetActive(bool on) {
    // Without a stored constraint this creates an empty one, so the switch can be sent before any
    // source exists.
    CheckNullNode(isAdsorb_);
    cstNode->set_ison(on);
    Send(pb::EditConstraintNode::SetActive, 0, on, true);
    if (on) SyncBoundle();
}

void ConstraintEditor::OnUndoFinish(const pb::Command::Method& method) {
    // Undoing other kinds of command does not touch the constraint, so the copy is kept.
    if (method != pb::Command::EditConstraintNode || !curTartget) return;
    ReadNode();
    RefreshRows();
}

void ConstraintEditor::OnWeightChange() { OnUndoFinish(pb::Command::EditConstraintNode); }

void ConstraintEditor::RefreshRows() { RefreshWeights(Row(), look_.prefix); }

// Needs a copy to exist. With three sources and current 1 the weights become 0, 100, 0.
void ConstraintEditor::MakeCurrent(int current) {
    cstNode->set_cursliderindex(current);
    for (int i = 0; i < cstNode->sliders_size(); ++i) cstNode->mutable_sliders(i)->set_value(i == current ? 100 : 0);
}

// Builds the name under which KeyViews looks up the weight's keys, from the values that KeyWeight
// hands over apart from the weight itself. Type 1, index -1, no bone and binding 0 give
// "relative_constraint_weight&1&-1&&0".
std::string ConstraintEditor::GetKeyName(pb::ConstraintType type, int index, const std::string& bone,
                                         pb::CstBindTranType bind) {
    return fmt::format("relative_constraint_weight&{}&{}&{}&{}", static_cast<int>(type), index, bone,
                       static_cast<int>(bind));
}

// An entry may be a constraint node itself; then the archive above it is meant, so that edits go
// to the constrained object. Callers must expect null.
Ref<ArchiveBase> ConstraintEditor::Constrained(const ObjTranInfo& entry) {
    const Ref<ArchiveBase> archive = entry.archiveBase;
    if (!archive) return nullptr;
    const bool isConstraint =
        archive->nodeType == pb::Constraint || archive->nodeType == pb::Adsorb || archive->nodeType == pb::Aim;
    if (!isConstraint) return archive;
    return ArchiveAbove(archive->GetTransform());
}

void ConstraintEditor::ReadNode() {
    // Cleared first, so that a missing component or object leaves no copy of an earlier
    // constraint. Local changes that were not sent are lost here.
    cstNode.reset();
    const Ref<ConstraintCom> constraints = World::Com<ConstraintCom>();
    if (!constraints || !curTartget) return;
    cstNode = constraints->GetConstraint(curTartget->index, type_, targetBoneName, bindTranType);
}

// Gives editing methods something to write to. An existing copy is left untouched, and so the flag
// counts only for a new one; AddSource settles a difference itself.
void ConstraintEditor::CheckNullNode(bool isAdsorb) {
    if (cstNode) return;
    cstNode.emplace();
    cstNode->set_csttype(type_);
    cstNode->set_ison(true);
    cstNode->set_allweight(100);
    cstNode->set_isadsorb(isAdsorb);
    cstNode->set_cursliderindex(0);
}

// Queues the edit at once and, if asked, redraws on a timer. The redraw reads the stored
// constraint again and so replaces the local copy. Typing a weight skips it, which keeps the input
// field from being rebuilt.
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
    // The whole copy goes along with the operation, so callers must change it before they send.
    if (cstNode) *edit.mutable_node() = *cstNode;
    edit.set_targetbonename(targetBoneName);
    edit.set_tartrantype(bindTranType);
    const std::vector<Shared<ObjTranInfo>> list = SelectionList();
    // Without a selection the edit falls back on the object the page was opened for.
    if (list.empty()) {
        if (!curTartget) return;
        edit.set_targetindex(curTartget->index);
        return Queue(pb::Command::EditConstraintNode, edit);
    }
    // Each selected object gets its own command with the same copy, bone name and binding type;
    // just the target index differs.
    for (const Shared<ObjTranInfo>& entry : list) {
        const Ref<ArchiveBase> target = Constrained(*entry);
        if (!target) continue;
        edit.set_targetindex(target->index);
        Queue(pb::Command::EditConstraintNode, edit);
    }
}

// False means that nothing is selected. A missing copy or an index past the last source also
// writes no key but returns true.
bool ConstraintEditor::KeyWeight(int index, const std::vector<Ref<Transform>>& on) {
    if (!SelectedTargetEntity()) {
        Feedback(std::string(kNothingSelected));
        return false;
    }
    if (!cstNode) return true;
    // A negative index keeps the total weight. With sources of 100 and 40, index 1 keys 40.
    float weight = cstNode->allweight();
    if (index >= 0) {
        if (index >= cstNode->sliders_size()) return true;
        weight = cstNode->sliders(index).value();
    }
    // AddExtraKey gets these by position, so their order and types matter: the enums go in as int.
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

// Splits a button parameter: "key&2" gives "key" and 2, "key&-1" gives -1, and a plain "开关" or a
// number that cannot be parsed gives 0.
std::pair<std::string, int> ConstraintEditor::WordAndIndex(const std::string& parameter) {
    const std::vector<std::string> parts = Split(parameter, "&");
    return {parts[0], parts.size() > 1 ? platform::TryParse<int>(parts[1]).value_or(0) : 0};
}

// A new source starts at full weight; its position offset stays unset.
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
    // The whole object is the default. Bone name and binding type are narrowed only when the
    // handle's component is found, and together, as ReadNode looks up the constraint by both.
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
    // Attachments and weighted sources do not share a list: when the kind changes, the old sources
    // are dropped before the new one is added.
    if (cstNode->isadsorb() != isAdsorb) {
        cstNode->clear_sliders();
        cstNode->set_isadsorb(isAdsorb);
    }
    *cstNode->add_sliders() = PickedSource(picked);
    cstNode->set_cursliderindex(cstNode->sliders_size() - 1);
}

// Later sources move down by one, and the last one becomes current. Removing index 0 of three
// leaves current 1; removing the only one leaves -1.
bool ConstraintEditor::RemoveSource(int index) {
    if (!cstNode || index < 0 || index >= cstNode->sliders_size()) return false;
    cstNode->mutable_sliders()->DeleteSubrange(index, 1);
    cstNode->set_cursliderindex(cstNode->sliders_size() - 1);
    return true;
}

// Changes the copy and returns the operation to send for it; nothing means there is no such source
// and nothing to send. A copy must exist.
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
    // SetWeight writes to the copy without checking that it exists. A new copy has no sources, so
    // there only index -1 has an effect.
    CheckNullNode(isAdsorb_);
    if (const auto edit = SetWeight(index, value)) Send(*edit, static_cast<float>(value), false, false);
}

// Updates weights and switches by id after an undo, without rebuilding the rows. Weights are
// written even for an attachment, while its release button and switch stay disabled; without a
// copy both are disabled too.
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

}  // namespace KuvoLab
