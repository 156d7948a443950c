/*
 * Edits, draws, saves and animates along a chain of cubic Bézier curves. The points run node,
 * outgoing handle, incoming handle, node and so on, so each curve adds three to the first node.
 * The last node's outgoing handle is a separate object, lastHandle, which belongs to no curve yet.
 * Any change of points goes through UpdateLineShow, which samples the line that the renderer, the
 * collider and the riders use; the collider is baked separately, after that. Bound objects are
 * placed by UpdateReleativePath, which must be called again to carry them along a changed curve.
 */
#include "scene/paths/archive_path.h"

#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/line_renderer.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/cameras/archive_camera.h"
#include "scene/locators/markers.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::StructToVector3;

constexpr float kMaxTapDistance = 1000;
constexpr float kLineWidth = 0.02f;
/// Wider than the line is drawn, so that a finger can hit it.
constexpr float kPickWidth = 0.1f;

Ref<Transform> PlaceCopy(SceneObject& original, Transform& parent, Vec3 position) {
    const Ref<SceneObject> copy = original.Clone(parent);
    // The position is in world space, so it is set after the copy has its parent.
    copy->GetTransform().SetPosition(position);
    // The originals are kept inactive, and so is a fresh clone until this.
    copy->SetActive(true);
    return copy->GetTransform();
}

void DrawStalk(const Transform& handle, Vec3 node) {
    // Nodes carry no line of their own and are passed over here, so callers needn't tell them from
    // handles.
    if (const auto stalk = handle.GetComponent<LineRenderer>()) stalk->positions = {handle.Position(), node};
}

Pose OriginOf(const pb::PathAnimData& binding) {
    return {StructToVector3(binding.originpos()), Normalize(ProtocalTools::StructToQuaternion(binding.originqua()))};
}

/// Nothing for a binding that leaves its object unturned.
std::optional<Quat> RotationAlong(Vec3 direction, pb::PathAnimData::FollowAxisType axis) {
    // Each case points the named side along the line: for Left the x axis is turned to the
    // opposite direction, so that the object's -x side leads.
    switch (axis) {
        case pb::PathAnimData::Left: return Quat::FromTo(kRight, -direction);
        case pb::PathAnimData::Right: return Quat::FromTo(kRight, direction);
        case pb::PathAnimData::Front: return Quat::Look(direction);
        case pb::PathAnimData::Back: return Quat::Look(-direction);
        case pb::PathAnimData::Up: return Quat::FromTo(kUp, direction);
        case pb::PathAnimData::Down: return Quat::FromTo(kUp, -direction);
        default: return std::nullopt;
    }
}

// Progress and weight are percentages. With pre 50 and weight 25 the rider stands a quarter of the
// way from its origin to the line's point at 0.5. The blend starts from the stored origin and not
// from the present pose, so repeated calls don't add up. A line without a point at that place
// leaves the rider where it is.
void Ride(Transform& rider, const pb::PathAnimData& binding, const PathLine& line) {
    const std::optional<LinePoint> place = line.At(Clamp01(binding.pre() * 0.01f));
    if (!place) return;
    const Pose origin = OriginOf(binding);
    const float weight = Clamp01(binding.weight() * 0.01f);
    rider.SetPosition(Lerp(origin.position, place->pos, weight));
    if (const auto along = RotationAlong(line.DirectionAt(place->index), binding.axistype())) {
        rider.SetRotation(Lerp(origin.rotation, *along, weight));
    }
}

SceneObject& AddControlPoint(SceneObject& root, std::string name, float radius, Color color) {
    SceneObject& point = AddMarkerShape(root, std::move(name), MakeSphereMesh(radius, 16), color);
    // The collider is twice as large as the visible sphere, which makes a small point easier to
    // hit.
    point.AddComponent<SphereCollider>()->SetRadius(radius * 2);
    point.SetActive(false);
    return point;
}

