/*
 * Keeps the ordered selection list of the 3D view and passes each change of it on to the gizmo,
 * the bounding boxes, the outlines, the host and the menus. Picks, bulk selections and host
 * commands all end in the two AddSelect overloads, which reuse one entry per transform from objDic
 * and take fresh origins for the whole list. The callers then set the gizmo and refresh boxes and
 * outlines, because adding an entry does none of that. Once a frame LateUpdate lets the other
 * entries follow the gizmo and posts the selected kind if the list has changed.
 */
#include "viewport/selection/obj_select_com.h"

#include <algorithm>

#include "actor/poses/pose_component.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/bounds/bound_box_com.h"
#include "viewport/bounds/bounding_box_renderer.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

namespace {

using Type = pb::SetSelectionType;

// Bones and controls go by their own rules: ikFkSelectMode decides how a pick changes the list,
// and the Ctrl kind decides whether they may be selected.
bool IsRigHandle(ObjType type) { return type == ObjType::IK || type == ObjType::FK; }

bool Contains(const auto& list, const auto& value) { return std::ranges::find(list, value) != list.end(); }

/// Each object of the selection once, in the order of its first entry: an actor whose bones or controls are
/// selected has an entry for each.
template <class Visit>
void ForEachSelectedObject(const ObjSelectCom::Entries& entries, Visit visit) {
    // A linear search keeps the order of first entries. With entries for a bone of A, then B, then
    // another bone of A, the visit runs for A and then B.
    std::vector<const ArchiveBase*> seen;
    for (const Shared<ObjTranInfo>& entry : entries) {
        const Ref<ArchiveBase> archive = entry->archiveBase;
        if (!archive || Contains(seen, archive.Get())) continue;
        seen.push_back(archive.Get());
        visit(*archive);
    }
}

// Dereferences without a check, so the gizmo component must exist. OnDestroy asks the World itself
// instead, since the component may be gone by then.
ModelSublineCom& Gizmo() { return *World::Com<ModelSublineCom>(); }

void ClearBoneOverlay() { World::Com<OptModelIkCom>()->SetTarget(nullptr); }

/// The layer that the object is drawn on. A figure or a prop hangs its model, on the layer of its kind, under a holder
/// of the default layer that draws nothing itself.
int DrawnLayer(const ArchiveBase& object) {
    const Transform& self = object.GetTransform();
    if (self.GetObject().Layer() != kDefaultLayer || self.ChildCount() == 0) return self.GetObject().Layer();
    // Only the first child is looked at. An object on another layer, or one without children,
    // answers with its own layer above.
    return self.Child(0).GetObject().Layer();
}

/// The entry's transform, when it still exists.
Ref<Transform> Living(const Shared<ObjTranInfo>& info) { return info ? info->transform : nullptr; }

}  // namespace

const std::vector<std::pair<ObjSelectCom::SelectionType, ObjSelectCom::SelectTypeInfoStruct>>&
ObjSelectCom::selectTypeMap() {
    // Effect and Ctrl both stand for objects of no node type; Effect comes first, so it answers for them.
    static const std::vector<std::pair<SelectionType, SelectTypeInfoStruct>> map = {
        {Type::Actor, {ObjType::Actor, pb::Actor}},       {Type::Prop, {ObjType::Prop, pb::Prop}},
        {Type::Camera, {ObjType::Camera, pb::Camera}},    {Type::Light, {ObjType::Light, pb::Light}},
        {Type::Scene, {ObjType::Scene, pb::Scene}},       {Type::Group, {ObjType::Group, pb::Group}},
        {Type::Quad, {ObjType::Quad, pb::Quad}},          {Type::Locator, {ObjType::Locator, pb::Locator}},
        {Type::Effect, {ObjType::Effect, pb::None}},      {Type::Path, {ObjType::Path, pb::Path}},
        {Type::Note3D, {ObjType::Note3D, pb::Note3D}},    {Type::Ctrl, {ObjType::None, pb::None}},
        {Type::Prefab, {ObjType::Prefab, pb::Prefab}},    {Type::Wind, {ObjType::Wind, pb::Wind}},
        {Type::Point3D, {ObjType::Point3D, pb::Point3D}},
    };
    return map;
}

// ---- Life

