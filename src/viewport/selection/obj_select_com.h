#pragma once

#include <any>
#include <map>
#include <optional>
#include <unordered_map>

#include "common/vocabulary/obj_type.h"
#include "core/world/com_singleton.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class Camera;
class ImmediateBatch;
}  // namespace platform

namespace Kuvo3 {

class ArchiveBase;
class GoEntity;
class ObjTranInfo;

/// Keeps the selection of the 3D view: an ordered list of selected objects, bones and handles, of which the last is
/// the one that the gizmo holds. It decides which kinds may be selected and how a pick changes the list, makes the
/// other selected objects follow the gizmo, and deletes, duplicates, copies and pastes what is selected.
///
/// Entries are shared: the same `ObjTranInfo` may sit in the list, in `objDic`, in the selection history and in undo
/// steps. An entry whose object has been destroyed stays in the list until the next `ResetRootPos`, at the latest in
/// the next frame.
class ObjSelectCom final : public ComSingleton<ObjSelectCom> {
public:
    using SelectionType = pb::SetSelectionType::SelectionType;
    using Entries = std::vector<Shared<ObjTranInfo>>;

    /// What a selectable kind of the host stands for among the engine's kinds and the archive node types.
    struct SelectTypeInfoStruct {
        ObjType oType;
        pb::NodeType nType;
    };
    /// In the order in which every search walks it: the first match wins.
    static const std::vector<std::pair<SelectionType, SelectTypeInfoStruct>>& selectTypeMap();

    pb::SetSelectionMode::SelectionMode selectMode = pb::SetSelectionMode::Single;
    pb::SetSelectionMode::SelectionMode ikFkSelectMode = pb::SetSelectionMode::Single;  ///< For bones and controls.
    std::vector<SelectionType> selectTypes;  ///< The kinds that may be selected now; only membership counts.
    bool startOpt = false;                   ///< The others follow the gizmo's target.
    Vec3 lassoStartPos;                      ///< Where the rectangle began, in pixels from the bottom left.
    /// The one entry of each transform that was ever selected: a transform comes back with its first kind and mask.
    std::unordered_map<Ref<Transform>, Shared<ObjTranInfo>> objDic;
    Entries selectTranList;  ///< In order of selection; the gizmo is on the last.
    bool lassoIsAutoCtrl = true;
    bool startLasso = false;  ///< A rectangle is being dragged.
    Entries oldSelects;       ///< Before a select-all or a rectangle, for its history step.
    /// The kinds that get an outline.
    std::vector<ObjType> canHighlightObjType = {ObjType::Actor, ObjType::Prop, ObjType::Path, ObjType::Light,
                                                ObjType::Camera};

    // ---- The clipboard and the running series of duplicates. Both outlast scene loads.

    std::map<pb::CopyObject::OperType, std::any> copyDataDic;
    pb::CopyObject::OperType lastCopyType = pb::CopyObject::Null;
    std::vector<Ref<ArchiveBase>> originObjectList;  ///< What the last plain duplicate copied.
    Vec3 originCopyPos;                              ///< Their middle.
    Vec3 copyOffsetPos;                              ///< Added to each new duplicate.
    int copyCount = 0;                               ///< 0 without a series.
    OrderedMap<int, int> indexMap;                   ///< Of the last duplicate: from each source to its copy.

    // ---- Queries

    /// The gizmo works in local space.
    bool isLocalSpace() const;
    /// With `includeParent`, also true for an ancestor of something selected.
    bool IsSelect(const Transform& tran, bool includeParent) const;
    /// Empty when nothing is selected.
    Shared<ObjTranInfo> GetLastTranInfo() const { return selectTranList.empty() ? nullptr : selectTranList.back(); }
    /// The kind of the object that owns the last entry, as the menus are told of it; None when nothing is selected.
    ObjType SelectedKind() const;
    /// Empty when it is not selected.
    Shared<ObjTranInfo> GetTransformInfo(const Transform& tran) const;
    /// The short node of each selected object, once, in order.
    std::vector<pb::ArchiveNode> GetCurSelectList() const;
    bool CanSelectObjType(ObjType ot) const;
    bool CanSelectObjType(pb::NodeType nt) const;
    /// Whether the view shows that layer.
    bool CanDisplayType(int layer) const;
    /// The archives from the outermost one down to `ar`, as long as each parent carries one.
    static std::vector<Ref<ArchiveBase>> GetPathOfArchive(ArchiveBase& ar);

    // ---- Changing the selection. None of these tells the host unless it says so.

