// The constraint's record: its target, its nodes and sources, and their saved form.

#include "scene/constraints/archive_constraint.h"

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "platform/humanoid/animator.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/constraints/constraint_kinds.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Edit = pb::EditConstraintNode;

// Used both for putting off a deletion and for refreshing the gizmo's pivot after an edit.
constexpr int kSettleDelay_ms = 50;

/// The position of the first slider that follows the object; -1 when none does.
int SliderOf(const pb::ConstraintNode& node, int sourceIndex) {
    // For sliders that follow 7, 9 and 7, asking for 7 gives 0, so the later duplicate is reached
    // only once the first is gone.
    const auto found = std::ranges::find(node.sliders(), sourceIndex, &pb::ConstraintSlider::cstindex);
    return found == node.sliders().end() ? -1 : static_cast<int>(found - node.sliders().begin());
}

// Prepares a node for saving by replacing runtime indexes with origin indexes; WithEntityIndexes
// goes the other way on loading. It works on its own copy, so the node in cstDic keeps its runtime
// indexes.
pb::ConstraintNode WithOriginIndexes(pb::ConstraintNode node) {
    // Runs backwards because a slider whose object cannot be found is deleted, and that shifts
    // only positions already visited.
    for (int i = node.sliders_size(); i-- > 0;) {
        if (const auto source = World::Com<ArchiveCom>()->GetGoEntityByIndex(node.sliders(i).cstindex())) {
            node.mutable_sliders(i)->set_cstindex(source->tranInfo->originindex());
        } else {
            node.mutable_sliders()->DeleteSubrange(i, 1);
        }
    }
    return node;
}

pb::ConstraintNode WithEntityIndexes(pb::ConstraintNode node) {
    for (pb::ConstraintSlider& slider : *node.mutable_sliders()) {
        // Copied before the walk, which overwrites the slider's own index as soon as an object
        // matches. If none matches, the slider keeps the saved number.
        const int originIndex = slider.cstindex();
        if (originIndex == 0) continue;  // That of every object that has none.
        Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
            if (object.tranInfo->originindex() == originIndex) slider.set_cstindex(object.index);
        });
    }
    return node;
}

// Gives the transform of the named IK control. A missing rig, an unknown name or an absent control
// is logged and answered with the object's own transform, so the caller has something to attach to
// in each case.
Transform& FindIkControl(ArchiveBase& object, const std::string& typeName) {
    const Ref<IKComponent> rig = object.GetComponentInChildren<IKComponent>(Inactive::Include);
    if (!rig) {
        LogError("绑定错误，IK类型的绑定对象，未获取到IK组件");
        return object.GetTransform();
    }
    const std::optional<IKtype> type = TryParseEnum<IKtype>(typeName);
    if (const Ref<IKCtrl> control = type ? rig->GetIK(*type) : nullptr) return control->GetTransform();
    LogError("{} has no IK control \"{}\"", object.GetName(), typeName);
    return object.GetTransform();
}

}  // namespace

ArchiveConstraint::ArchiveConstraint() { nodeType = pb::Constraint; }

void ArchiveConstraint::OnDestroy() {
    // DeleteAllConstraint has already released the target when isClear is set.
    if (!isClear) ReleaseTarget();
}

// ---- Saving

pb::ArchiveNode ArchiveConstraint::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Constraint);
    node.set_name(GetName());
    node.set_id(id);
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());

    // GetConstraintInfo supplies the nodes with runtime indexes, as they are in cstDic; they are
    // converted below, on the message only.
    pb::ConstraintInfo info = GetConstraintInfo();
    info.set_targetbonename(targetBoneName);
    info.set_btype(bType);
    for (pb::ConstraintNode& stored : *info.mutable_nodes()) stored = WithOriginIndexes(stored);
    node.mutable_ext()->PackFrom(info);
    return node;
}

