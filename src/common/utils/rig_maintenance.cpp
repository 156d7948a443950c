/*
 * Walks an actor's bones, controls and finger nodes to bring typed angles, IK weights, skin
 * binding and cloth into line with its pose. The channel box functions share the walkers and
 * differ in the joints visited and the action passed in. The hand-over from animation to IK spans
 * two frames: ResetAnimationIKFK switches the animation's solver on and loads the controls, and
 * FinishHandOver later solves once, switches it off and restarts the rig.
 */
#include "common/utils/rig_maintenance.h"

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/utils/euler_angles.h"
#include "common/vocabulary/bone_path.h"
#include "core/world/world.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/full_body_ik.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3::KuvoUtils {
namespace {

// Humanoid bones that the model lacks are skipped, so actions always get a real transform.
void ForEachHumanBone(const Animator& animator, void (*action)(Transform&)) {
    for (const HumanBone which : kHumanBones) {
        if (const Ref<Transform> bone = animator.GetBone(which)) action(*bone);
    }
}

bool IsFingerOrToe(BonePath path) {
    // Relies on the order of the enumerators: a value inserted between these two counts as a
    // finger or toe.
    return path >= BonePath::LeftHandIndex1 && path <= BonePath::RightFootExtraFinger4;
}

/// Visits all of an actor that has typed angles in the channel box.
void ForEachJoint(const Animator& animator, void (*action)(Transform&)) {
    ForEachHumanBone(animator, action);
    for (const Ref<AnimIkCtrl>& control : animator.GetComponentsInChildren<AnimIkCtrl>())
        action(control->GetTransform());
    for (const Ref<IKCtrl>& control : animator.GetComponentsInChildren<IKCtrl>()) action(control->GetTransform());
    // Without a rig the walk ends after the bones and controls.
    const Ref<IKComponent> rig = animator.GetComponentInChildren<IKComponent>();
    if (!rig) return;
    for (const auto& [path, node] : rig->fkNodes) {
        if (node && IsFingerOrToe(path)) action(*node);
    }
}

void SetSolving(FullBodyIk& solver, bool isOn) {
    solver.weight = isOn ? 1 : 0;
    solver.SetEnabled(isOn);
}

/// Waits for the animation's solver to pose the bones once, and then lets the rig take over from there.
Routine FinishHandOver(Ref<Transform> actor, Ref<FullBodyIk> solver, std::function<void()> callback) {
    // The parameters are held by value because they must outlast the caller across this wait.
    // Actor and solver are tested after it, not before.
    co_await NextFrame();
    if (solver) {
        solver->Solve();  // It has had no turn yet if the hand-over began late in a frame.
        SetSolving(*solver, false);
    }
    if (const Ref<IKComponent> rig = actor ? actor->GetComponentInChildren<IKComponent>() : nullptr) {
        // Must follow the solving above, since the typed angles are taken from the rotations that
        // it leaves behind.
        if (rig->animator) ResetChannelBoxValue(*rig->animator);
        rig->ReinitIKAnimation(/*isDelay=*/true, /*isLeg=*/false);
    }
    // Runs even if the solver or the rig is gone, so a caller waiting for it is not left hanging.
    if (callback) callback();
}

}  // namespace

void FollowRotation(Transform& joint) {
    // Starts from the angles typed so far: with 350 typed and the joint now at 10 about the same
    // axis, the result is 370, not 10.
    SetInpectorEulersByCtrl(joint, CalculateEuler(GetInpectorEulers(joint), joint.LocalRotation()));
}

void SyncChannelBoxValue(const Animator& animator) { ForEachHumanBone(animator, SyncInpectorEulers); }
void ResetChannelBoxValue(const Animator& animator) { ForEachJoint(animator, ResetInpectorEulers); }
void UpdateChannelBoxValue(const Animator& animator) { ForEachJoint(animator, FollowRotation); }

void ResetAnimationIKFK(Transform& actor, std::function<void()> callback) {
    const Ref<AnimCom> animation = actor.GetComponent<AnimCom>();
    if (!animation || !animation->animateik) {
        if (callback) callback();
        return;
    }
    SetSolving(*animation->animateik, true);
    for (const Ref<AnimIkCtrl>& control : actor.GetComponentsInChildren<AnimIkCtrl>()) {
        // Both sides get full weight before the blend weight is read from the handle and the
        // control is loaded.
        control->weight = 1;
        if (const Ref<IKCtrl> handle = control->linkIK) {
            handle->poseWeight = 1;
            control->SetIKWeight(handle->blendWeight());
        }
        control->Load();
    }
    // Everything in the routine happens after its wait, so the touch of each control below has
    // ended before the bones are solved.
    World::Get().StartRoutine(FinishHandOver(actor, animation->animateik, std::move(callback)));
    for (const Ref<IKCtrl>& control : actor.GetComponentsInChildren<IKCtrl>()) control->OnTouchEnd();
}

bool ForceToTPose(const Animator& animator, bool resetHipsPosition) {
    if (!animator.IsHuman()) return false;
    const Avatar& avatar = *animator.GetAvatar();
    for (const HumanBone which : kHumanBones) {
        const Ref<Transform> bone = animator.GetBone(which);
        if (!bone) continue;
        // The skip above has to come first: value() counts on the avatar having a node for the
        // bone.
        const Placement& rest = At(avatar.Skeleton(), avatar.NodeOf(which).value()).local;
        bone->SetLocalRotation(rest.rotation);
        if (resetHipsPosition && which == HumanBone::Hips) bone->SetLocalPosition(rest.position);
    }
    return true;
}

void RebuildBindposes(SkinnedMeshRenderer& renderer) {
    // Works on a copy because the mesh is shared, and other renderers that use it must keep their
    // binding.
    const Shared<Mesh> mesh = MakeShared<Mesh>(*renderer.mesh);
    mesh->bindPoses.clear();
    for (const Ref<Transform>& bone : renderer.bones) {
        // Leads from mesh space through the world into bone space. With the renderer at x = 2 and
        // the bone at x = 5, both unturned and unscaled, a vertex at 3 lands on 0. A missing bone
        // still gets an entry, so that bind poses and bones keep the same indices.
        mesh->bindPoses.push_back(bone ? bone->WorldToLocal() * renderer.GetTransform().LocalToWorld() : Mat4{});
    }
    renderer.mesh = mesh;
}

std::vector<Ref<BoneCloth>> GetClothComponents(const Transform& root) {
    return root.GetComponentsInChildren<BoneCloth>();
}

Ref<BoneCloth> RebuildCloth(BoneCloth& cloth) {
    const Ref<BoneCloth> fresh = cloth.GetObject().AddComponent<BoneCloth>();
    // The old component is read here and for its switch below, so it can be destroyed only
    // afterwards. From then on the caller's reference to it is dead, and the returned one takes
    // its place.
    Fields::Load(Fields::Save(cloth), *fresh);
    fresh->SetEnabled(cloth.IsEnabled());
    cloth.DestroyNow();
    return fresh;
}

}  // namespace Kuvo3::KuvoUtils
