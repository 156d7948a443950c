// Picking, highlighting, looking up, and the small helpers for poses.

#include "actor/rig/ai/ai_bones.h"
#include "actor/rig/fk/bone_kinds.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "common/utils/euler_angles.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/humanoid/animator.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

std::span<const std::string_view> NamesOf(FkShowType) {
    static constexpr std::string_view kNames[] = {"None", "MainBone", "HairBone", "ClothBone", "OtherBone"};
    return kNames;
}

namespace {

constexpr size_t kFaceVertexStride = 10;
/// The middle of a head lies about this share of an upper arm above its joint.
constexpr float kHeadRadiusPerArm = 0.3f;

// The z of screenPoint is dropped, since the ray needs just a place on the screen. The first hit
// that passes wins, in the order in which RaycastAll returns them.
Ref<Transform> NearestBoxAt(Vec3 screenPoint) {
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y});
    // Only a handle's box counts. An imported figure carries boxes of her own on the actor layer, the bodies that her
    // hair and clothes keep out of; they enclose her bones, and a press on a bone drawn over her would find them first.
    for (const RayHit& hit : RaycastAll(ray, kInfinity, MaskOf(Layer::kFkHandles) | MaskOf(Layer::kActor))) {
        if (hit.collider.As<BoxCollider>() && hit.collider->GetComponent<FKBone>()) return hit.collider->GetTransform();
    }
    return nullptr;
}

std::optional<Bounds> BoundsOfFace(const SkinnedMeshRenderer& face) {
    const Shared<const Mesh> mesh = face.Deformed();
    if (!mesh || mesh->positions.empty()) return std::nullopt;
    std::vector<Vec3> samples;
    // A tenth of the vertices is enough for a box: of 25, numbers 0, 10 and 20 are taken. The box
    // can therefore fall a little short of the face.
    for (size_t i = 0; i < mesh->positions.size(); i += kFaceVertexStride) {
        samples.push_back(face.GetTransform().TransformPoint(mesh->positions[i]));
    }
    return Bounds::Around(samples);
}

}  // namespace

// ---- Picking and highlighting

Ref<Transform> FKComponet::GetNearestBone(Vec3 screenPoint) {
    HumanBone kind{};
    // A miss is stored too, so that UpdateSelectShow does not repaint the bone of an earlier
    // press.
    return nearBone = GetNearBone2(screenPoint, kind);
}

Ref<Transform> FKComponet::GetNearBone2(Vec3 screenPoint, HumanBone& kind) const {
    const Ref<Transform> hit = NearestBoxAt(screenPoint);
    const Ref<FKBone> handle = hit ? hit->GetComponent<FKBone>() : nullptr;
    if (!handle) return nullptr;
    // Set even for a handle that may not show, where the result is null; a miss leaves kind as the
    // caller had it.
    kind = handle->humanType;
    return handle->canShow ? hit : nullptr;
}

void FKComponet::OnBoneSelected(Ref<Transform> bone, bool isSelect) {
    // In single mode the old paint goes first, so a null bone merely clears it.
    if (World::Com<ObjSelectCom>()->ikFkSelectMode == pb::SetSelectionMode::Single) ClearSelect();
    if (bone) Highlight(*bone, isSelect);
}

void FKComponet::UpdateSelectShow(bool isSelect) {
    if (nearBone) Highlight(*nearBone, isSelect);
}

void FKComponet::Highlight(Transform& bone, bool isSelect) {
    const Shared<Material> highlight = select_boneMaterial();
    // The list of materials is replaced whole, and mat is the handle's plain look, so passing
    // false undoes an earlier true.
    const auto paint = [&](FKBone& handle) { handle.render->materials = {isSelect ? highlight : handle.mat}; };

    curSelectBones = {bone};
    if (const Ref<FKBone> handle = bone.GetComponent<FKBone>()) paint(*handle);
    if (!PreferenceSettingCom::Values().isHighlightChildFK) return;
    for (const Ref<FKBone>& handle : bone.GetComponentsInChildren<FKBone>()) {
        handle->isSelect = true;
        // Skips bones already in the list, such as the picked one if the search returns its own
        // handle, so that none is painted or listed twice.
        if (std::ranges::count(curSelectBones, handle->bone) > 0) continue;
        paint(*handle);
        curSelectBones.push_back(handle->bone);
    }
}

void FKComponet::ClearSelect() {
    // Restores materials and nothing else: curSelectBones and nearBone keep their values.
    ForEachHandle([](FKBone& handle, FkShowType) { handle.render->materials = {handle.mat}; });
}

// ---- Looking up

Ref<Transform> FKComponet::Node(BonePath path) const {
    const auto node = fkNodes.find(path);
    return node != fkNodes.end() ? node->second : nullptr;
}

std::span<const Ref<FKBone>> FKComponet::MainBones() const {
    const auto group = allBoneDic.find(FkShowType::MainBone);
    // A view into the group's own vector, good until that vector changes.
    return group != allBoneDic.end() ? group->second : std::span<const Ref<FKBone>>();
}

