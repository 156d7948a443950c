#include "actor/asset/kuvo_actor.h"
#include "actor/poses/standard_skeleton.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/control_groups.h"
#include "animation/keys/anim_com.h"
#include "common/utils/rig_maintenance.h"
#include "messages/equality.h"
#include "platform/base/scoped.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/actors/archive_actor.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {
namespace {

using Bones = std::vector<HumanBone>;

/// The bones that stand or fall with one control of the mask.
struct MaskGroup {
    IKtype control;
    Bones bones;
};

Bones HandWithFingers(HumanBone hand, HumanBone firstJoint) {
    constexpr int kJointCount = 15;
    Bones bones{hand};
    for (int i = 0; i < kJointCount; ++i) bones.push_back(kHumanBones[static_cast<int>(firstJoint) + i]);
    return bones;
}

const std::vector<MaskGroup>& CentreGroups() {
    using enum HumanBone;
    static const std::vector<MaskGroup> groups{
        {IKtype::Body, {Hips}}, {IKtype::Spine, {Spine, Chest, UpperChest}}, {IKtype::Head, {Neck, Head}}};
    return groups;
}

const std::vector<MaskGroup>& LimbGroups() {
    using enum HumanBone;
    static const std::vector<MaskGroup> groups{
        {IKtype::LeftFoot, {LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes}},
        {IKtype::RightFoot, {RightUpperLeg, RightLowerLeg, RightFoot, RightToes}},
        {IKtype::LeftHand, HandWithFingers(LeftHand, LeftThumbProximal)},
        {IKtype::RightHand, HandWithFingers(RightHand, RightThumbProximal)},
        {IKtype::LeftArmBend, {LeftUpperArm, LeftLowerArm}},
        {IKtype::RightArmBend, {RightUpperArm, RightLowerArm}},
        {IKtype::LeftShoulder, {LeftShoulder, LeftUpperArm}},
        {IKtype::RightShoulder, {RightShoulder, RightUpperArm}},
    };
    return groups;
}

int PoseWeightOf(const IKComponent& rig, IKtype type) {
    const Ref<IKCtrl> control = rig.GetIK(type);
    return control ? control->poseWeight : 1;
}

Bones UnmaskedBones(const IKComponent& rig, const std::vector<MaskGroup>& groups) {
    Bones bones;
    for (const MaskGroup& group : groups) {
        if (!rig.IsMask(group.control)) bones.insert(bones.end(), group.bones.begin(), group.bones.end());
    }
    return bones;
}

bool Contains(const Bones& bones, HumanBone bone) { return std::ranges::find(bones, bone) != bones.end(); }

Bones AllUnmaskedBones(const IKComponent& rig) {
    Bones bones = rig.GetHumanBodyBonesBySpineMask();
    std::ranges::copy(rig.GetHumanBodyBonesByArmMask(), std::back_inserter(bones));
    return bones;
}

ActiveBones BonesToPose(const IKComponent& rig) {
    int allWeights = ~0;
    for (const IKtype type : IKComponent::maskList) allWeights &= PoseWeightOf(rig, type);
    if (allWeights == 1) return std::nullopt;

    std::vector<Ref<Transform>> active;
    for (const auto* groups : {&CentreGroups(), &LimbGroups()}) {
        for (const MaskGroup& group : *groups) {
            if (PoseWeightOf(rig, group.control) != 1) continue;
            for (const HumanBone which : group.bones) {
                const Ref<Transform> bone = rig.GetBone(which);
                if (bone && which != HumanBone::LeftToes && which != HumanBone::RightToes) active.push_back(bone);
            }
        }
    }
    return active;
}

PerBone<Quat> LocalRotations(const Animator& animator) {
    PerBone<Quat> rotations;
    for (const HumanBone which : kHumanBones) {
        if (const Ref<Transform> bone = animator.GetBone(which)) rotations[which] = bone->LocalRotation();
    }
    return rotations;
}

/// Gives each of the bones the reflection of its partner. The standard skeleton's x axes all run across the body,
/// which is why a mirror is made there and not on the actor's own bones.
void Mirror(StandardSkeleton& skeleton, const Bones& bones) {
    const PerBone<Quat> before = LocalRotations(skeleton.GetAnimator());
    for (const HumanBone which : bones) {
        const Ref<Transform> bone = skeleton.GetBone(which);
        if (!bone || !skeleton.GetBone(MirroredBone(which))) continue;
        const Quat partner = before[MirroredBone(which)];
        bone->SetLocalRotation({partner.x, -partner.y, -partner.z, partner.w});
    }
}

/// Writes the rotations of these bones alone, and leaves the hips where they are.
void TakeFromSkeleton(IKComponent& rig, const StandardSkeleton& skeleton, const Bones& bones) {
    const PerBone<Quat> before = LocalRotations(*rig.animator);
    Transform& hips = *rig.GetBone(HumanBone::Hips);
    const Vec3 hipsPosition = hips.LocalPosition();
    rig.SetHumanPose(skeleton.GetPose());
    for (const HumanBone which : kHumanBones) {
        const Ref<Transform> bone = rig.GetBone(which);
        if (bone && !Contains(bones, which)) bone->SetLocalRotation(before[which]);
    }
    hips.SetLocalPosition(hipsPosition);
}

/// Runs `change` on the pose and keeps what it did as one step that undo takes back, as a pose played from the library
/// is. A change that leaves the pose as it was makes no step.
void AsPoseStep(IKComponent& rig, const std::function<void()>& change) {
    const Ref<ArchiveActor> actor = rig.GetComponentInParent<ArchiveActor>(Inactive::Include);
    std::optional<pb::Frame> before;
    if (actor) before = rig.ArchivePose(pb::SaveKuvoPose::Pose);
    change();
    if (!actor) return;
    pb::Frame after = rig.ArchivePose(pb::SaveKuvoPose::Pose);
    if (MessagesEqual(*before, after)) return;
    World::Com<IKFKControlCom>()->AddPoseHistory({MakeShared<ObjTranInfo>(actor->GetTransform(), ObjType::Actor)},
                                                 {std::move(*before)}, {std::move(after)});
}

/// Takes the actor over from its animation, which also clears the mask of all that is animated.
void StopAnimationIk(const IKComponent& rig) {
    if (const Ref<Transform> actor = rig.GetTransform().Parent()) KuvoUtils::ResetAnimationIKFK(*actor);
}

}  // namespace

