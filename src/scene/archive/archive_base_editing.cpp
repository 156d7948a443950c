/*
 * Carries out the user's edits on a living object. The panel's switches are written to the shared
 * `tranInfo`, which `Init` must have made, while resets and alignments act on the root transform.
 * Drive values are kept in a map and meet the blend shapes when an actor's extension is saved or
 * loaded. Gizmo drags arrive as start, move and end events, heard while the object is enabled. In
 * pivot mode the start notes the children's poses and each move restores them; otherwise the start
 * puts constraints into editing and the end takes them out.
 */
#include "actor/rig/morph/morph_component.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/constraints/archive_constraint.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

Ref<MorphComponent> MorphWithShapes(const ArchiveBase& object) {
    const auto morph = object.GetComponentInChildren<MorphComponent>(Inactive::Include);
    // An actor that is attached to the object has shapes of its own.
    const bool isOwn = morph && morph->GetComponentInParent<ArchiveBase>(Inactive::Include).Get() == &object;
    return isOwn && !morph->shapeDatas.empty() ? morph : nullptr;
}

using Poses = std::vector<std::pair<Ref<Transform>, Pose>>;

/// What stays behind when the pivot moves. The container goes along, since a node keeps nothing of it but its scale.
Poses PosesBelow(const Transform& root, Ref<Transform> container) {
    Poses poses;
    for (const Ref<Transform>& child : root.Children()) {
        if (child != container) {
            poses.emplace_back(child, child->WorldPose());
            continue;
        }
        for (const Ref<Transform>& attached : child->Children()) poses.emplace_back(attached, attached->WorldPose());
    }
    return poses;
}

void Restore(const Poses& poses) {
    for (const auto& [transform, pose] : poses) {
        // A child may have been destroyed since its pose was noted, which leaves an empty
        // reference.
        if (transform) transform->SetWorldPose(pose);
    }
}

}  // namespace

// ---- The transform panel

void ArchiveBase::SetIsLock(bool isLock) { tranInfo->set_islock(isLock); }
void ArchiveBase::SetIsMagnetism(bool isOn) { tranInfo->set_ismagnetism(isOn); }
void ArchiveBase::SetMagnetismType(pb::TranInfo::MagnetismType type) { tranInfo->set_magnetismtype(type); }
void ArchiveBase::SetIsMagnetismAxis(bool isOn) { tranInfo->set_ismagnetismaxis(isOn); }
void ArchiveBase::SetMagnetismAxisType(pb::TranInfo::MagnetismType type) { tranInfo->set_magnetismaxistype(type); }
void ArchiveBase::SetIsUniformScale(bool isUniform) { tranInfo->set_isuniformscale(isUniform); }

void ArchiveBase::SetArchiveActive(bool active, bool isHideInDisplayLayer) {
    tranInfo->set_active(active);
    if (!isHideInDisplayLayer) GetObject().SetActive(active);
}

// Position and rotation are reset in the world, even for an object attached to another, whereas
// the scale is reset relative to the parent.
void ArchiveBase::ResetPos() { GetTransform().SetPosition({}); }
void ArchiveBase::ResetAngle() { GetTransform().SetRotation({}); }
void ArchiveBase::ResetScale() { GetTransform().SetLocalScale(kOne); }

void ArchiveBase::ResetAxis() {
    Transform& root = GetTransform();
    if (root.ChildCount() == 0) return;
    // The first child is taken for the model, so whatever is put under the root must not go ahead
    // of it.
    Transform& model = root.Child(0);
    // Both the model's pose and the children's are read before the root moves, as moving it
    // carries them along. With the root at x 0 and the model at x 2, the root goes to 2 and the
    // model, put back at 2, ends at local 0.
    const Pose pose = model.WorldPose();
    const Poses children = PosesBelow(root, _childContainer);
    root.SetWorldPose(pose);
    Restore(children);
}