void ObjSelectCom::OnCreate() {
    // Every kind of selectTypeMap is selectable at first; a SetSelectionType command replaces the
    // whole list.
    selectTypes = {Type::Actor, Type::Prop,    Type::Camera, Type::Light, Type::Scene,
                   Type::Quad,  Type::Locator, Type::Effect, Type::Path,  Type::Ctrl,
                   Type::Group, Type::Note3D,  Type::Prefab, Type::Wind,  Type::Point3D};

    Listen(pb::Command::SelectAllObj, &ObjSelectCom::OnSelectAllObj);
    Listen(pb::Command::SetSelectionMode, &ObjSelectCom::SetSelectionMode);
    Listen(pb::Command::SetSelectionType, &ObjSelectCom::SetSelectionType);
    Listen(pb::Command::DelObject, &ObjSelectCom::OnDelObject);
    Listen(pb::Command::UpdateBoxShow, &ObjSelectCom::OnUpdateBoxShow);
    Listen(pb::Command::CopyObject, &ObjSelectCom::OnCopyObject);

    if (const Ref<CameraCom> cameras = World::Com<CameraCom>()) {
        // The callback captures this, so OnDestroy has to remove the layer before the component
        // goes. The same holds for the three gizmo events below.
        cameras->RegistGLRenderLayer(GLRenderLayer::BoundingBox,
                                     [this](Camera& camera, ImmediateBatch& batch) { RenderObject(camera, batch); });
    }
    ModelSublineCom& gizmo = Gizmo();
    gizmo.onStartOpt.Add(this, &ObjSelectCom::OnStartInput);
    gizmo.onInOptByRotate.Add(this, &ObjSelectCom::OnInOptByRotate);
    gizmo.onEndOpt.Add(this, &ObjSelectCom::OnEndInput);
}

void ObjSelectCom::OnDestroy() {
    if (const Ref<CameraCom> cameras = World::Com<CameraCom>())
        cameras->RemoveGLRenderLayer(GLRenderLayer::BoundingBox);
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>()) {
        gizmo->onStartOpt.RemoveAll(this);
        gizmo->onInOptByRotate.RemoveAll(this);
        gizmo->onEndOpt.RemoveAll(this);
    }
}

void ObjSelectCom::LateUpdate() {
    // The order matters: the followers take the gizmo's change first, so that the boxes are
    // brought into step with where the objects now are. The menus hear last, when the list has
    // settled for this frame.
    FollowStep();
    if (const Ref<BoundBoxCom> boxes = World::Com<BoundBoxCom>()) boxes->KeepInStep();
    PostSelectType();
}

// ---- Queries

bool ObjSelectCom::isLocalSpace() const { return Gizmo().transformSpace() == TransformSpace::Local; }

bool ObjSelectCom::IsSelect(const Transform& tran, bool includeParent) const {
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        const Ref<Transform> selected = Living(entry);
        if (!selected) continue;
        if (selected.Get() == &tran) return true;
        // The question is whether the selected transform lies below tran, not the reverse. With a
        // hand selected, its actor answers true, but a finger of that hand does not.
        if (includeParent && selected->IsChildOf(tran)) return true;
    }
    return false;
}

Shared<ObjTranInfo> ObjSelectCom::GetTransformInfo(const Transform& tran) const {
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        if (entry->transform.Get() == &tran) return entry;
    }
    return nullptr;
}

std::vector<pb::ArchiveNode> ObjSelectCom::GetCurSelectList() const {
    std::vector<pb::ArchiveNode> nodes;
    ForEachSelectedObject(selectTranList, [&](ArchiveBase& archive) { nodes.push_back(archive.Snapshot()); });
    return nodes;
}

bool ObjSelectCom::CanSelectObjType(ObjType ot) const {
    // IK and FK have no row in the map, so without this line they would fall through to false.
    if (IsRigHandle(ot)) return Contains(selectTypes, Type::Ctrl);
    for (const auto& [key, info] : selectTypeMap()) {
        if (info.oType == ot) return Contains(selectTypes, key);
    }
    return false;
}

bool ObjSelectCom::CanSelectObjType(pb::NodeType nt) const {
    for (const auto& [key, info] : selectTypeMap()) {
        // The first row with that node type decides, even if a later one is selectable. With only
        // Ctrl in selectTypes, pb::None meets the Effect row first and the answer is false.
        if (info.nType == nt) return Contains(selectTypes, key);
    }
    return false;
}