void BuildPath(SceneObject& root) {
    constexpr Color kCurve{1, 0.62f, 0.15f, 1}, kTangent{0.35f, 0.75f, 1, 1};
    root.SetLayer(Layer::kPath);
    AddMarkerLine(root, kLineWidth, kCurve);
    root.AddComponent<MeshCollider>()->twoSided = true;
    // OnCreate finds both originals by these names.
    AddControlPoint(root, "node", 0.055f, kCurve);
    AddMarkerLine(AddControlPoint(root, "handle", 0.04f, kTangent), kLineWidth / 2, kTangent);
}

}  // namespace

void RegisterPathTemplate() { Resources::RegisterTemplate("kuvo3/path/path", BuildPath); }

ArchivePath::ArchivePath() { nodeType = pb::Path; }

void ArchivePath::OnCreate() {
    GetObject().name = "Path";
    m_LineRenderer = GetComponent<LineRenderer>();
    m_MeshCollider = GetComponent<MeshCollider>();
    nodePrefab = GetTransform().Find("node")->GetObject();
    handlePrefab = GetTransform().Find("handle")->GetObject();
    // Hung on the path and not on a node, since this one handle serves whichever node is last. As
    // a clone of an inactive original it starts hidden.
    lastHandle = handlePrefab->Clone(GetTransform());
}

void ArchivePath::OnEnableBindEvt() {
    ArchiveBase::OnEnableBindEvt();
    World::Com<InputCom>()->onOneTouchMoveEvt.Add(this, &ArchivePath::OnTouchMove);
}

void ArchivePath::OnDisableUnBindEvt() {
    ArchiveBase::OnDisableUnBindEvt();
    if (const auto input = World::Com<InputCom>()) input->onOneTouchMoveEvt.Remove(this, &ArchivePath::OnTouchMove);
}

// ---- Saving

pb::ArchiveNode ArchivePath::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Path);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());

    pb::PathExt ext;
    // Positions are saved in world space. The last handle is left out, as UpdateHandles can
    // rebuild it by mirroring the incoming handle.
    for (const Ref<Transform>& point : points) *ext.add_posarr() = ProtocalTools::Vector3ToStruct(point->Position());
    for (const auto& [rider, binding] : pathAnimTargetDic) {
        // An object that has been destroyed since it was bound is not saved.
        if (rider) *ext.add_bindanims() = binding;
    }
    node.mutable_ext()->PackFrom(ext);
    return node;
}

void ArchivePath::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    GetObject().name = node.name();
    Log("读取到路径 : {} ==> {}", node.name(), GetName());
    // The path is placed before its points are made: they are set by world position, and moving
    // their parent afterwards would shift them.
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    const std::optional<pb::PathExt> ext = ExtensionOf<pb::PathExt>(node);
    if (!ext) return LogError("The node of the path {} has no points", GetName());

    const auto stored = [&ext](int i) { return StructToVector3(ext->posarr(i)); };
    // Unpacking again replaces the old points instead of adding to them.
    KeepPoints(0);
    if (!ext->posarr().empty()) points.push_back(AddNodeByPos(stored(0)));
    // Seven positions give a first node and two curves, from i = 1 and i = 4. A tail of fewer than
    // three positions is ignored.
    for (int i = 1; i + 2 < ext->posarr_size(); i += 3) AddSegment(stored(i), stored(i + 1), stored(i + 2));
    UpdateLineShow();
    // Baking needs the line just sampled and must follow UpdateLineShow.
    BakeMeshToCollider();
    SetEditEnable(false);

    // Bindings name their objects by index, and those objects may not exist until the rebuild is
    // over. The path itself may be gone by then, hence the check.
    World::Com<ArchiveCom>()->AfterRebuild([self = Ref<ArchivePath>(*this), ext] {
        if (self) self->RestoreBindings(*ext);
    });
}

void ArchivePath::RestoreBindings(const pb::PathExt& ext) {
    pathAnimTargetDic.clear();
    for (const pb::PathAnimData& binding : ext.bindanims()) {
        const Ref<ArchiveBase> object = World::Com<ArchiveCom>()->GetGoEntityByIndex(binding.tindex());
        if (!object) continue;
        const Ref<ArchiveCamera> camera = object.As<ArchiveCamera>();
        // A camera is bound by the transform that GetBindTran gives, not by its own. Riders aren't
        // moved here; that waits for the next UpdateReleativePath.
        pathAnimTargetDic[camera ? camera->GetBindTran() : object->GetTransform()] = binding;
    }
}