pb::ConstraintInfo ArchiveConstraint::GetConstraintInfo() const {
    pb::ConstraintInfo info;
    info.set_isposecst(isPoseCst);
    // The target goes by its origin index even here, unlike the sliders, whose runtime indexes are
    // copied as they stand.
    if (tartgetArchive) info.set_targetindex(tartgetArchive->tranInfo->originindex());
    for (const auto& [type, node] : cstDic) *info.add_nodes() = node;
    return info;
}

void ArchiveConstraint::Unpack(const pb::ArchiveNode& node) {
    Log("读取到约束 : {} ==> {}", node.name(), GetName());
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    std::optional<pb::ConstraintInfo> info = ExtensionOf<pb::ConstraintInfo>(node);
    if (!info) return;

    // The release must precede the clearing, since it goes through cstDic to find which live
    // constraints to remove.
    ReleaseTarget();
    cstDic.clear();
    // Forgetting the old target makes the first Store below look it up again, from the new index,
    // bone name and binding type.
    targetTran = nullptr;
    isPoseCst = info->isposecst();
    targetBoneName = info->targetbonename();
    bType = info->btype();
    tartgetArchive = World::Com<ArchiveCom>()->GetGoEntityByOriginIndex(info->targetindex());
    // 0 is the origin index of every object that has none, so what it finds is some bystander.
    if (info->targetindex() == 0) tartgetArchive = nullptr;
    // With cstDic empty, the delayed check finds no slider and removes this constraint, unless one
    // has been stored by then.
    if (!tartgetArchive) return DeleteLater(kSettleDelay_ms);
    targetIndex = tartgetArchive->index;
    if (info->nodes().empty()) return DeleteAllConstraint();

    // Set before the nodes are stored, because Store names the object when it meets the first node
    // of the main type.
    mainCstType = info->nodes(0).csttype();
    for (pb::ConstraintNode& stored : *info->mutable_nodes()) {
        if (stored.allweight() == 0) stored.set_allweight(100);
        Store(stored.csttype(), WithEntityIndexes(stored), Origin::Saved);
    }
    // A locator's constraints pause while it is selected, and one that was saved so is selected no longer.
    const bool isPaused = std::ranges::any_of(info->nodes(), &pb::ConstraintNode::isedit);
    if (isPaused && tartgetArchive->nodeType == pb::Locator && !tartgetArchive->GetComponent<SelectedTarget>()) {
        SetIsEdit(false);
    }
    // Only now does the object hang where the node's transform is measured from.
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    // Store has already given the object a display name. A saved name replaces it only if it
    // differs from the bare name of the type.
    if (!node.name().empty() && node.name() != pb::ConstraintType_Name(mainCstType)) GetObject().name = node.name();
}

void ArchiveConstraint::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode&, const Any& data) {
    // Only weight changes are replayed here; other operations and other kinds of data are passed
    // over.
    if (optKey != pb::Command::EditConstraintNode || !data.Is<Edit>()) return;
    const auto edit = Kuvo3::Unpack<Edit>(data);
    if (edit.opertype() == Edit::SetWeight) OnEditConstraintNode(edit);
}

// ---- The target

void ArchiveConstraint::SetCstType(pb::ConstraintType type) {
    mainCstType = type;
    GetObject().name = pb::ConstraintType_Name(type);
}

bool ArchiveConstraint::IsCurCst(int tIndex, std::string_view boneName, pb::CstBindTranType bindType) const {
    return tIndex == targetIndex && boneName == targetBoneName && bindType == bType;
}

std::string_view ArchiveConstraint::GetCstTypeName(const pb::ConstraintNode& node) {
    return node.isadsorb() ? "吸附节点" : ConstraintKind::Of(node.csttype()).displayName;
}

Ref<Transform> ArchiveConstraint::GetTargetTran() {
    // Looked up on first need and kept afterwards. While the target object cannot be found, each
    // call tries again.
    if (!targetTran) UpdateTargetTran();
    return targetTran;
}

