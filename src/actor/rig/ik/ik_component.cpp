#include "actor/rig/ik/ik_component.h"

#include "actor/asset/kuvo_actor.h"
#include "actor/binding/bones_tools.h"
#include "actor/poses/standard_skeleton.h"
#include "actor/rig/fk/fk_componet.h"
#include "common/utils/rig_maintenance.h"
#include "core/not_built.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"

namespace KuvoLab {
namespace {

struct SharedByAllRigs {
    Ref<StandardSkeleton> skeleton;
};

}  // namespace

void IKComponent::InitFK(const std::string& id) {
    kuvoActor = GetComponent<KuvoActor>();
    animator = GetComponentInChildren<Animator>(Inactive::Include);
    if (!animator || !animator->IsHuman()) throw Error("The model of \"{}\" is no humanoid", id);
    fk = GetObject().AddComponent<FKComponet>();
    fk->fkNodes = fkNodes = BonesTools::BoneBinding(GetTransform());
    fk->tposeHipsWorldPosition = GetTransform().InverseTransformPoint(GetBone(HumanBone::Hips)->Position());
    fk->Init(*this, id);
    NotBuilt("IKComponent::InitFK");
}

void IKComponent::InitIK(const std::string&) { NotBuilt("IKComponent::InitIK"); }

void IKComponent::ReinitIKAnimation(bool, bool) { NotBuilt("IKComponent::ReinitIKAnimation"); }

pb::Frame IKComponent::ArchivePose(pb::SaveKuvoPose::OperTarget operType) {
    return KuvoActor::SavePose(*this, operType);
}

void IKComponent::PlayPose(const pb::Frame& frame, bool isMutiActor, bool forbidCamera, pb::PlayPose::PoseType poseType,
                           bool isSelfDiyPose, bool /*resetSims*/) {
    kuvoActor->PlayPose(*this, frame, std::nullopt, isMutiActor, forbidCamera, poseType, isSelfDiyPose);
    NotBuilt("IKComponent::PlayPose");
}

void IKComponent::PlayPose(const pb::PoseLibItem& item, bool isMutiActor, bool forbidCamera,
                           pb::PlayPose::PoseType poseType, bool resetSims) {
    PlayPose(item.pose(), isMutiActor, forbidCamera, poseType, /*isSelfDiyPose=*/false, resetSims);
}

void IKComponent::PlayDiyPose(const pb::Frame& frame, pb::PlayPose::PoseType poseType) {
    KuvoUtils::ResetAnimationIKFK(*GetTransform().Parent());
    PlayPose(frame, /*isMutiActor=*/false, /*forbidCamera=*/false, poseType, /*isSelfDiyPose=*/true,
             /*resetSims=*/true);
}

Ref<Transform> IKComponent::GetBone(HumanBone bone) const { return animator->GetBone(bone); }
HumanPose IKComponent::GetHumanPose() const { return animator->GetPose(GetTransform()); }
void IKComponent::SetHumanPose(const HumanPose& hp) { animator->SetPose(hp, GetTransform()); }

StandardSkeleton& IKComponent::GetStandardSkeleton() const {
    Ref<StandardSkeleton>& skeleton = EngineLocal<SharedByAllRigs>().skeleton;
    if (!skeleton) {
        skeleton = Resources::Instantiate("ik/STD_SKL")->GetComponent<StandardSkeleton>();
        skeleton->SetPose(GetHumanPose());
    }
    return *skeleton;
}

void IKComponent::ShowOrHideAllIK(bool) { NotBuilt("IKComponent::ShowOrHideAllIK"); }
void IKComponent::UpdateMeshCollider(bool) { NotBuilt("IKComponent::UpdateMeshCollider"); }

Ref<Transform> IKComponent::GetBindingNode(BonePath path) const {
    const auto bone = fkNodes.find(path);
    return bone == fkNodes.end() ? nullptr : bone->second;
}

Ref<IKCtrl> IKComponent::GetIK(IKtype) const {
    NotBuilt("IKComponent::GetIK");
    return {};
}

void IKComponent::OnCreate() {}
void IKComponent::OnStart() { parentTran = GetTransform().Parent(); }
void IKComponent::OnDestroy() {}

void IKComponent::SetIsAnimPlaying(bool isPlaying) { playEvt.Raise(animPlaying_ = isPlaying); }

void IKComponent::RegisteaarPlayingEvt(const Listener<bool>& act) {
    playEvt.Remove(act);
    playEvt.Add(act);
}

void IKComponent::EndCst() { NotBuilt("IKComponent::EndCst"); }

}  // namespace KuvoLab