bool ObjSelectCom::CanDisplayType(int layer) const {
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    // Without a main camera no layer counts as displayed, whereas IsShown then ignores the layers
    // and answers true.
    return view && KuvoUtils::IsComBit(static_cast<int>(view->cullingMask), layer);
}

std::vector<Ref<ArchiveBase>> ObjSelectCom::GetPathOfArchive(ArchiveBase& ar) {
    std::vector<Ref<ArchiveBase>> path{Ref<ArchiveBase>(ar)};
    for (Ref<Transform> parent = ar.GetTransform().Parent(); parent; parent = parent->Parent()) {
        const Ref<ArchiveBase> above = parent->GetComponent<ArchiveBase>();
        // The walk ends at the first parent without an archive, even if one further up has one.
        // Each archive found goes in front, so for A holding B holding ar the path is A, B, ar.
        if (!above) break;
        path.insert(path.begin(), above);
    }
    return path;
}

// ---- Changing the selection

Ref<Transform> ObjSelectCom::AddSelect(Ref<Transform> tran, ObjType type, std::vector<pb::SublineOptMode> maskList) {
    Log("点选增加：{}   Count:{}", tran ? tran->GetName() : "null", selectTranList.size());
    if (!tran) return nullptr;
    const auto present =
        std::ranges::find_if(selectTranList, [&](const Shared<ObjTranInfo>& e) { return e->transform == tran; });
    if (present != selectTranList.end()) {
        // The shared pointer is copied out first, because erase invalidates the iterator. The
        // entry only moves: {A, B, C} with A added again becomes {B, C, A}, and no origins are
        // taken anew.
        const Shared<ObjTranInfo> entry = *present;
        selectTranList.erase(present);
        selectTranList.push_back(entry);
        return tran;
    }
    // Keyed by a generation-checked reference, so a destroyed transform's entry never passes to a new object.
    Shared<ObjTranInfo>& cached = objDic[tran];
    // The type and mask count only when the transform has no entry yet. Later selections reuse the
    // entry from objDic, so the history and undo steps that share it keep pointing at the same
    // one.
    if (!cached) cached = MakeShared<ObjTranInfo>(*tran, type, std::move(maskList));
    AddSelect(cached);
    return tran;
}

void ObjSelectCom::AddSelect(Shared<ObjTranInfo> info) {
    // A handle of the rig is never selected together with an actor.
    if (IsRigHandle(info->objType)) {
        std::erase_if(selectTranList, [](const Shared<ObjTranInfo>& e) { return e->objType == ObjType::Actor; });
    }
    selectTranList.push_back(std::move(info));
    // Runs after the append, so that the new entry gets its origin together with all the others,
    // measured in the gizmo's present space.
    ResetRootPos();
}

void ObjSelectCom::RemoveSelect(Transform& tran) {
    Log("点选减少{}   Count:{}", tran.GetName(), selectTranList.size());
    const Shared<ObjTranInfo> entry = GetTransformInfo(tran);
    if (!entry) return;
    // Tested before the entry is erased, so a size of 1 means that this is the last one. Only then
    // do the tag, the bone overlay and the gizmo let go of a figure; while other entries remain,
    // they stay in use.
    if (selectTranList.size() == 1 && tran.GetComponentInChildren<PoseComponent>(Inactive::Include)) {
        Ring::Get().FindAndRemoveComponent<SelectedTarget>();
        ClearBoneOverlay();
        TargetGizmo(nullptr);
    }
    // The entry leaves the list but stays in objDic, so selecting the transform again brings the
    // same one back.
    std::erase(selectTranList, entry);
    if (const Ref<IKCtrl> control = tran.GetComponent<IKCtrl>()) {
        if (control->ikCore) control->ikCore->RemoveTempIKFK(*control);
        control->InitIsTouchingState();
    }
    // The gizmo goes to whatever is last now, with that entry's own mask. Removing C from {A, B,
    // C} puts it on B; removing A leaves it on C.
    if (!selectTranList.empty()) {
        ResetRootPos();
        const Shared<ObjTranInfo>& last = selectTranList.back();
        TargetGizmo(last->transform, last->maskOptList);
    } else {
        TargetGizmo(nullptr);
    }
    UpdateOBB();
    UpdateHighlightShow(true);
}