void ArchiveConstraint::UpdateTargetTran() {
    // Both are cleared first, so a failed lookup leaves no link to the earlier target.
    targetTran = nullptr;
    tIkCtrl = nullptr;
    tartgetArchive = World::Com<ArchiveCom>()->GetGoEntityByIndex(targetIndex);
    if (!tartgetArchive) return;

    // An empty bone name means the object itself. Otherwise the binding type decides whether the
    // name is read as an IK control or as a bone, and both searches fall back to the object's own
    // transform.
    Transform& target = targetBoneName.empty() ? tartgetArchive->GetTransform()
                        : bType == pb::Ik      ? FindIkControl(*tartgetArchive, targetBoneName)
                                               : FindBone(*tartgetArchive, targetBoneName);
    // The constraint's object hangs under its target, so its local transform is measured from
    // there.
    GetTransform().SetParent(target);
    targetTran = target;
    const Ref<IKBinding> binding = target.GetComponent<IKBinding>();
    // A binding on the target names its control; without one, the target may carry the control
    // itself.
    tIkCtrl = binding ? binding->ctrl : target.GetComponent<IKCtrl>();
}

Transform& ArchiveConstraint::FindBone(ArchiveBase& object, const std::string& boneName) {
    // A humanoid name finds the figure's bone of that role, whatever its own name; any other name is looked for among
    // the object's own transforms, so that the extra bones of a figure (hair, tails, accessories) can hold things too.
    const Ref<Animator> animator = object.GetComponentInChildren<Animator>(Inactive::Include);
    const std::optional<HumanBone> bone = FindHumanBone(boneName);
    if (const Ref<Transform> found = animator && bone ? animator->GetBone(*bone) : nullptr) return *found;
    if (const Ref<Transform> found = KuvoUtils::FindDeepChild(object.GetTransform(), boneName)) return *found;
    LogError("{} has no bone \"{}\"", object.GetName(), boneName);
    return object.GetTransform();
}

void ArchiveConstraint::ReplaceTargetr(int tIndex) {
    if (tIndex == targetIndex) return;
    // The live constraints go while the old target is still known. Their nodes stay in cstDic,
    // from which UpdateAllInfo sets them up again on the new target.
    ReleaseTarget();
    targetIndex = tIndex;
    UpdateTargetTran();
    UpdateAllInfo();
}

// ---- Nodes

const pb::ConstraintNode* ArchiveConstraint::GetNodeInfo(pb::ConstraintType type) const {
    // The pointer leads into cstDic, so it must not be used after that type's entry has been
    // erased.
    const auto found = cstDic.find(type);
    return found == cstDic.end() ? nullptr : &found->second;
}

void ArchiveConstraint::UpdateInfo(pb::ConstraintType type, std::optional<pb::ConstraintNode> node) {
    // The offsets are taken over before Store, which overwrites the earlier node. An edit without
    // a node erases the type instead.
    if (const pb::ConstraintNode* earlier = GetNodeInfo(type); earlier && node) InheritOffsets(*node, *earlier);
    Store(type, std::move(node), Origin::Edit);
}

// The common path for edited, loaded and re-applied nodes: it updates cstDic, applies the type to
// the target, and then either schedules removal or refreshes the bookkeeping. The node is taken by
// value, so callers may pass one that lives in cstDic.
void ArchiveConstraint::Store(pb::ConstraintType type, std::optional<pb::ConstraintNode> node, Origin origin) {
    if (!pb::ConstraintType_IsValid(type)) {
        LogError("{} is no type of constraint", static_cast<int>(type));
        return DeleteLater(kSettleDelay_ms);
    }
    // A new constraint is named by its first node and hangs under its target from then on, which the host's outline
    // is to show.
    bool isPlaced = false;
    if (node) {
        node->set_csttype(type);
        // Must be asked before the assignment below, after which the type would count as known.
        if (type == mainCstType && !HasNodeInfo(type)) {
            GetObject().name = GetCstTypeName(*node);
            isPlaced = true;
        }
        cstDic[type] = std::move(*node);
    } else {
        // Erasing changes only the record; the Apply call below still runs for the type.
        cstDic.erase(type);
    }
    if (isClear) return;

    // Read before GetTargetTran, which fills targetTran. A target that was unresolved until now
    // also counts as newly placed.
    isPlaced |= !targetTran;
    if (GetTargetTran()) Apply(type, origin);
    if (isPlaced) World::Com<ArchiveCom>()->SceneSnapshot();
    if (!targetTran || !HasAnySlider()) {
        // Removal is put off because callers may be walking cstDic or about to store another node;
        // DeleteLater looks again before it acts.
        DeleteLater(kSettleDelay_ms);
    } else if (!isPoseCst) {
        tartgetArchive->UpdateSelfOriginIndex();
    }
    UpdateCstSourceDic();
}