// ---- Editing

void ArchivePath::Create() {
    World::Com<InputCom>()->SelectTargetObject(GetComponent<GoEntity>(), false, false, true);
    AddPoint();
}

void ArchivePath::AddPoint() {
    auto& taps = World::Com<InputCom>()->onClickDownEvt;
    // Removing first keeps a single subscription when this is called repeatedly; with two, one tap
    // would add two nodes.
    taps.Remove(this, &ArchivePath::OnClickDown);
    taps.Add(this, &ArchivePath::OnClickDown);
    SetEditEnable(true);
}

void ArchivePath::AddFinish() {
    World::Com<InputCom>()->onClickDownEvt.Remove(this, &ArchivePath::OnClickDown);
    // Taps only redraw the line, so the collider catches up with the new curves here.
    BakeMeshToCollider();
    SetEditEnable(false);
    World::Com<ModelSublineCom>()->SetTarget(nullptr);
}

void ArchivePath::OnClickDown(Vec3 screenPosition) {
    // Setting a node switches the layer to Subline, so no further node is added until control is
    // back with the camera.
    if (World::Com<InputCom>()->curCtrlLayer() != CtrlLayer::Camera) return;
    const Ray ray = World::Com<LayerCom>()->mainCamera()->ScreenPointToRay(screenPosition.XY());
    const std::optional<float> distance = Plane{}.Raycast(ray);
    // Refuses a tap that misses the plane or lands too far from the path's own position.
    if (!distance || Distance(ray.PointAt(*distance), GetTransform().Position()) > kMaxTapDistance) {
        return LogWarning("超出有效距离");
    }
    AddPoint(ray.PointAt(*distance));
}

void ArchivePath::AddPoint(Vec3 position) {
    // The first tap sets only a node. There is no curve to draw until the second.
    if (points.empty()) return points.push_back(AddNodeByPos(position));

    const Vec3 start = points.back()->Position();
    // The handle starts a third of the way along: from the origin to (3, 0, 0) it is at (1, 0, 0).
    Vec3 tangent = (position - start) / 3;
    // After an earlier curve the handle keeps that length but continues the line from the incoming
    // handle through the node, which avoids a kink. With the incoming handle at (0, 0, -2) the
    // example gives (0, 0, 1).
    if (points.size() > 1) tangent = Normalize(start - points[points.size() - 2]->Position()) * Length(tangent);
    Log("  AddPoint {0}  {1}  {2}  {3}", start + tangent, position, position, points.size());
    // The incoming handle begins on the node itself; the drag that follows pulls it out as the
    // mirror of the last handle.
    AddSegment(start + tangent, position, position);
    DragNewTangent(position);
    UpdateLineShow();
}

/// Hands the rest of the touch to the gizmo, so that the gesture that set a node also pulls out its tangent.
void ArchivePath::DragNewTangent(Vec3 node) {
    lastHandle->SetActive(true);
    lastHandle->GetTransform().SetPosition({node.x, 0, node.z});
    // On this layer OnTouchMove redraws the curve during the drag.
    World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::Subline);
    World::Com<ObjSelectCom>()->OnOptSelect(lastHandle->GetTransform(), ObjType::Path, {}, true, false);
    World::Com<ModelSublineCom>()->SetStartFollow();
}

Ref<Transform> ArchivePath::AddNodeByPos(Vec3 position) { return PlaceCopy(*nodePrefab, GetTransform(), position); }

// A handle is a child of its node, so moving the node carries its handles along.
Ref<Transform> ArchivePath::AddHandleByPos(Vec3 position, Transform& node) {
    return PlaceCopy(*handlePrefab, node, position);
}