bool FKComponet::IsBone(Ref<Transform> tran) const {
    return tran && std::ranges::any_of(fkNodes, [&](const auto& node) { return node.second == tran; });
}

// Asks the humanoid animator, not fkNodes, so it returns null on a figure that is not humanoid
// even where Node would find a bone.
Ref<Transform> FKComponet::GetBone(HumanBone kind) const {
    const Ref<Animator> animator = HumanAnimator();
    return animator ? animator->GetBone(kind) : nullptr;
}

Ref<FKBone> FKComponet::GetBone(BonePath path) const {
    for (const Ref<FKBone>& handle : MainBones()) {
        if (handle && handle->bonePath == path) return handle;
    }
    return nullptr;
}

std::pair<BonePath, Ref<Transform>> FKComponet::GetBonePathByName(std::string_view boneName) const {
    for (const Ref<FKBone>& handle : MainBones()) {
        if (handle && handle->GetName() == boneName) return {handle->bonePath, handle->bone};
    }
    return {BonePath::None, nullptr};
}

// ---- Bounds

Bounds FKComponet::BoundsOfBones(BonePath root, BonePath first, BonePath last) const {
    std::vector<Vec3> joints;
    for (const auto& [path, bone] : fkNodes) {
        // The root is tested apart because it need not lie between first and last, as with a hand
        // and its fingers. Joints alone count, not the skin around them.
        if (bone && (path == root || IsBetween(path, first, last))) joints.push_back(bone->Position());
    }
    return Bounds::Around(joints);
}

Bounds FKComponet::GetHeadBounds() const {
    using enum BonePath;
    if (const Ref<AIBones> proxies = GetComponent<AIBones>(); proxies && proxies->faceMesh) {
        if (const std::optional<Bounds> face = BoundsOfFace(*proxies->faceMesh)) return *face;
    }
    const Ref<Transform> head = Node(Head), neck = Node(Neck), arm = Node(LeftArm), foreArm = Node(LeftForeArm);
    if (!head || !arm || !foreArm) return BoundsOfBones(Head, Head, Head);
    // Without a neck there is no upward direction, and the box stays centred on the head joint.
    // With one, an upper arm of 0.3 lifts the centre by 0.3 * 0.3 = 0.09 along the line from neck
    // to head.
    const Vec3 upwards = neck ? Normalize(head->Position() - neck->Position()) : kZero;
    const Vec3 upperArm = arm->Position() - foreArm->Position();
    return Bounds::FromCenter(head->Position() + upwards * (kHeadRadiusPerArm * Length(upperArm)), upperArm);
}

Bounds FKComponet::GetLeftHandBounds() const {
    return BoundsOfBones(BonePath::LeftHand, BonePath::LeftHandIndex1, BonePath::LeftHandThumb4);
}

Bounds FKComponet::GetRightHandBounds() const {
    return BoundsOfBones(BonePath::RightHand, BonePath::RightHandIndex1, BonePath::RightHandThumb4);
}

Bounds FKComponet::GetActorBounds() const { return BoundsOfBones(BonePath::Hips, BonePath::None, BonePath::End); }

// ---- Pose

void FKComponet::SaveBonePos(bool includeHips) {
    // Bones left out now must not come back from an earlier save. With the hips left out,
    // LoadBonePos leaves them where they are.
    bonePosDic.clear();
    for (const auto& [path, bone] : fkNodes) {
        if (bone && (includeHips || path != BonePath::Hips)) bonePosDic[path] = bone->LocalPosition();
    }
}

void FKComponet::LoadBonePos() {
    for (const auto& [path, position] : bonePosDic) {
        if (const Ref<Transform> bone = Node(path)) bone->SetLocalPosition(position);
    }
}

void FKComponet::UpdateEulerAngles() {
    ForEachHandle([](FKBone& handle, FkShowType) {
        Transform& bone = handle.GetTransform();
        // One rotation has many sets of angles, 10 and 370 degrees being the same turn, so the
        // angles held so far go in with the rotation.
        const Vec3 nearest = KuvoUtils::CalculateEuler(KuvoUtils::GetInpectorEulers(bone), bone.LocalRotation());
        KuvoUtils::SetInpectorEulersByCtrl(bone, nearest);
    });
}

void FKComponet::UpdateBindPose() {
    if (const Ref<Animator> animator = HumanAnimator()) bindPose = animator->GetPose();
}

Ref<Animator> FKComponet::HumanAnimator() const {
    // A rig with ik relies on ik->animator alone: if that is null, its own Animator is not tried.
    const Ref<Animator> animator = ik ? ik->animator : GetComponent<Animator>();
    return animator && animator->IsHuman() ? animator : nullptr;
}

void FKComponet::ResetOriginpose() {
    if (ik) ik->OnFKUpdate();
    for (const Ref<FKBone>& handle : MainBones()) {
        if (handle) handle->ResetInitPose();
    }
    // Comes last, so that the controls are reset after the main bones have been.
    if (ik) ik->ResetIK();
}

}  // namespace KuvoLab