void ArchiveConstraint::UpdateAllInfo() {
    // Goes by the table of kinds and not by cstDic, so the nodes are applied in the table's order,
    // whatever order they were added in.
    for (const ConstraintKind& kind : ConstraintKind::All()) {
        if (const pb::ConstraintNode* node = GetNodeInfo(kind.type)) Store(kind.type, *node, Origin::Edit);
    }
}

void ArchiveConstraint::OnEditConstraintNode(const Edit& request) {
    const pb::ConstraintType type = request.csttype();
    const Edit::OperType operation = request.opertype();
    // What the number means depends on the operation: ChangeSlider takes it as the slider to
    // select, RemoveSlider as the one removed.
    const int slider = ToInt(request.optvalue());
    // Undoing the first edit of a type brings no node.
    std::optional<pb::ConstraintNode> node;
    if (request.has_node()) node = request.node();

    // The clash is cleared before the parent node is stored below, as that node may itself turn
    // this object's main type into CstParent.
    if (node && operation == Edit::AddSlider && type == pb::CstParent) DisplaceByParent();
    if (node && operation == Edit::ChangeSlider) node->set_cursliderindex(slider);
    if (node && operation == Edit::RemoveSlider) {
        // The last remaining slider becomes the current one: 2 of 3 left gives 1, and none left
        // gives -1.
        node->set_cursliderindex(node->sliders_size() - 1);
        // Of two sliders that follow the same thing, the one that stays must keep its own offsets.
        const pb::ConstraintNode* earlier = GetNodeInfo(type);
        // The lengths are compared so that a stored node that is already as short as the new one
        // does not lose another slider.
        if (earlier && earlier->sliders_size() > node->sliders_size()) RemoveSource(type, slider);
    }
    if (operation == Edit::SetIsEdit) {
        SetIsEdit(request.optbool());
    } else {
        UpdateInfo(type, std::move(node));
    }

    GlobalTimeCom::RunOnce("OnEditConstraintNodeUpdatePivotPoint", kSettleDelay_ms,
                           [] { World::Com<ModelSublineCom>()->UpdatePivotPoint(); });
    if (tIkCtrl && (operation == Edit::SetWeight || operation == Edit::SetAllWeight)) {
        // Stopping the running routine first means that a series of weight edits leaves one
        // routine at work, not several.
        coroutine.Stop();
        coroutine = StartRoutine(IStartCst());
    }
}

// Makes room for a parent constraint: other constraints on the same target whose main type is in
// maskParentList are deleted whole. If this one's main type is in the list too, it drops its
// listed nodes and takes CstParent as its main type.
void ArchiveConstraint::DisplaceByParent() {
    if (!GetTargetTran()) return;
    const auto yields = [](pb::ConstraintType type) { return std::ranges::count(maskParentList, type) > 0; };
    for (const Ref<ArchiveConstraint>& other : Ring::Get().Collect<ArchiveConstraint>()) {
        // The comparison is by resolved transform, which is why this constraint's own target is
        // looked up first.
        if (other.Get() == this || other->targetTran != targetTran) continue;
        if (yields(other->mainCstType)) other->DeleteAllConstraint();
    }

    // This one is about to hold the parent constraint, so it gives up only its other nodes.
    if (!yields(mainCstType)) return;
    for (const pb::ConstraintType type : maskParentList) {
        // The live constraint is removed only for a type that had a node.
        if (cstDic.erase(type)) RemoveCstByType(type);
    }
    SetCstType(pb::CstParent);
}