void ArchivePath::AddSegment(Vec3 outgoing, Vec3 incoming, Vec3 end) {
    const Ref<Transform> node = AddNodeByPos(end);
    // The outgoing handle belongs to the node that was last until now, so there must already be
    // one. The order matches the stored positions and the curve's control points.
    points.insert(points.end(), {AddHandleByPos(outgoing, *points.back()), AddHandleByPos(incoming, *node), node});
}

void ArchivePath::KeepPoints(size_t count) {
    for (; points.size() > count; points.pop_back()) {
        // A node comes off before its incoming handle, which is its child and may already have
        // gone with it.
        if (points.back()) points.back()->GetObject().Destroy();
    }
    if (points.empty()) lastHandle->SetActive(false);
}

void ArchivePath::Rollback() {
    if (CurveCount() == 0) return;
    // Taking back a curve turns 7 points into 4. The only curve takes its first node along, so 4
    // points become none.
    KeepPoints(CurveCount() == 1 ? 0 : points.size() - 3);
    // The last handle still belongs to the node that is gone, and must not shape the one before.
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    // With the gizmo released, UpdateHandles lets the remaining node's incoming handle lead.
    if (gizmo->IsTargetObj(lastHandle->GetTransform())) gizmo->SetTarget(nullptr);
    UpdateLineShow();
    BakeMeshToCollider();
}

void ArchivePath::Delete() {
    World::Com<ObjSelectCom>()->ClearSelectEntitys();
    World::Com<ModelSublineCom>()->SetTarget(nullptr);
    RemoveFromScene();
}

// SetEditEnable switches the points together, so the first one speaks for the rest.
bool ArchivePath::EditEnable() const { return !points.empty() && points.front()->GetObject().IsActive(); }

void ArchivePath::SetEditEnable(bool enable) {
    for (const Ref<Transform>& point : points) point->GetObject().SetActive(enable);
    // Without a curve the last handle has no place to mirror, so it stays hidden.
    lastHandle->SetActive(enable && CurveCount() > 0);
}

// ---- The curve

void ArchivePath::OnTouchMove(Vec3, Vec2) {
    // Dragging the last handle moves none of the points by itself, so the comparison in LateUpdate
    // would miss it.
    if (World::Com<InputCom>()->curCtrlLayer() == CtrlLayer::Subline) UpdateLineShow();
}

/// Control points also move without a drag: by undo, by typed values, or along with the path's holder.
void ArchivePath::LateUpdate() {
    if (!std::ranges::equal(points, controls, {}, [](Ref<Transform> point) { return point->Position(); })) {
        UpdateLineShow();
    }
}

void ArchivePath::UpdateLineShow() {
    // Handles are settled before the positions are copied, since this may move the incoming one.
    // Otherwise the line would be sampled from its old place.
    if (CurveCount() > 0) UpdateHandles();
    controls.clear();
    // This copy is also what LateUpdate compares with to notice a change.
    for (const Ref<Transform>& point : points) controls.push_back(point->Position());
    line.Sample(controls);
    m_LineRenderer->positions.clear();
    for (const LinePoint& sample : line.Points()) m_LineRenderer->positions.push_back(sample.pos);
}

/// The last node's two handles mirror each other, led by the one that is being dragged.
void ArchivePath::UpdateHandles() {
    const Vec3 end = points.back()->Position();
    // There must be a curve: with a lone node there is no point before the last.
    Transform& incoming = *points[points.size() - 2];
    Transform& outgoing = lastHandle->GetTransform();
    if (World::Com<ModelSublineCom>()->IsTargetObj(outgoing)) {
        // With the node at (2, 0, 0) and the outgoing handle at (3, 0, 1), the incoming one goes
        // to (1, 0, -1).
        incoming.SetPosition(end * 2 - outgoing.Position());
    } else {
        outgoing.SetPosition(end * 2 - incoming.Position());
    }
    // The last handle's parent is the path, so its node is passed explicitly, whereas the other
    // handles find theirs as their parent.
    DrawStalk(outgoing, end);
    for (const Ref<Transform>& point : points) DrawStalk(*point, point->Parent()->Position());
}