    /// Moves an entry that is there already to the end, keeping its kind and mask. Returns `tran`.
    Ref<Transform> AddSelect(Ref<Transform> tran, ObjType type, std::vector<pb::SublineOptMode> maskList = {});
    /// Appends a ready entry; a handle first pushes the actors out.
    void AddSelect(Shared<ObjTranInfo> info);
    void RemoveSelect(Transform& tran);
    /// Selects what was picked: an object, a bone, a handle or a part. `list` holds the gizmo modes that it refuses.
    void OnOptSelect(Transform& tran, ObjType type, std::vector<pb::SublineOptMode> list = {}, bool updatePos = true,
                     bool is3DSelected = false);
    /// Empties the list. The gizmo, the tags and the host are not told.
    void ClearSelectEntitys();
    /// The same, but for its last entry.
    void ClearSelectIgnoreLast();
    /// Selects this one alone; with `startOpt` the gizmo takes it, unless it is the camera that the view looks through.
    void ClearAndAddSelectEntity(Transform& tran, ObjType type, bool startOpt);
    /// These two put the gizmo on the last entry and tell the host.
    void ClearAndAddSelectEntitys(const Entries& infos);
    void AddSelectEntitys(const Entries& infos);
    /// Selects new objects, as a duplicate does, without telling the host.
    void ClearAndAddSelectEntitys(const std::vector<Ref<ArchiveBase>>& archives);
    /// Replaces the selection, as a quick selection set does.
    void SelectList(const OrderedMap<Ref<Transform>, ObjType>& list);
    /// Puts the gizmo on the last entry, or on nothing.
    void SelectLastTran();
    /// Deselects everything, tags and gizmo included, and tells nobody.
    void UpdateSelectShow();
    /// Selects every active object of the selectable kinds, but for the camera in use and the free view.
    void SelectAll();

    // ---- Telling the others

    /// Tells the host which objects are selected.
    void SendOnSelectChangeBy3D();
    void SendSelectType() { SendOnSelectChangeBy3D(); }
    /// Has the bounding boxes follow the selection and the preferences.
    void UpdateOBB();
    /// Outlines the selection: a flash for one object in single mode, steady outlines otherwise.
    void UpdateHighlightShow(bool checkFirst);
    /// Takes each entry's present transform as its origin, drops the dead, and moves the gizmo onto its target.
    void ResetRootPos();
    /// Frames objects in the camera of that name, or in the current one when it is empty.
    void UpdateBoxSelect(pb::UpdateBoxShow::ShowType sType, const std::string& cName, int index);

    // ---- Following the gizmo

    /// The gizmo's drag has begun or ended.
    void OnStartInput(Ref<Transform>);
    void OnEndInput(Ref<Transform>);
    void SetStartOptObj();
    void SetEndOptObj() { startOpt = false; }
    /// A world-space turn of the gizmo's target: every other entry turns about its own position, by as much as the
    /// target really turned since the last step, so that a limit or a lock that holds it back holds them back too.
    void OnInOptByRotate(Ref<Transform> curTran, Vec3 rotationAxis, float rotateAmount);
    /// Records one undo step for a drag: `list` and `oNodes` are the selected transforms as they were when it began.
    void SaveListUpdateTranOpt(const std::vector<Ref<Transform>>& list, const std::vector<pb::NodeTransform>& oNodes);
    /// The one amount by which an actor follows a change of the lead's scale, whichever axis the gizmo scaled.
    static float GetChangeNumber(float x, float y, float z);

    // ---- The rectangle

    /// Begins a rectangle at `corner`, the point where the finger went down, or at the pointer without one. A drag is
    /// only known for one once the finger has moved some way, and the rectangle still starts where it was pressed.
    void OnLassoStart(std::optional<Vec2> corner = std::nullopt);
    void OnLassoing();
    void OnLassoEnd();
    /// Whether the object is to be seen: neither hidden by the user, nor by a display layer, nor with what holds it,
    /// nor by the switches of the view's camera. What cannot be seen is never selected, in bulk or by a tap.
    static bool IsShown(const ArchiveBase& object);
    /// Strictly inside: a point on an edge is outside.
    static bool IsInRect(Vec2 start, Vec2 end, Vec2 input);
    /// Where the view shows a world point, in the pointer's pixels, with depth in z.
    Vec3 GetPosByScreen(Vec3 worldPos) const;

    // ---- Deleting, duplicating, copying and aligning