void ArchiveConstraint::SetWeight(pb::ConstraintType type, int slider, float weight) {
    auto found = cstDic.find(type);
    // kAllWeight stands for the node's overall weight and other values for a slider's position. A
    // type without a node and a position out of range are ignored.
    if (found == cstDic.end() || slider < kAllWeight || slider >= found->second.sliders_size()) return;
    pb::ConstraintNode& node = found.value();
    const float before = slider == kAllWeight ? node.allweight() : node.sliders(slider).value();
    if (slider == kAllWeight) {
        node.set_allweight(weight);
    } else {
        node.mutable_sliders(slider)->set_value(weight);
    }
    // The constraint pages show the weights, which keys change as the timeline moves.
    if (before != weight) EventManager::Post(KuvoLab::MODEL_EVENT::Anim_Relation_Constraint_Weight_Change);

    // Playback sets weights in every frame, and need not have the sources looked up each time.
    const Ref<Constraint> constraint = FindCst(type);
    // The quick way needs an active constraint with as many sources as the node has sliders, or
    // weights could land on the wrong source. Otherwise the node is stored again in full.
    if (constraint && constraint->active && std::ssize(constraint->sources) == node.sliders_size()) {
        ApplyWeights(*constraint, node);
    } else {
        Store(type, node, Origin::Edit);
    }
}

float ArchiveConstraint::GetWeight(pb::ConstraintType type, int slider) const {
    const pb::ConstraintNode* node = GetNodeInfo(type);
    // A node without sliders reports 0, even when its overall weight is asked for.
    if (!node || node->sliders().empty() || slider < kAllWeight || slider >= node->sliders_size()) return 0;
    return slider == kAllWeight ? node->allweight() : node->sliders(slider).value();
}

void ArchiveConstraint::SetCstActive(bool active) {
    // Changes the records alone; UpdateAllInfo then applies them to the live constraints.
    for (auto entry = cstDic.begin(); entry != cstDic.end(); ++entry) entry.value().set_ison(active);
    UpdateAllInfo();
}

// ---- Sources

bool ArchiveConstraint::HasAnySlider() const {
    return std::ranges::any_of(cstDic, [](const auto& entry) { return !entry.second.sliders().empty(); });
}

bool ArchiveConstraint::HaveSlider(int oIndex) const {
    return std::ranges::any_of(cstDic, [oIndex](const auto& entry) { return SliderOf(entry.second, oIndex) >= 0; });
}

// Takes the first node that follows the old object and returns a copy cut down to that one slider,
// pointed at the new object. The stored nodes stay as they are, and further matches are not
// reported.
std::optional<pb::ConstraintInfo> ArchiveConstraint::CheckHaveSlider(int oIndex, int nIndex) const {
    for (const auto& [type, node] : cstDic) {
        const int slider = SliderOf(node, oIndex);
        if (slider < 0) continue;
        pb::ConstraintInfo info;
        pb::ConstraintNode& copy = *info.add_nodes() = node;
        copy.clear_sliders();
        *copy.add_sliders() = node.sliders(slider);
        copy.mutable_sliders(0)->set_cstindex(nIndex);
        copy.set_cursliderindex(0);
        return info;
    }
    return std::nullopt;
}

void ArchiveConstraint::RemoveSource(pb::ConstraintType type, int slider) {
    pb::ConstraintNode& node = cstDic.at(type);
    if (slider < 0 || slider >= node.sliders_size()) return;
    node.mutable_sliders()->DeleteSubrange(slider, 1);
    // Keeps the same slider current where it can. Of three with 2 current, removing 0 makes it 1,
    // still the same slider; removing 2 also makes it 1, now the last one left. Removing the only
    // slider gives -1.
    if (node.cursliderindex() > slider || node.cursliderindex() == node.sliders_size()) {
        node.set_cursliderindex(node.cursliderindex() - 1);
    }
}

