/*
 * Builds and controls the handle that stands on a bone. Init records the rest pose and the unit
 * scale, so it comes before the builds and the resets. UpdateBone then gathers child bones, turns
 * each into a segment and passes them to Build, which fills the renderer and refits the pick box.
 * Lengths start in metres and are converted by boneScale, since mesh and box live in the bone's
 * own space. Visibility combines the handle's own flags, its display layer and the preferences.
 */
#include "actor/rig/fk/fk_bone.h"

#include "actor/rig/fk/bone_kinds.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/fk/handle_mesh.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/tools/log_tools.h"
#include "common/utils/geometry.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/tween.h"

namespace KuvoLab {
namespace {

// In metres: how far the handle of a bone without children reaches.
constexpr float kLeafLength = 0.02f, kEyeLength = 0.06f;
constexpr float kSwellSeconds = 0.1f;

/// Keeps the boxes of a run of bones wide enough for a fingertip, in metres.
struct BoxRule {
    HumanBone first, last;
    Vec3 least, most;
    float shrink = 1;
};

// Limits are in metres and scaled to the bone's units on use. A bone outside these runs, such as a
// finger, keeps the size of its mesh.
constexpr BoxRule kBoxRules[] = {
    {HumanBone::Hips, HumanBone::Hips, {0.07f, 0, 0.05f}, {10, kInfinity, 1}},
    {HumanBone::LeftUpperLeg, HumanBone::RightFoot, {0.1f, 0, 0.05f}, {10, kInfinity, 1}},
    {HumanBone::Spine, HumanBone::Head, {0.07f, 0, 0.05f}, {10, kInfinity, 1}},
    {HumanBone::LeftShoulder, HumanBone::RightLowerArm, {0, 0.05f, 0.05f}, {kInfinity, 1, 1}},
    {HumanBone::LeftToes, HumanBone::RightToes, {0.1f, 0, 0.05f}, {10, kInfinity, 1}, 0.7f},
};

void CollectBoundBones(const FKComponet& rig, Transform& node, std::vector<Ref<Transform>>& bones) {
    // The search stops at the first bound bone on each path. Unbound nodes between are passed
    // through, so one child can yield several bones, or none.
    if (rig.IsBone(node)) return bones.push_back(node);
    for (const Ref<Transform>& child : node.Children()) CollectBoundBones(rig, *child, bones);
}

/// Two handles on one bone share a renderer, but one that draws a part of the model is left to that.
Ref<MeshRenderer> HandleRendererOf(SceneObject& object) {
    // The handle being set up is in this list too, but on its first Init its own render is still
    // empty and is passed over.
    for (const Ref<FKBone>& handle : object.GetComponents<FKBone>()) {
        if (handle->render) return handle->render;
    }
    const Ref<MeshRenderer> renderer = object.AddComponent<MeshRenderer>();
    renderer->castShadows = renderer->receiveShadows = false;
    return renderer;
}

/// A handle that its layer hides is out of reach as well as out of sight, whatever switches it on or unlocks it.
bool IsPickable(const FKBone& handle) {
    return handle.canOpt && handle.active && handle.activeInDisplayer && !handle.lockInDisplayer;
}

}  // namespace

void FKBone::Init(FKComponet& gernerator, bool isSim) {
    fk = gernerator;
    isSimBone = isSim;
    bone = GetTransform();
    originPos = bone->LocalPosition();
    originQua = bone->LocalRotation();
    originAngle = bone->LocalEulerAngles();
    originScale = bone->LocalScale();

    render = HandleRendererOf(GetObject());
    render->materials = {mat};
    sizeType = ChooseSizeType();
    // A mirrored bone has lengths like any other.
    const float worldScale = std::abs(bone->WorldScale().x);
    // With a world scale of 0.01 this is 100, so a leaf of 0.02 m becomes 2 units in the bone's
    // space. A zero scale falls back to 1 to avoid dividing by it.
    boneScale = worldScale > 0 ? 1 / worldScale : 1;
    isInit = true;
}

MeshSize FKBone::ChooseSizeType() const {
    using enum BonePath;
    // A rig that is not human has no useful bone paths, so the name of the rig decides.
    if (!fk->isHuman) return Contains(fk->GetName(), "zoo") ? MeshSize::ULtraMin : MeshSize::Med;
    if (IsBetween(bonePath, LeftToeBase, RightFootExtraFinger4) || IsBetween(bonePath, LeftHand, RightFoot)) {
        return MeshSize::ULtraMin;
    }
    const bool isUpperBody = IsBetween(bonePath, Neck, Head) || IsBetween(bonePath, LeftShoulder, RightForeArm) ||
                             Contains(ToLower(GetName()), "spine");
    return isUpperBody ? MeshSize::Med : MeshSize::Max;
}

// ---- The mesh

bool FKBone::MayCarryMesh() const {
    return DigitJoint(bonePath) != kTipJoint && !Contains(ToLower(GetName()), "zuobiao");
}

bool FKBone::IsEye() const { return IsBetween(humanType, HumanBone::LeftEye, HumanBone::RightEye); }

bool FKBone::IsToes() const { return IsBetween(humanType, HumanBone::LeftToes, HumanBone::RightToes); }

void FKBone::UpdateBone() {
    LogTools::ShowError([this] {
        if (!MayCarryMesh()) return;
        // The list is rebuilt here and kept, because UpdateBoneSize reuses it instead of searching
        // again.
        boneChilds.clear();
        std::vector<HandleSegment> segments;
        for (const Ref<Transform>& child : bone->Children()) {
            std::vector<Ref<Transform>> branch;
            if (isSimBone) {
                branch.push_back(child);
            } else {
                CollectBoundBones(*fk, *child, branch);
            }
            for (const Ref<Transform>& found : branch) {
                boneChilds.push_back(found);
                segments.push_back(SegmentTo(*found, /*isOffset=*/branch.size() < 2));
            }
        }
        if (segments.empty()) {
            if (IsToes()) return;
            pb::ChannelAxis roll{};
            // An eye has no child to point at, so it takes its own axis nearest to world forward.
            // Other leaves use their offset from the parent as the direction.
            segments.push_back(
                LeafSegment(IsEye() ? KuvoVectorUtils::GetNearAxis(*bone, kForward, roll) : bone->LocalPosition()));
        }
        Size = fk->BoneSize(sizeType) * boneScale;
        Build(segments, Size);
    });
}

void FKBone::UpdateBoneSize(float scale) {
    if (!curMesh()) return;
    std::vector<HandleSegment> segments;
    for (const Ref<Transform>& child : boneChilds) {
        if (child) segments.push_back(SegmentTo(*child, /*isOffset=*/boneChilds.size() < 2));
    }
    if (segments.empty()) segments.push_back(LeafSegment(bone->LocalPosition()));
    // Scales the natural thickness, not the last one built, so calls do not add up: 2 and then 3
    // gives three times Size, not six.
    Build(segments, Size * scale);
}

HandleSegment FKBone::SegmentTo(const Transform& child, bool isOffset) const {
    const Vec3 end = child.Position();
    // The end point is in the bone's space, so the length must be too: at world scale 2, a child
    // 0.3 m away gives 0.15.
    return {bone->InverseTransformPoint(end), Distance(bone->Position(), end) * boneScale, isOffset};
}

HandleSegment FKBone::LeafSegment(Vec3 direction) const {
    return {direction, (IsEye() ? kEyeLength : kLeafLength) * boneScale};
}

void FKBone::Build(std::span<const HandleSegment> segments, float thickness) {
    const Shared<Mesh> shape = fk->BoneModel(), mesh = MakeShared<Mesh>();
    mesh->name = GetName();
    for (const HandleSegment& segment : segments) {
        boneLength = segment.length;
        if (PreferenceSettingCom::Values().IsAiBone) {
            AddTube(*mesh, *shape, segment, thickness);
        } else {
            // With isCalculateLength the thickness acts as a ratio: 0.1 on a segment 0.4 long
            // gives 0.04.
            AddFacetedBone(*mesh, *shape, segment, isCalculateLength ? thickness * boneLength : thickness);
        }
    }
    // The mesh must be in place before the collider update, which reads it back through the
    // renderer.
    render->mesh = mesh;
    UpdateCollider();
}

Shared<Mesh> FKBone::curMesh() const { return render ? Shared<Mesh>(render->mesh) : nullptr; }

void FKBone::UpdateCollider() {
    if (!curMesh()) return;
    const Bounds bounds = curMesh()->LocalBounds();
    Vec3 size = bounds.Size();
    for (const BoxRule& rule : kBoxRules) {
        if (!fk->isHuman || !IsBetween(humanType, rule.first, rule.last)) continue;
        // The lower limit is applied last and wins over the upper one. Shrinking follows both, so
        // a toe box 0.04 m wide is first raised to 0.1 and ends at 0.07.
        size = Max(Min(size, rule.most * boneScale), rule.least * boneScale) * rule.shrink;
    }
    box = GetObject().GetOrAddComponent<BoxCollider>();
    box->SetCenter(bounds.Center());
    box->SetSize(size);
}

void FKBone::UpdateScale() {
    render->materials = {mat};
    // The capture holds the material itself, so the tween can go on writing to it without this
    // handle.
    const auto setScale = [material = mat](float scale) { material->SetFloat("_ScaleFactor", scale); };
    // A swell still running would otherwise go on writing its own scale over the restart from
    // zero.
    StopTweens(mat);
    setScale(0);
    TweenFloat(mat, 0, 1, setScale, {.seconds = kSwellSeconds});
}

// ---- Display

bool FKBone::IsPreferred() const {
    return isFinger ? PreferenceSettingCom::Values().fingerFK : PreferenceSettingCom::Values().allFK;
}

void FKBone::SetShow(bool isShow, bool isControlIK, bool isPhysicCall) {
    // Leaving here also keeps the chain's control as it was, even with isControlIK.
    if (!active) return;
    const CreationPreferences& preferences = PreferenceSettingCom::Values();
    const bool isDrawn =
        canShow && isShow && activeInDisplayer && IsPreferred() && (!isPhysicCall || preferences.fingerFK);
    // A handle that has not been built yet has nothing to draw.
    if (render) render->SetEnabled(isDrawn);
    if (box) box->SetEnabled(isDrawn);
    if (isControlIK && connectIK) {
        // The control follows isShow and the finger preference alone, not whether this handle ends
        // up drawn.
        connectIK->canShow = connectIK->canOpt = isShow && (!isPhysicCall || preferences.fingerIK);
    }
}

void FKBone::SetFKActive(bool isShow) {
    // Stored before the canShow test, so the state is remembered even for a handle that may not be
    // shown.
    active = isShow;
    if (!canShow) return;
    if (render) render->SetEnabled(isShow && activeInDisplayer && IsPreferred());
    if (box) box->SetEnabled(IsPickable(*this));
}

void FKBone::SetCanOpt(bool can) {
    canOpt = can;
    if (box) box->SetEnabled(IsPickable(*this));
}

bool FKBone::isVisible() const {
    // The mesh test comes first because it is also empty when there is no renderer, which guards
    // the access after it.
    if (!curMesh() || !render->IsRunning()) return false;
    return std::ranges::any_of(SceneObject::FindAll<Camera>(), [&](const Ref<Camera>& camera) {
        // A camera counts only if it renders this object's layer and the bounds lie in its view.
        return camera->IsRunning() && (camera->cullingMask & MaskOf(GetObject().Layer())) != 0 &&
               camera->Sees(render->WorldBounds());
    });
}

// ---- The bone

void FKBone::ResetPos() { GetTransform().SetLocalPosition(originPos); }

// Uses the stored quaternion; the Euler copy in originAngle plays no part.
void FKBone::ResetAngle() { GetTransform().SetLocalRotation(originQua); }

void FKBone::ResetScale() { GetTransform().SetLocalScale(originScale); }

void FKBone::ResetInitPose() {
    ResetPos();
    ResetAngle();
}

// Stores the answer and returns it in one step. Before fk is set the answer is false.
bool FKBone::CheckHumanBone() { return isHumanBone = fk && fk->IsBone(GetTransform()); }

}  // namespace KuvoLab