Ref<ArchiveBase> ArchiveBase::AlignTarget() {
    if (!tranInfo || tranInfo->alignindex() == -1) return nullptr;
    const Ref<ArchiveBase> target = World::Com<ArchiveCom>()->GetGoEntityByIndex(tranInfo->alignindex());
    // Forgets a target that is gone, so that later calls stop at the test for -1 and a new object
    // given that index is not aligned to by mistake.
    if (!target) tranInfo->set_alignindex(-1);
    return target;
}

// Copies one world coordinate and keeps the other two: for an object at (1, 2, 3) and a target at
// (7, 8, 9), the y axis gives (1, 8, 3).
void ArchiveBase::AlignAlong(float Vec3::*axis) {
    const Ref<ArchiveBase> target = AlignTarget();
    if (!target) return;
    Vec3 position = GetTransform().Position();
    position.*axis = target->GetTransform().Position().*axis;
    GetTransform().SetPosition(position);
}

void ArchiveBase::AlignX() { AlignAlong(&Vec3::x); }
void ArchiveBase::AlignY() { AlignAlong(&Vec3::y); }
void ArchiveBase::AlignZ() { AlignAlong(&Vec3::z); }

void ArchiveBase::AlignRotate() {
    if (const Ref<ArchiveBase> target = AlignTarget()) GetTransform().SetRotation(target->GetTransform().Rotation());
}

// ---- Drive sliders

int ArchiveBase::GetDriveValue(const std::string& name) const {
    const auto entry = driveValues.find(name);
    return entry == driveValues.end() ? kNoDriveValue : entry->second;
}

ArchiveBase::DriveValues ArchiveBase::SaveHandAndFootDriveByPose() const {
    if (driveValues.empty()) return {};
    const auto drives = World::Com<ActorDriverCom>()->GetAllDriveById("drive_" + id, "", /*nullToDefault=*/true);
    DriveValues values;
    for (const auto& entry : driveValues) {
        // Keeps an entry only when its name is the file name of one of the drives found. The map
        // also holds blend shape values, put there by `LoadDriveValue`, and those drop out here
        // unless a drive has the same name.
        if (std::ranges::find(drives, entry.first, &DriveInfo::fileName) != drives.end()) values.insert(entry);
    }
    return values;
}

void ArchiveBase::ReadHandAndFootDriveByPose(const DriveValues& values) {
    // Merges into the stored values: a name that the pose does not carry keeps what it had.
    for (const auto& [name, value] : values) SetDriveValue(name, value);
}

void ArchiveBase::SaveDriveValue(pb::ActorExt& ext) const {
    for (const auto& [name, value] : driveValues) MapSet(*ext.mutable_drivevalues(), name, value);
    const Ref<MorphComponent> morph = MorphWithShapes(*this);
    if (!morph) return;
    // Comes after the stored values so that the shapes win: with 30 stored and the shape now at
    // 45, 45 is written. The first node speaks for the whole shape, and a shape without nodes
    // leaves the stored value in place.
    for (const auto& [name, nodes] : morph->shapeDatas) {
        if (!nodes.empty()) MapSet(*ext.mutable_drivevalues(), name, ToInt(nodes.front().GetValue()));
    }
}

void ArchiveBase::LoadDriveValue(const pb::ActorExt& ext, bool yetReadBlend) {
    const Ref<MorphComponent> morph = MorphWithShapes(*this);
    if (!morph) return;
    for (const auto& entry : ext.drivevalues()) {
        if (!yetReadBlend) morph->SetShapeValue("", entry.key(), static_cast<float>(entry.value()));
        SetDriveValue(entry.key(), entry.value());
    }
}

// ---- The model

void ArchiveBase::InitKuvoAssetData(Shared<KuvoAsset> source) {
    asset = std::move(source);
    for (const Ref<MeshRenderer>& renderer : GetComponentsInChildren<MeshRenderer>()) {
        renderer->GetObject().AddComponent<MeshCollider>()->SetMesh(renderer->mesh);
    }
    for (const Ref<SkinnedMeshRenderer>& renderer : GetComponentsInChildren<SkinnedMeshRenderer>()) {
        renderer->GetObject().GetOrAddComponent<MeshCollider>()->SetMesh(renderer->mesh);
    }
    // Inactive meshes are listed too, although only active ones were given a collider above.
    // `UpdateMeshCollider` therefore checks each for a collider.
    meshRenderers = GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
}