    /// Ends the running series of duplicates.
    void ClearSmartData();
    bool IsSmartCopy(const std::vector<Ref<ArchiveBase>>& list) const;
    void AddCopyData(pb::CopyObject::OperType oType, std::any value);
    void PasteCopyData(pb::CopyObject::OperType oType, const ObjTranInfo& oTran);
    void CopySelf(const pb::CopyObject& msg);
    void MulitCopy(const pb::CopyObject& msg);
    /// Moves the pivots of the selected groups and props to their middles.
    void ResetAlignCenter();
    /// Lines the members of each selected group up with its first member.
    void ResetAlignX();
    void ResetAlignY();
    void ResetAlignZ();

private:
    void OnCreate() override;
    void OnDestroy() override;
    /// After every update, so that the gizmo's change of this frame is seen.
    void LateUpdate() override;

    void OnSelectAllObj();
    void SetSelectionMode(const pb::SetSelectionMode& request);
    void SetSelectionType(const pb::SetSelectionType& request);
    void OnDelObject(const pb::DelObject& request);
    void OnCopyObject(const pb::CopyObject& request);
    void OnUpdateBoxShow(const pb::UpdateBoxShow& request);
    void RenderObject(Camera& camera, ImmediateBatch& batch);

    /// What a selection in bulk takes of an object: a camera that aims at a target by the model that carries its
    /// pose, anything else by itself.
    static Ref<Transform> BulkPart(ArchiveBase& object);
    /// The gizmo's target, with its mask and `updatePos`; an empty target clears it.
    void TargetGizmo(Ref<Transform> target, std::vector<pb::SublineOptMode> mask = {}, bool updatePos = true);
    /// What follows a selection of several objects at once, made by a rectangle or handed over as a list: the gizmo
    /// takes the last of them, or the selection is cleared when there are none, and the host hears the end of it.
    /// `recordUnselect` makes clearing an undo step of its own.
    void EndGroupSelection(bool recordUnselect);
    /// After a change: the kind of the object that owns the last entry goes to the menus.
    void PostSelectType();
    /// Applies the gizmo's change of the lead to the others.
    void FollowStep();
    /// Apply the lead's change to one follower; they differ in how a move is taken.
    void SyncByLocalSpace(ObjTranInfo& info, Vec3 angleOffset, Vec3 posOffset, Vec3 scaleOffset);
    void SyncByWordSpace(ObjTranInfo& info, Vec3 angleOffset, Vec3 posOffset, Vec3 scaleOffset);
    void Sync(ObjTranInfo& info, Vec3 angleOffset, Vec3 posOffset, Vec3 scaleOffset, bool worldMove);
    /// Makes the outermost selected ancestor of the gizmo's target lead, and the gizmo's target.
    void UpdateSelectListRank(Entries& objTrans);
    /// Moves the entry of the outermost of `curParens` (the target first, the root last) to the end, and returns it.
    static Ref<Transform> HaveParent(Entries& objTrans, const std::vector<Ref<Transform>>& curParens);
    /// The entries in order of depth, shallow first, and the handles and bones among them.
    Entries SortedByDepth(std::vector<Ref<Transform>>& iks, std::vector<Ref<Transform>>& fks) const;
    static void FollowIKFK(const std::vector<Ref<Transform>>& iks, std::vector<Ref<Transform>> fks);
    /// Turns every entry but `lead` about its own position by `turn`, a rotation in world space.
    void TurnOthers(const Ref<Transform>& lead, Quat turn);
    /// Brings the others along by the lead's world turn since it was last followed, and follows it from there.
    void FollowLeadsTurn();
    void OnSaveListUpdateTranOptHistory(const std::vector<Ref<Transform>>& list,
                                        const std::vector<pb::NodeTransform>& nodes) const;

    std::vector<const Transform*> postedSelection_;  ///< As the menus last heard of it.
    bool gizmoDragging_ = false;                     ///< Between the gizmo's `onStartOpt` and its `onEndOpt`.
    /// The object that the gizmo was dragging when the drag was handed to a selected holder of it; it takes the gizmo
    /// back when the drag ends.
    Ref<Transform> handedFrom_;
    Ref<Transform> turnLead_;  ///< The target of a world-space turn, as the others last followed it: none before one.
    Quat turnLeadRotation_;    ///< Its world rotation then.
    /// The world scale of each entry's parent when the drag began: a holder that leaves what it holds at its size
    /// changes the local scales of those objects, and a follower's own scale is measured against this.
    std::unordered_map<Ref<Transform>, Vec3> parentScalesAtStart_;
};

}  // namespace Kuvo3