void ArchiveConstraint::CheckRemoveSlider(int tIndex) {
    for (const auto& [type, node] : cstDic) {
        if (SliderOf(node, tIndex) < 0) continue;
        // An object is there once for each of its bones that is followed.
        while (SliderOf(node, tIndex) >= 0) RemoveSource(type, SliderOf(node, tIndex));
        // Stored once per type, after its last matching slider has gone. A node left empty stays
        // in cstDic, and the removal is then left to DeleteLater.
        Store(type, node, Origin::Edit);
    }
}

void ArchiveConstraint::ReplaceSlider(int oldCstIndex, int newCstIndex) {
    if (!HaveSlider(oldCstIndex)) return;
    if (const auto source = World::Com<ArchiveCom>()->GetGoEntityByIndex(newCstIndex)) {
        if (const auto instance = source->GetComponentInParent<ArchivePrefab>(Inactive::Include)) {
            // The prefab instance that holds the new source is marked, as its constraints now
            // differ.
            instance->SetDirty(pb::PrefabDirtyData::Constraint);
        }
    }
    for (const auto& [type, node] : cstDic) {
        if (SliderOf(node, oldCstIndex) < 0) continue;
        // A copy is edited, so the stored node stays whole until Store replaces it.
        pb::ConstraintNode replaced = node;
        for (pb::ConstraintSlider& slider : *replaced.mutable_sliders()) {
            if (slider.cstindex() == oldCstIndex) slider.set_cstindex(newCstIndex);
        }
        // The live constraint still follows the old object, so it is taken down before the node is
        // applied afresh. Storing directly, without UpdateInfo, leaves the offsets in the sliders
        // as they are.
        RemoveCstByType(type);
        Store(type, std::move(replaced), Origin::Saved);
    }
}

// ---- Removal

bool ArchiveConstraint::IsOrphaned() const {
    const auto isMissing = [](const pb::ConstraintSlider& slider) {
        return !Ring::Get().Find<ArchiveBase>(slider.cstindex());
    };
    // A lost target orphans any constraint. A lost source does so only for kinds that follow
    // parts, and there one missing source is enough.
    return !targetTran || std::ranges::any_of(cstDic, [&](const auto& entry) {
        return ConstraintKind::Of(entry.first).followsParts && std::ranges::any_of(entry.second.sliders(), isMissing);
    });
}

void ArchiveConstraint::DeleteLater(int delay_ms) {
    const Ref<ArchiveConstraint> self(*this);
    GlobalTimeCom::RunOnce(Ref<const Object>(self), delay_ms, [self] {
        // The state is judged when the delay is over, so a constraint that has gained a slider or
        // found its target meanwhile survives. The reference is checked because the object may be
        // gone by then.
        if (self && (!self->HasAnySlider() || self->IsOrphaned())) self->DeleteAllConstraint();
    });
}

void ArchiveConstraint::RemoveCstByType(pb::ConstraintType type) {
    // Destroyed at once, since ReplaceSlider and ReplaceTargetr set up the same types again
    // straight afterwards.
    if (const Ref<Constraint> constraint = FindCst(type)) constraint->DestroyNow();
}

void ArchiveConstraint::ReleaseTarget() {
    // Takes down the live constraints but leaves cstDic alone, so that the nodes can be applied to
    // another target.
    for (const auto& [type, node] : cstDic) RemoveCstByType(type);
    StopRoutines();
    isStartCst = false;
    ReleaseControl();
}

void ArchiveConstraint::DeleteAllConstraint() {
    // The flag makes a second call do nothing, and it is raised before the teardown so that
    // OnDestroy does not release again and a late Store does not apply anything.
    if (std::exchange(isClear, true)) return;
    ReleaseTarget();
    RemoveFromScene();
    World::Com<ArchiveCom>()->SceneSnapshot();
}

}  // namespace Kuvo3