void ObjSelectCom::OnOptSelect(Transform& tran, ObjType type, std::vector<pb::SublineOptMode> list, bool updatePos,
                               bool is3DSelected) {
    // Handles and objects may be in different modes at the same time. In a mode other than Multi
    // and Single a pick changes nothing, though the host is still told when it came from the 3D
    // view.
    const auto mode = IsRigHandle(type) ? ikFkSelectMode : selectMode;
    if (mode == pb::SetSelectionMode::Multi) {
        // In Multi a pick toggles. Only the transform itself counts, hence false: a selected child
        // must not make a pick of its parent look like a deselection. RemoveSelect has already
        // moved the gizmo, so only the other branch sets it.
        if (IsSelect(tran, false)) {
            RemoveSelect(tran);
        } else if (const Ref<Transform> added = AddSelect(tran, type, list)) {
            TargetGizmo(added, list, updatePos);
        }
        UpdateOBB();
        UpdateHighlightShow(true);
    } else if (mode == pb::SetSelectionMode::Single) {
        ClearSelectEntitys();
        TargetGizmo(AddSelect(tran, type, list), list, updatePos);
    }
    if (is3DSelected) SendOnSelectChangeBy3D();
}

void ObjSelectCom::ClearSelectEntitys() {
    // Only the list lets go of the entries. They live on in objDic, and in oldSelects or undo
    // steps that hold them.
    selectTranList.clear();
    UpdateOBB();
    UpdateHighlightShow(true);
}

void ObjSelectCom::ClearSelectIgnoreLast() {
    // The size check is needed because end() - 1 is invalid on an empty list. {A, B, C} becomes
    // {C}, the entry that the gizmo is on.
    if (selectTranList.size() > 1) selectTranList.erase(selectTranList.begin(), selectTranList.end() - 1);
    UpdateOBB();
    UpdateHighlightShow(true);
}

void ObjSelectCom::ClearAndAddSelectEntity(Transform& tran, ObjType type, bool startOpt) {
    ClearSelectEntitys();
    AddSelect(tran, type);
    const bool isCameraInUse = type == ObjType::Camera && tran.GetName() == World::Com<CameraCom>()->curVCameraId;
    // The null target is passed on purpose: clearing the list leaves the gizmo on its former
    // object, so it must be released whenever the new one may not take it.
    TargetGizmo(startOpt && !isCameraInUse ? Ref<Transform>(tran) : nullptr);
    UpdateOBB();
    UpdateHighlightShow(true);
}

// The argument must not be selectTranList itself, since the list is emptied before infos is read.
// Pass a copy, as oldSelects is.
void ObjSelectCom::ClearAndAddSelectEntitys(const Entries& infos) {
    ClearSelectEntitys();
    for (const Shared<ObjTranInfo>& info : infos) AddSelect(info);
    SelectLastTran();
    SendSelectType();
    UpdateOBB();
    UpdateHighlightShow(true);
}

// Here too infos must be another list than selectTranList: appending to the list while walking it
// would invalidate the loop.
void ObjSelectCom::AddSelectEntitys(const Entries& infos) {
    for (const Shared<ObjTranInfo>& info : infos) AddSelect(info);
    SelectLastTran();
    UpdateOBB();
    UpdateHighlightShow(true);
    SendSelectType();
}

void ObjSelectCom::ClearAndAddSelectEntitys(const std::vector<Ref<ArchiveBase>>& archives) {
    ClearBoneOverlay();
    ClearSelectEntitys();
    for (const Ref<ArchiveBase>& archive : archives) {
        if (!archive) continue;
        // The two enums are matched by name, not by number: pb::Prop gives "Prop", which is looked
        // up in ObjType. A node type with no namesake there becomes None, which
        // canHighlightObjType does not list by default, so it gets no outline.
        const auto kind = TryParseEnum<ObjType>(pb::NodeType_Name(archive->nodeType)).value_or(ObjType::None);
        AddSelect(archive->GetTransform(), kind);
    }
    UpdateOBB();
    UpdateHighlightShow(true);
    SelectLastTran();
}

void ObjSelectCom::SelectList(const OrderedMap<Ref<Transform>, ObjType>& list) {
    ClearSelectEntitys();
    for (const auto& [tran, kind] : list) AddSelect(tran, kind);
    EndGroupSelection(/*recordUnselect=*/true);
}

