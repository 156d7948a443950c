// The channel command with its undo step, and the edits of values.

#include "posing/channel_box/channel_box_com.h"

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/utils/names.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "posing/channel_box/channel_values.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Edit = pb::EditChannelBoxNode;

// Carries out channel edits on the selection and turns them into undo steps. A request for data is
// answered at once; for any other, the working list is settled, its channels are captured, the
// edit runs entry by entry, and a second capture completes the commit. Capturing also makes
// missing records and channels, so it has to come before the edit, which looks them up without
// making them. Undo and redo share one path, `RestoreChannels`, which writes back just the parts
// of the transform that differ. Records are live and shared with the objects, so captures are
// copies.
constexpr pb::SublineOptMode kModes[] = {pb::Move, pb::Rotate, pb::Scale};

// An empty result marks a channel that is no component of position, rotation or scale, such as
// `EfTimer`. `SetCurValue` and `AddCurValue` branch on that.
std::optional<pb::SublineOptMode> ModeOf(pb::ChannelAxis axis) {
    const auto found = std::ranges::find_if(kModes, [axis](auto mode) { return IsChannelOf(mode, axis); });
    return found == std::end(kModes) ? std::nullopt : std::optional(*found);
}

Shared<ObjTranInfo> SelectedObject() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveBase> object = entity ? entity->GetComponent<ArchiveBase>() : nullptr;
    return object ? EntryOf(*object) : nullptr;
}

// An entry for a bone also carries the object that it belongs to, so the transforms are compared
// before the object's name is used. Bone and control names need the entry's kind to agree with the
// component; otherwise the transform's own name serves.
std::string DisplayName(const ObjTranInfo& info) {
    const Transform& tran = *info.transform;
    if (info.archiveBase && &info.archiveBase->GetTransform() == &tran) {
        return KuvoStringUtils::GetArchiveNodeName(*info.archiveBase);
    }
    const Ref<FKBone> bone = tran.GetComponent<FKBone>();
    if (bone && info.objType == ObjType::FK) return EnumName(bone->bonePath);
    const Ref<IKCtrl> control = tran.GetComponent<IKCtrl>();
    return control && info.objType == ObjType::IK ? EnumName(control->ikType) : tran.GetName();
}

/// `scale` with one component set, and the others in proportion.
Vec3 ScaledEvenly(Vec3 scale, int component, float value) {
    // A component without a usable reciprocal gives no proportion to keep, so all three take
    // `value`. Otherwise (1, 2, 4) with the first component set to 3 is multiplied by 3 and
    // becomes (3, 6, 12).
    if (SafeReciprocal(scale[component]) == 0) return kOne * value;
    scale *= value / scale[component];
    // Dividing and multiplying again can miss `value` by a rounding error, so the edited component
    // is set exactly.
    scale[component] = value;
    return scale;
}

bool IsDragged(Edit::OperType operation) {
    return operation == Edit::SetCurValue || operation == Edit::SetLimitMinValue || operation == Edit::SetLimitMaxValue;
}

bool IsValueChange(Edit::OperType operation) {
    return operation == Edit::SetCurValue || operation == Edit::AddCurValue;
}

bool IsDeletion(Edit::OperType operation) {
    return operation == Edit::DeleteChannel || operation == Edit::DeleteAllChannel;
}

// The view is drawn by a render camera that follows the camera it looks through only when told, so an edit of that
// camera would otherwise show only after the next change of view.
void ShowMovedCameras(const ChannelBoxCom::Entries& list) {
    for (const Shared<ObjTranInfo>& info : list) {
        // The cast gives null for objects that are not cameras, and those are passed over.
        auto* const camera = dynamic_cast<ArchiveCamera*>(info->archiveBase.Get());
        if (camera) camera->UpdateVirtualPosToCamera(false, [] { World::Com<InputCom>()->UpdateCameraAngleData(); });
    }
}

}  // namespace

void ChannelBoxCom::OnCreate() {
    Listen(pb::Command::EditChannelBoxNode, &ChannelBoxCom::OnEditChannelBoxNode);
    Listen(pb::Command::EditCurSelectNodes, &ChannelBoxCom::OnEditCurSelectNodes);
    Listen(pb::Command::BindObject, &ChannelBoxCom::OnBindObject);
}

// ---- What is shown and worked on

Shared<ObjTranInfo> ChannelBoxCom::GetCurObjTranInfo() const {
    // The last entry can outlive its transform, so both are tested before falling back to the
    // selected object.
    const Shared<ObjTranInfo> last = World::Com<ObjSelectCom>()->GetLastTranInfo();
    return last && last->transform ? last : SelectedObject();
}