void ArchivePath::BakeMeshToCollider() {
    // An empty line drops the old mesh, so a path without curves can't be hit where it used to be.
    // Without a camera, by contrast, the old mesh stays.
    if (line.Points().empty()) return m_MeshCollider->SetMesh(nullptr);
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    if (!camera) return;
    // The widths are changed for the bake alone and go back when the scope ends.
    const ScopedValue start(m_LineRenderer->startWidth, kPickWidth), end(m_LineRenderer->endWidth, kPickWidth);
    m_MeshCollider->SetMesh(m_LineRenderer->Bake(*camera));
}

Vec3 ArchivePath::GetPoint(float t) const {
    // Worked out from the control points' present positions, not from the sampled line, so it
    // needs at least one curve.
    if (CurveCount() == 0) throw Error("{} has no curve yet", GetName());
    std::vector<Vec3> positions;
    for (const Ref<Transform>& point : points) positions.push_back(point->Position());
    return BezierChainPoint(positions, t);
}

// ---- Bound objects

void ArchivePath::SetAnimTarget(Transform& target, pb::PathAnimData data) {
    Log("{} binds {}", GetName(), target.GetName());
    data.set_pathname(GetName());
    // Binding an object again replaces its earlier binding.
    pathAnimTargetDic[target] = std::move(data);
    // Places the target on the line at once, if its binding is switched on and has weight.
    UpdateReleativePath();
}

void ArchivePath::RemoveAnimTarget(Ref<Transform> target, bool reset) {
    const auto found = pathAnimTargetDic.find(target);
    if (!target || found == pathAnimTargetDic.end()) return;
    // A binding that was made without the object's pose has nowhere to return it to.
    if (reset && found->second.has_originpos()) target->SetWorldPose(OriginOf(found->second));
    // Erased last, since the pose above is read from this entry.
    pathAnimTargetDic.erase(found);
    Log("{} unbinds {}, reset: {}", GetName(), target->GetName(), reset);
}

void ArchivePath::ReplaceAnimTarget(Ref<Transform> oldTran, Ref<Transform> newTran) {
    auto found = pathAnimTargetDic.find(oldTran);
    if (found == pathAnimTargetDic.end()) return;
    // The binding is moved out before its entry is erased, and then replaces one that the new
    // transform may already have. Neither object is moved.
    pb::PathAnimData binding = std::move(found.value());
    pathAnimTargetDic.erase(found);
    pathAnimTargetDic[newTran] = std::move(binding);
}

// The pointer leads into the map's own entry, so edits take effect on the next update, and it
// mustn't be kept once the entry is removed. Null means that no binding has the index.
pb::PathAnimData* ArchivePath::HasTarget(int tIndex) {
    for (auto entry = pathAnimTargetDic.begin(); entry != pathAnimTargetDic.end(); ++entry) {
        if (entry->second.tindex() == tIndex) return &entry.value();
    }
    return nullptr;
}

void ArchivePath::SetAllPre(float value) {
    for (auto entry = pathAnimTargetDic.begin(); entry != pathAnimTargetDic.end(); ++entry)
        entry.value().set_pre(value);
    UpdateReleativePath();
}

void ArchivePath::UpdateReleativePath() {
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    for (auto entry = pathAnimTargetDic.begin(); entry != pathAnimTargetDic.end();) {
        const auto& [rider, binding] = *entry;
        if (!rider) {
            // Destroyed riders are cleared out here; erase returns the next entry, so the loop
            // must not advance as well.
            entry = pathAnimTargetDic.erase(entry);
            continue;
        }
        // A binding that is switched off or has no weight leaves its rider in its present pose,
        // rather than returning it to the origin.
        if (binding.weightison() && binding.weight() != 0) {
            Ride(*rider, binding, line);
            // A selected rider has just moved under the gizmo, whose pivot has to follow.
            if (gizmo->IsTargetObj(rider)) gizmo->UpdatePivotPoint();
        }
        ++entry;
    }
}

}  // namespace Kuvo3