void ObjSelectCom::SelectLastTran() {
    TargetGizmo(selectTranList.empty() ? nullptr : selectTranList.back()->transform);
}

void ObjSelectCom::UpdateSelectShow() {
    ClearSelectEntitys();
    TargetGizmo(nullptr);
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    ClearBoneOverlay();
}

void ObjSelectCom::SelectAll() {
    const std::string& inUse = World::Com<CameraCom>()->curVCameraId;
    // Entries are added kind by kind in the order of the map, so the last one, which the gizmo
    // takes, belongs to the last kind that has a visible object. Effect and Ctrl share the node
    // type None; with both selectable, such an object is met twice, and the second AddSelect just
    // moves its entry to the end.
    for (const auto& [key, info] : selectTypeMap()) {
        if (!Contains(selectTypes, key)) continue;
        for (const Ref<ArchiveBase>& archive : Ring::Get().Collect<ArchiveBase>()) {
            if (!archive || archive->nodeType != info.nType || !IsShown(*archive)) continue;
            if (info.oType == ObjType::Camera && (archive->GetName() == inUse || archive->GetName() == "c_0")) continue;
            AddSelect(BulkPart(*archive), info.oType);
        }
    }
    UpdateOBB();
    UpdateHighlightShow(true);
    SendOnSelectChangeBy3D();
    // The history step needs the selection from before, so the caller must have stored it in
    // oldSelects. OnSelectAllObj does that before it clears the list.
    World::Com<InputCom>()->AddSelectHistory(oldSelects);
}

// ---- Telling the others

void ObjSelectCom::SendOnSelectChangeBy3D() {
    pb::OnSelectChangeBy3D report;
    // Each archive index goes out once, in the order of selection: an actor with three selected
    // bones has three entries but one index.
    auto add = [&report](int index) {
        if (!Contains(report.optindexs(), index)) report.add_optindexs(index);
    };
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        if (entry->archiveBase) add(entry->archiveBase->index);
    }
    // The tagged object is listed even when it is not in the list.
    Ring::Get().Execute<ArchiveBase, SelectedTarget>(
        [&](ArchiveBase& archive, SelectedTarget&) { add(archive.index); });
    Log("Sel Count : {}", report.optindexs_size());
    ProtocalTools::SendProtocal(pb::Command::OnSelectChangeBy3D, report);
}

void ObjSelectCom::PostSelectType() {
    // The menus rebuild on this, so it goes out once for each change, when the frame's edits are done.
    const auto same = [](const Shared<ObjTranInfo>& entry, const Transform* posted) {
        return entry->transform.Get() == posted;
    };
    // Order counts as well as content, because the kind posted is that of the last entry: going
    // from {A, B} to {B, A} posts again. The stored pointers are only compared, never followed, so
    // they may outlive their objects.
    if (std::ranges::equal(selectTranList, postedSelection_, same)) return;
    postedSelection_.clear();
    // Recorded before the post, so that a change of the selection made by a listener still differs
    // from this record and goes out in turn.
    for (const Shared<ObjTranInfo>& entry : selectTranList) postedSelection_.push_back(entry->transform.Get());
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, SelectedKind());
}

ObjType ObjSelectCom::SelectedKind() const {
    const Shared<ObjTranInfo> last = GetLastTranInfo();
    if (!last || !last->archiveBase) return ObjType::None;
    // The kind comes from the owning archive and not from the entry's objType: with a bone of an
    // actor selected last, the menus hear Actor.
    return TryParseEnum<ObjType>(pb::NodeType_Name(last->archiveBase->nodeType)).value_or(ObjType::None);
}

void ObjSelectCom::UpdateOBB() {
    if (const Ref<BoundBoxCom> boxes = World::Com<BoundBoxCom>()) boxes->InitBoundBoxShow(selectTranList);
}

void ObjSelectCom::UpdateHighlightShow(bool checkFirst) {
    std::vector<Ref<Transform>> highlightTrans;
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        // The entry's own kind decides here, so by default a selected bone or control does not
        // outline its actor.
        if (Living(entry) && Contains(canHighlightObjType, entry->objType)) highlightTrans.push_back(entry->transform);
    }
    if (selectMode == pb::SetSelectionMode::Single && highlightTrans.size() == 1) {
        ExtTransform::SetHighlightShow(*highlightTrans.front());
    } else {
        // An empty list is passed on too, so that ExtTransform also hears of a selection that has
        // just been cleared.
        ExtTransform::SetHighlightShow(highlightTrans, checkFirst);
    }
}