ChannelBoxCom::Entries ChannelBoxCom::WorkingList(int optIndex) {
    const Ref<ObjSelectCom> selecting = World::Com<ObjSelectCom>();
    // This is a reference to the selection itself: what is assigned, erased or added below changes
    // what the user has selected. The caller gets a copy of the list, but the entries in it are
    // shared.
    Entries& selection = selecting->selectTranList;
    if (optIndex != 0) {
        const Ref<ArchiveBase> object = World::Com<ArchiveCom>()->GetGoEntityByIndex(optIndex);
        // An index that matches no object leaves the selection as it was, and the command then
        // ends on the empty list.
        if (!object) return {};
        selection = {EntryOf(*object)};
        // The oriented boxes go with the selection.
        selecting->UpdateOBB();
    }
    // Entries whose transform is gone are dropped here, because the code that works on the list
    // dereferences `transform` unchecked.
    std::erase_if(selection, [](const Shared<ObjTranInfo>& info) { return !info->transform; });
    if (selection.empty()) {
        if (const Shared<ObjTranInfo> selected = SelectedObject()) selection.push_back(selected);
    }
    return selection;
}

Edit ChannelBoxCom::GetData() {
    Edit data;
    const Shared<ObjTranInfo> info = GetCurObjTranInfo();
    if (!info) return data;
    // This makes the record when there is none, so the lookup that follows it can be dereferenced.
    // It also refreshes the values before they are copied into the reply.
    UpdateChannelBoxNodes(*info);
    data.set_opertype(Edit::GetData);
    *data.mutable_traninfo() = *FindRecord(info->transform);
    data.set_optbool(info->transform->GetObject().IsActive());
    data.set_optvalue(data.traninfo().weight() ? 1 : 0);
    data.set_tname(DisplayName(*info));
    return data;
}

// ---- The command

void ChannelBoxCom::OnEditChannelBoxNode(const Edit& request) {
    if (request.opertype() == Edit::GetData) {
        // The reply describes the current entry; the request's index is only echoed.
        Edit reply = GetData();
        reply.set_optindex(request.optindex());
        return ProtocalTools::SendProtocal(pb::Command::EditChannelBoxNode, reply);
    }
    const Entries list = WorkingList(request.optindex());
    if (list.empty()) return;

    // Must run before the edit: it holds the old values for undo, and it makes the channels that
    // `Node` would otherwise throw for.
    std::vector<pb::ArchiveNode> before = CaptureChannels(list);
    OnEditChannelBoxNode2(list, request);
    ShowMovedCameras(list);
    // Deletions stop here: the capture is discarded and no undo step is added.
    if (IsDeletion(request.opertype())) return;
    World::Com<ModelSublineCom>()->UpdatePivotPoint();
    // A template instance would otherwise make a part that was moved here again where its file has it.
    if (IsValueChange(request.opertype())) {
        for (const Shared<ObjTranInfo>& info : list) ArchivePrefab::NoteMoved(*info->transform);
    }

    // Serves both directions, with the node list of the side to return to. `entries` and `nodes`
    // match by position, because `CaptureChannels` adds one node for each entry in order. The
    // lambda holds `this`, so the component must outlive the commits in the history.
    const auto restore = [this](const Any& data, const Entries& entries, const std::vector<pb::ArchiveNode>& nodes) {
        const pb::ChannelAxis edited = Unpack<Edit>(data).caxis();
        for (size_t i = 0; i < entries.size(); ++i) RestoreChannels(*entries[i], At(nodes, i).traninfo(), edited);
        ShowMovedCameras(entries);
        World::Com<ModelSublineCom>()->UpdatePivotPoint();
        NotifyTransformChange();
    };
    // The same request accompanies both sides of the commit, since restoring takes nothing from it
    // but the edited axis.
    const Any data = ProtocalTools::Pack(request);
    // The second capture reads the transforms after the edit, so redo returns to the value that
    // was accepted after clamping, not to the one requested.
    const auto commit = MakeShared<ObjTranInfoOpCommit>(pb::Command::EditChannelBoxNode, list, restore, data,
                                                        std::move(before), data, CaptureChannels(list));
    OperStackCom& history = *World::Com<OperStackCom>();
    IsDragged(request.opertype()) ? history.AddWaitCommit(commit) : history.AddCommit(commit);
}