void ArchiveBase::UpdateMeshCollider() {
    for (const Ref<SkinnedMeshRenderer>& renderer : meshRenderers) {
        if (!renderer || !renderer->mesh) continue;
        // A skinned mesh is deformed only when drawn, so its own mesh would leave the collider in
        // the unposed shape. Baking gives the shape of the present pose.
        if (const auto collider = renderer->GetComponent<MeshCollider>()) collider->SetMesh(renderer->Bake());
    }
}

void ArchiveBase::DisableMatEnvironmentReflections() {
    for (const Ref<Renderer>& renderer : GetComponentsInChildren<Renderer>()) {
        if (renderer->materials.empty() || !renderer->materials.front()) continue;
        Material& material = *renderer->materials.front();
        material.SetFloat("_SrcBlend", 1);
        material.SetFloat("_DstBlend", 0);
        material.SetFloat("_ZWrite", 1);
        material.SetKeyword("_ENVIRONMENTREFLECTIONS_OFF", true);
    }
}

// ---- Drags of the gizmo

void ArchiveBase::OnEnableBindEvt() {
    // The reference is kept so that unbinding reaches the very component that was bound to.
    sublineCom = World::Com<ModelSublineCom>();
    sublineCom->onStartOpt.Add(this, &ArchiveBase::OnStartOpt);
    sublineCom->onInOpt.Add(this, &ArchiveBase::onInOpt);
    sublineCom->onEndOpt.Add(this, &ArchiveBase::onEndOpt);
}

void ArchiveBase::OnDisableUnBindEvt() {
    // Empty when the object was never enabled, or when the component has gone first, as may happen
    // while a world is torn down.
    if (!sublineCom) return;
    sublineCom->onStartOpt.Remove(this, &ArchiveBase::OnStartOpt);
    sublineCom->onInOpt.Remove(this, &ArchiveBase::onInOpt);
    sublineCom->onEndOpt.Remove(this, &ArchiveBase::onEndOpt);
}

void ArchiveBase::OnStartOpt(Ref<Transform> target) {
    if (!World::Com<ModelSublineCom>()->isChangeAxis) return SetConstraintsEditing(target, true);
    // Every enabled object gets the event, but only the dragged one notes its children, since only
    // its root is about to move away from them.
    if (target.Get() == &GetTransform()) childTranList = PosesBelow(*target, _childContainer);
}

void ArchiveBase::onInOpt(Ref<Transform> target, Vec3) {
    // Each move goes back to the poses noted at the start, not to those of the previous move, so
    // no error adds up over a long drag. A child at world x 5 is at 5 after every step.
    if (target.Get() == &GetTransform() && World::Com<ModelSublineCom>()->isChangeAxis) Restore(childTranList);
}

void ArchiveBase::onEndOpt(Ref<Transform> target) {
    if (!World::Com<ModelSublineCom>()->isChangeAxis) SetConstraintsEditing(target, false);
}

void ArchiveBase::SetConstraintsEditing(Ref<Transform> target, bool isEdit) {
    // Every listening object gets here, so this test spares the unselected ones the search through
    // all constraints.
    if (!World::Com<ObjSelectCom>()->IsSelect(GetTransform(), /*includeParent=*/true)) return;
    for (const Ref<ArchiveConstraint>& constraint : Ring::Get().Collect<ArchiveConstraint>()) {
        // Both must match, the object's index and the exact transform being dragged, so a
        // constraint on another part of the same object keeps its hold.
        if (constraint->targetIndex == index && constraint->GetTargetTran() == target) constraint->SetIsEdit(isEdit);
    }
}

}  // namespace Kuvo3