void ObjSelectCom::RenderObject(Camera&, ImmediateBatch& batch) {
    if (World::Com<AppreciationModeCom>()->isAppreciationPreMode) return;
    // Going by object rather than by entry keeps the marks of an actor with several selected bones
    // from being drawn once for each bone.
    ForEachSelectedObject(selectTranList, [&](ArchiveBase& archive) {
        if (const Ref<BoundingBoxRenderer> marks = archive.GetComponent<BoundingBoxRenderer>())
            marks->UpdateMesh(batch);
    });
}

void ObjSelectCom::ResetRootPos() {
    const bool isLocal = isLocalSpace();
    // The dead entries go first, so that InitOffset runs only on entries that still have a
    // transform.
    std::erase_if(selectTranList, [](const Shared<ObjTranInfo>& e) { return !e->transform; });
    for (const Shared<ObjTranInfo>& entry : selectTranList) entry->InitOffset(isLocal);
    // Without a target the gizmo has no pivot to keep.
    if (Gizmo().targetObj) Gizmo().UpdatePivotPoint();
}

bool ObjSelectCom::IsShown(const ArchiveBase& object) {
    // A display layer hides an object without marking it hidden, and a hidden group hides its members with it. The
    // view's own switches hide whole kinds, such as every prop, by leaving their render layer out of its camera.
    if (!object.tranInfo->active() || !object.GetObject().IsActiveInHierarchy()) return false;
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    // The mask is tested against the layer of the model. A prop's holder sits on the default
    // layer, so its own layer would say nothing about whether props are switched off.
    return !view || HasLayer(view->cullingMask, DrawnLayer(object));
}

Ref<Transform> ObjSelectCom::BulkPart(ArchiveBase& object) {
    // The conversion is empty for anything that is not a camera. A camera that aims at a target
    // but has no cameraTran is also taken by its own transform.
    if (const Ref<ArchiveCamera> camera = Ref<ArchiveBase>(object).As<ArchiveCamera>();
        camera && camera->isTargetCamera() && camera->cameraTran) {
        return camera->cameraTran;
    }
    return object.GetTransform();
}

void ObjSelectCom::TargetGizmo(Ref<Transform> target, std::vector<pb::SublineOptMode> mask, bool updatePos) {
    Gizmo().SetTarget(std::move(target), std::move(mask), updatePos, false);
}

// ---- Commands

void ObjSelectCom::OnSelectAllObj() {
    // Must come before the clearing below. The copy shares the entries but has its own order, so
    // changes to the list no longer reach it.
    oldSelects = selectTranList;
    // Everything stands for no single object: one tagged before would count as already selected, and a tap on it
    // would not select it alone.
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    ClearSelectEntitys();
    SelectAll();
    if (!selectTranList.empty()) SelectLastTran();
}

void ObjSelectCom::SetSelectionMode(const pb::SetSelectionMode& request) {
    // A mode of no name would leave every tap without effect.
    if (!pb::SetSelectionMode::SelectionMode_IsValid(request.mode())) {
        // Thrown before anything is assigned, so a refused request leaves the mode and the
        // selection as they were.
        throw Error("There is no selection mode {}", +request.mode());
    }
    // Only the mode for objects changes; ikFkSelectMode, which OnOptSelect uses for bones and
    // controls, is left alone.
    selectMode = request.mode();
    if (selectMode == pb::SetSelectionMode::All) UpdateSelectShow();
    SendOnSelectChangeBy3D();
}

void ObjSelectCom::SetSelectionType(const pb::SetSelectionType& request) {
    selectTypes.clear();
    for (const int kind : request.seltypes()) selectTypes.push_back(static_cast<SelectionType>(kind));
    // What is selected may be of a kind that is no longer allowed, so everything is deselected. An
    // empty request leaves no kind selectable, and SelectAll then adds nothing.
    UpdateSelectShow();
}

void ObjSelectCom::OnUpdateBoxShow(const pb::UpdateBoxShow& request) {
    UpdateBoxSelect(request.stype(), request.cname(), request.index());
}

}  // namespace Kuvo3