// `list` must not be empty, since its front is dereferenced. An entry is edited only when it has
// the channel, so one request can cover a mixed selection.
void ChannelBoxCom::OnEditChannelBoxNode2(const Entries& list, const Edit& request) {
    // The first entry decides whether there is such a channel. Others that lack it are passed over.
    Node(*list.front(), request.caxis());
    for (const Shared<ObjTranInfo>& info : list) {
        if (FindNode(info->transform, request.caxis())) EditChannel(*info, request);
    }
    const Edit::OperType operation = request.opertype();
    // These operations change flags and constraints and write no transform values here. The notice
    // goes out once, after the whole list is done.
    if (operation == Edit::SetForbidden || operation == Edit::SetAllForbidden || IsDeletion(operation)) {
        NotifyTransformChange();
    }
}

void ChannelBoxCom::EditChannel(const ObjTranInfo& info, const Edit& request) {
    ConstraintCom& constraints = *World::Com<ConstraintCom>();
    const pb::ChannelAxis axis = request.caxis();
    // The caller has found the channel already, so the record exists.
    auto& channels = *FindRecord(info.transform)->mutable_axis();
    switch (request.opertype()) {
        case Edit::SetCurValue: return SetCurValue(info, axis, request.optvalue());
        case Edit::AddCurValue: return AddCurValue(info, axis, request.optvalue());
        case Edit::SetAxisLock: return LockChannel(Node(info, axis), request.optbool());
        case Edit::SetLimitMinValue: return SetMinLimitValue(info, axis, request.optvalue());
        case Edit::SetLimitMaxValue: return SetMaxLimitValue(info, axis, request.optvalue());
        case Edit::SetIsLimitMin: return SetIsLimitMin(info, axis, request.optbool());
        case Edit::SetIsLimitMax: return SetIsLimitMax(info, axis, request.optbool());
        case Edit::SetForbidden: return SetForbidden(info, axis, request.optbool());
        // Applies to the whole record, whichever axis the request names. The constraints are told
        // as well, because the flag in the node alone does not reach them.
        case Edit::SetAllForbidden:
            constraints.SetConstraintAllForbidden(*info.transform, request.optbool());
            for (pb::ChannelBoxNode& node : channels) node.set_isforbidden(request.optbool());
            return;
        // The node stays in the record with its value and limits. Deleting removes the constraint
        // on it and clears its state.
        case Edit::DeleteChannel:
            constraints.DeleteConstraint(*info.transform, axis);
            return Node(info, axis).set_state(pb::ChannelBoxNode::Null);
        case Edit::DeleteAllChannel:
            constraints.DeleteAllConstraint(*info.transform);
            for (pb::ChannelBoxNode& node : channels) node.set_state(pb::ChannelBoxNode::Null);
            return;
        default: return;
    }
}

// ---- Undo

std::vector<pb::ArchiveNode> ChannelBoxCom::CaptureChannels(const Entries& list) {
    // Only the channels are copied. Other fields of the record, such as `weight` and `active`, are
    // not part of this undo step.
    std::vector<pb::ArchiveNode> nodes;
    for (const Shared<ObjTranInfo>& info : list) {
        UpdateChannelBoxNodes(*info);
        *nodes.emplace_back().mutable_traninfo()->mutable_axis() = FindRecord(info->transform)->axis();
    }
    return nodes;
}

void ChannelBoxCom::RestoreChannels(const ObjTranInfo& info, const pb::TranInfo& stored, pb::ChannelAxis edited) {
    // Brings the live nodes up to date with the transform first, so that the comparisons below are
    // made against the present state.
    UpdateChannelBoxNodes(info);
    for (const pb::ChannelBoxNode& node : stored.axis()) {
        pb::ChannelBoxNode& live = EnsureChannel(*FindRecord(info.transform), node.caxis());
        // Goes through `SetForbidden` so that the constraints follow. Copying the node below would
        // change the flag alone.
        if (live.isforbidden() != node.isforbidden()) SetForbidden(info, node.caxis(), node.isforbidden());
        // The effect is replayed only when its moment differs, which must be tested before `live`
        // is overwritten.
        if (node.caxis() == pb::EfTimer && live.curvalue() != node.curvalue() && EffectOf(info)) {
            EffectOf(info)->PlayEfByPre(node.curvalue());
        }
        live = node;
    }
    // The transform is written after all nodes are back, a whole vector at a time. It bypasses
    // `SetCurValue`, so locks and limits cannot refuse a restored value. After undoing a move of x
    // from 1 to 2, only the position is written; rotation and scale compare equal and are skipped.
    for (const pb::SublineOptMode mode : kModes) {
        // The rest of a control's placement is the solver's doing, and comes back with the edited part.
        if (info.objType == ObjType::IK && !IsChannelOf(mode, edited)) continue;
        Vec3 values;
        for (int i = 0; i < 3; ++i) values[i] = Node(info, ChannelOf(mode, i)).curvalue();
        if (values == ReadChannels(*info.transform, mode)) continue;
        ChangeChannels(info, mode, [values](Vec3& present) { present = values; });
    }
}