HumanPose IKComponent::GetHumanPose() const { return animator->GetPose(GetTransform()); }

void IKComponent::SetHumanPose(const HumanPose& hp) { animator->SetPose(hp, GetTransform()); }

pb::Frame IKComponent::ArchivePose(pb::SaveKuvoPose::OperTarget operType) {
    // The bindings below the bones are placed from the world once a frame, and what holds the figure may have moved
    // since: a scene save gives the root of augmented reality back its own size while it writes.
    ForEachControl(*this, [](IKCtrl& control) {
        if (control.bindBone) control.bindBone->Follow();
    });
    return KuvoActor::SavePose(*this, operType);
}

// ---- The mask

bool IKComponent::IsMask(IKtype it) const { return PoseWeightOf(*this, it) == 0; }

bool IKComponent::HasLimit() const {
    return std::ranges::any_of(maskList, [this](IKtype type) { return IsMask(type); });
}

Bones IKComponent::GetHumanBodyBonesBySpineMask() const { return UnmaskedBones(*this, CentreGroups()); }

Bones IKComponent::GetHumanBodyBonesByArmMask() const { return UnmaskedBones(*this, LimbGroups()); }

// ---- Stored poses

void IKComponent::PlayPose(const pb::Frame& frame, bool isMutiActor, bool forbidCamera, pb::PlayPose::PoseType poseType,
                           bool isSelfDiyPose, bool resetSims) {
    Log("PlayPose");
    LetGoForPose();
    clearIK();
    {
        // Also a pose that cannot be played leaves a rig that works.
        const ScopeExit restart([this] { ReinitIK(/*isDelay=*/true, /*isLeg=*/false); });
        kuvoActor->PlayPose(*this, frame, BonesToPose(*this), isMutiActor, forbidCamera, poseType, isSelfDiyPose);
    }
    NoteFeet();
    KuvoUtils::UpdateChannelBoxValue(*animator);
    if (resetSims) fk->RebuildSims();
}

void IKComponent::PlayPose(const pb::PoseLibItem& item, bool isMutiActor, bool forbidCamera,
                           pb::PlayPose::PoseType poseType, bool resetSims) {
    PlayPose(item.pose(), isMutiActor, forbidCamera, poseType, /*isSelfDiyPose=*/false, resetSims);
}

void IKComponent::PlayDiyPose(const pb::Frame& frame, pb::PlayPose::PoseType poseType) {
    StopAnimationIk(*this);
    PlayPose(frame, /*isMutiActor=*/false, /*forbidCamera=*/false, poseType, /*isSelfDiyPose=*/true,
             /*resetSims=*/true);
}

void IKComponent::LetGoForPose() {
    // The animation hands the rig back a moment after it last posed her, and would then hold the bones where the
    // pose has not yet pulled them: it gives the rig back first.
    if (const Ref<AnimCom> animation = GetAnimCom()) animation->GiveRigBackNow();
    if (isStart) OnEndInput(temp);
    EndFootDrive();
    OnFKUpdate();
    for (const Ref<IKCtrl>& control : hideCtrls) control->ccd->weight = 0;
}

// ---- Mirrors

void IKComponent::MirrorFullbody() {
    AsPoseStep(*this, [this] {
        StopAnimationIk(*this);
        StandardSkeleton& skeleton = GetStandardSkeleton();
        if (!skeleton.GetReference().IsFilled()) return;
        LetGoForPose();

        const Bones bones = AllUnmaskedBones(*this);
        skeleton.SetPose(GetHumanPose());
        Mirror(skeleton, bones);
        if (const Vec3 modelTurn = GetTransform().LocalEulerAngles(); modelTurn != kZero && !IsMask(IKtype::Body)) {
            Transform& hips = *skeleton.GetBone(HumanBone::Hips);
            hips.SetLocalEulerAngles(hips.LocalEulerAngles() - modelTurn);
        }
        TakeFromSkeleton(*this, skeleton, bones);
        AfterUpdatePose(false);
    });
}

void IKComponent::MirrorLeft2Right(bool isLeft) {
    AsPoseStep(*this, [this, isLeft] {
        StopAnimationIk(*this);
        LetGoForPose();

        Bones bones = GetHumanBodyBonesByArmMask();
        std::erase_if(bones, [isLeft](HumanBone bone) { return BoneName(bone).starts_with("Left") != isLeft; });
        StandardSkeleton& skeleton = GetStandardSkeleton();
        skeleton.SetPose(GetHumanPose());
        Mirror(skeleton, bones);
        TakeFromSkeleton(*this, skeleton, bones);
        AfterUpdatePose(false);
    });
}

}  // namespace KuvoLab