// ---- Values

bool ChannelBoxCom::Accepts(const ObjTranInfo& info, pb::ChannelAxis axis) const {
    const pb::TranInfo* record = FindRecord(info.transform);
    // Bones refuse to be moved here whatever the preference for masking their move channels says.
    if ((record && record->islock()) || (info.objType == ObjType::FK && IsChannelOf(pb::Move, axis))) {
        NotifyTransformChange();  // The host's field shows the refused value until it reads again.
        return false;
    }
    // `Node` throws when the channel has not been made, which covers a transform without a record
    // too.
    return !Node(info, axis).isforbidden() && !(info.archiveBase && info.archiveBase->IsLock());
}

void ChannelBoxCom::SetCurValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value) {
    if (!Accepts(info, axis)) return;
    pb::ChannelBoxNode& node = Node(info, axis);
    const std::optional<pb::SublineOptMode> mode = ModeOf(axis);
    // Rotation limits may span more than a turn and do not clamp; but a locked rotation, whose limits meet, holds.
    if (mode == pb::Rotate && IsLocked(node)) {
        NotifyTransformChange();
        return;
    }
    // With limits 0 to 5 switched on, a position typed as 7 becomes 5, while a rotation typed as
    // 400 stays 400.
    if (mode != pb::Rotate) value = ClampToLimits(node, value);

    if (mode) {
        // Bones and actors scale evenly regardless of the record's flag; other kinds follow the
        // flag.
        const bool isEven = mode == pb::Scale && (info.objType == ObjType::FK || info.objType == ObjType::Actor ||
                                                  FindRecord(info.transform)->isuniformscale());
        ChangeChannels(info, *mode, [=](Vec3& values) {
            if (isEven) values = ScaledEvenly(values, ComponentOf(axis), value);
            values[ComponentOf(axis)] = value;
        });
    } else if (const Ref<KuvoEffect> effect = EffectOf(info); effect && axis == pb::EfTimer) {
        effect->PlayEfByPre(value);
    }
    // For a channel that drives neither the transform nor an effect, this is all that changes.
    // After an even scaling only the edited node is written here; `UpdateChannelBoxNodes` brings
    // the other two up to date from the transform.
    node.set_curvalue(value);
    if (mode == pb::Scale) NotifyTransformChange();
}

// The sum starts from the transform or the effect, not from the node, whose value may be out of
// date. `SetCurValue` then applies the checks: adding 3 to a position of 4 with a maximum of 5
// stores 5. Other channels ignore the request.
void ChannelBoxCom::AddCurValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value) {
    if (const std::optional<pb::SublineOptMode> mode = ModeOf(axis)) {
        SetCurValue(info, axis, ReadChannels(*info.transform, *mode)[ComponentOf(axis)] + value);
    } else if (const Ref<KuvoEffect> effect = EffectOf(info); effect && axis == pb::EfTimer) {
        SetCurValue(info, axis, effect->GetCurTimer() + value);
    }
}

void ChannelBoxCom::SetForbidden(const ObjTranInfo& oInfo, pb::ChannelAxis axis, bool isForbidden) {
    World::Com<ConstraintCom>()->SetConstraintForbidden(*oInfo.transform, axis, isForbidden);
    // Makes the usual channels of a transform that has not been shown yet. An axis that its kind
    // does not have still makes `Node` throw.
    if (!FindNode(oInfo.transform, axis)) UpdateChannelBoxNodes(oInfo);
    Node(oInfo, axis).set_isforbidden(isForbidden);
}

void ChannelBoxCom::AddRecord() {
    const Shared<ObjTranInfo> info = GetCurObjTranInfo();
    if (!info || !FindRecord(info->transform)) return;
    UpdateChannelBoxNodes(*info);
    // Stores a copy, so later edits do not reach it. A second call for the same transform replaces
    // the first.
    channelRecord[info->transform] = *FindRecord(info->transform);
}

void ChannelBoxCom::ReadRecord() {
    const Shared<ObjTranInfo> info = GetCurObjTranInfo();
    if (!info || !channelRecord.contains(info->transform)) return;
    const pb::TranInfo remembered = channelRecord.at(info->transform);
    UpdateChannelBoxNodes(*info);
    // Values return through `SetCurValue`, so a channel that has since been locked or forbidden
    // keeps its present value.
    for (const pb::ChannelBoxNode& node : remembered.axis()) SetCurValue(*info, node.caxis(), node.curvalue());
    if (remembered.active() != FindRecord(info->transform)->active())
        SetChanelActive(WorkingList(0), remembered.active());
    NotifyTransformChange();
}

}  // namespace Kuvo3
