#include "posing/capture/pose_view.h"

#include "platform/humanoid/animator.h"
#include "platform/ik/full_body_ik.h"
#include "platform/ik/head_effector.h"
#include "platform/ik/shoulder_rotator.h"
#include "platform/runtime/clock.h"
#include "posing/capture/graph_data_holder.h"

namespace KuvoLab {
namespace {

using PoseViewHelper::IsQuaternionInvalid;

constexpr int kSetUpDelayFrames = 3;
constexpr float kBodyStep = 0.2f, kFingerStep = 0.75f;
constexpr float kBodyPull = 0.5f, kTrackedHeadWeight = 0.8f;

struct LimbParts {
    HumanBone upper, lower, tip;
    EffectorId rootEffector, tipEffector;
    const char* goalName;
};

/// By `LimbId`, so the arms come first.
constexpr auto kLimbs = [] {
    using enum HumanBone;
    return std::array<LimbParts, kLimbCount>{{
        {LeftUpperArm, LeftLowerArm, LeftHand, EffectorId::LeftShoulder, EffectorId::LeftHand, "Left Elbow Goal"},
        {RightUpperArm, RightLowerArm, RightHand, EffectorId::RightShoulder, EffectorId::RightHand, "Right Elbow Goal"},
        {LeftUpperLeg, LeftLowerLeg, LeftFoot, EffectorId::LeftThigh, EffectorId::LeftFoot, "Left Knee Goal"},
        {RightUpperLeg, RightLowerLeg, RightFoot, EffectorId::RightThigh, EffectorId::RightFoot, "Right Knee Goal"},
    }};
}();
constexpr int kFirstLeg = 2;

void Pull(IkEffector& effector, Vec3 position, float weight) {
    effector.position = position;
    effector.positionWeight = weight;
}

}  // namespace

// The goals are rotations in the world, so the hands must be in place first.
void FingerPoseView::OnCreate() { RunIn(Phase::FollowBones, &FingerPoseView::Ease); }

void FingerPoseView::Ease() {
    for (const HumanBone bone : kHumanBones) {
        const Ref<Transform> finger = boneTransforms[bone];
        if (!finger || HumanBodyToBlaseHand(bone) == 0) continue;
        BoneValue& value = boneValues[bone];
        if (!IsQuaternionInvalid(value.RotationGoal) && !IsQuaternionInvalid(value.LastRotation)) {
            const Quat eased = Lerp(value.LastRotation, value.RotationGoal, kFingerStep);
            if (!IsQuaternionInvalid(eased)) finger->SetRotation(eased);
        }
        value.LastRotation = finger->Rotation();
    }
}

// ---- Setting up

void PoseView::Init() {
    ani = GetComponent<Animator>();
    if (!ani || !ani->IsHuman()) throw Error("{} is no humanoid, so capture cannot drive it", GetName());
    graphDataHolder = GetComponent<GraphDataHolder>();
    isStop = false;
    blinker_.emplace(Clock::DeltaTime());
    for (const HumanBone bone : kHumanBones) {
        if (const Ref<Transform> found = _boneTransforms[bone] = ani->GetBone(bone)) {
            _handFingerValues[bone] = {found->LocalPosition(), found->Position(), found->Rotation()};
        }
    }
    StartRoutine(SetUpLater());
}

Routine PoseView::SetUpLater() {
    for (int frame = 0; frame < kSetUpDelayFrames; ++frame) co_await NextFrame();
    _fingerPoseView = GetObject().AddComponent<FingerPoseView>();
    _fingerPoseView->boneTransforms = _boneTransforms;
    _fingerPoseView->boneValues = _handFingerValues;
    SetUpSolver();
    SetUpHead();
    Subscribe();
    body_.emplace(PresentJoints());
}

BodyTargets PoseView::PresentJoints() const {
    const auto joints = [this](int limb) {
        const auto at = [this](HumanBone bone) { return _boneTransforms[bone]->Position(); };
        return BodyTargets::Limb{at(kLimbs[limb].upper), at(kLimbs[limb].lower), at(kLimbs[limb].tip)};
    };
    return {_boneTransforms[HumanBone::Hips]->Position(), {joints(0), joints(1)}, {joints(2), joints(3)}};
}

void PoseView::SetUpSolver() {
    ik_ = GetObject().AddComponent<FullBodyIk>();
    rotator = GetObject().AddComponent<ShoulderRotator>();
    ik_->SetReferences(BipedReferences::Detect(GetTransform()));
    for (int limb = 0; limb < kLimbCount; ++limb) {
        chainTargets_[limb] = SceneObject::Create(kLimbs[limb].goalName, GetTransform());
        ik_->chains[limb].mapping.maintainRotationWeight = 0;
    }
}

void PoseView::SetUpHead() {
    const BipedReferences& bones = ik_->References();
    const Ref<SceneObject> goal = SceneObject::Create(GetName() + " Head Effector");
    goal->GetTransform().SetWorldPose(bones.head->WorldPose());
    _nextHeaderRotation = bones.head->Rotation();
    _headEffector = goal->AddComponent<HeadEffector>();
    _headEffector->ik = ik_;
    // Until a face is tracked the head goes with the neck: held to its rest, it would stare at the camera out of a
    // body seen from the side or from behind.
    _headEffector->bodyWeight = _headEffector->thighWeight = _headEffector->positionWeight = 0;
    _headEffector->rotationWeight = _headEffector->bendWeight = 0;
    for (size_t i = 0; i < std::min<size_t>(2, bones.spine.size()); ++i) {
        _headEffector->bendBones.push_back({bones.spine[i], 0.5f});
    }

    _faceProxyWrapper = FaceProxyWrapper(GetObject());
    _vrmLookAtHead = GetComponent<AvatarLookAt>();
    if (!_vrmLookAtHead) return;
    _vrmLookAtHead->SetEnabled(true);
    _vrmLookAtHead->target = lookAtTraget ? &lookAtTraget->GetTransform() : nullptr;
    _vrmLookAtHead->updatesItself = false;
    _headEffector->afterFk.Add({_vrmLookAtHead.Get(), &AvatarLookAt::Look});
}

void PoseView::Subscribe() {
    const auto listen = [this](LatestValueStream<TrackingPacket>& stream, auto receive) {
        stream.Subscribe(*this, [this, receive](const TrackingPacket& packet) {
            if (packet && !isStop) receive(packet);
        });
    };
    LandmarkStreams& streams = *graphDataHolder->streams;
    listen(streams.leftHandPacket, [this](const TrackingPacket& packet) { UpdateHand(packet, /*isLeft=*/true); });
    listen(streams.rightHandPacket, [this](const TrackingPacket& packet) { UpdateHand(packet, /*isLeft=*/false); });
    listen(streams.worldPosePacket, [this](const TrackingPacket& packet) { _posePacket = packet; });
    listen(streams.facePacket, [this](const TrackingPacket& packet) { UpdateFacePointPositions(packet); });
}

// ---- Following

void PoseView::UpdateHand(const TrackingPacket& packet, bool isLeft) {
    const int side = isLeft ? 0 : 1;
    handRotations_[side] = Inverse(_boneTransforms[kLimbs[side].lower]->Rotation()) *
                           _fingerPoseView->UpdateHandPointPositions(packet, isLeft);
}

void PoseView::UpdateFacePointPositions(const TrackingPacket& packet) {
    _nextHeaderRotation = SolveHead(packet);
    _headEffector->bendWeight = 1;
    _headEffector->positionWeight = _headEffector->rotationWeight = kTrackedHeadWeight;
    _faceProxyWrapper.WriteData(FaceProxyWrapper::Preset::A, MouthOpening(packet));
}

void PoseView::Update() {
    if (isStop) return;
    if (body_) {
        if (_posePacket) {
            const BodyTargets now = PresentJoints();
            body_->Track(_posePacket, now.legs[1].upper - now.legs[0].upper);
        }
        SetIKPositions();
        if (const std::optional<float> closed = blinker_->Step(Clock::DeltaTime())) {
            _faceProxyWrapper.WriteData(FaceProxyWrapper::Preset::Blink, *closed);
        }
        if (_vrmLookAtHead) _vrmLookAtHead->Look();
    }
    if (ani) hp = ani->GetPose();
}

void PoseView::SetIKPositions() {
    const BodyTargets& next = body_->Targets();
    Pull(ik_->Effector(EffectorId::Body), IKPositon(HumanBone::Hips, next.root), kBodyPull);
    for (const int side : {0, 1}) {
        AimLimb(side, next.arms[side]);
        AimLimb(kFirstLeg + side, next.legs[side]);
        if (!handRotations_[side]) continue;
        IkEffector& hand = ik_->Effector(kLimbs[side].tipEffector);
        hand.rotation = _boneTransforms[kLimbs[side].lower]->Rotation() * *handRotations_[side];
        hand.rotationWeight = 1;
    }
    // Only the head's turn is tracked. A goal left behind would pull the body back to where it began.
    _headEffector->GetTransform().SetWorldPose(
        {_boneTransforms[HumanBone::Head]->Position(), IKRotation(HumanBone::Head, _nextHeaderRotation)});
}

void PoseView::AimLimb(int limb, const BodyTargets::Limb& goal) {
    const LimbParts& parts = kLimbs[limb];
    Pull(ik_->Effector(parts.rootEffector), IKPositon(parts.upper, goal.upper), 1);
    // The collar bones follow the hands and the hips follow the body, so the limb's root seldom ends where it was
    // sent. The limb is aimed from where its root is, so that it keeps the tracked bends instead of making up the
    // difference at the elbow or the knee.
    const Vec3 shift = _boneTransforms[parts.upper]->Position() - goal.upper;
    Pull(ik_->Effector(parts.tipEffector), IKPositon(parts.tip, goal.tip + shift), 1);
    Transform& bendGoal = chainTargets_[limb]->GetTransform();
    bendGoal.SetPosition(IKPositon(parts.lower, goal.lower + shift));
    ik_->chains[limb].bend.bendGoal = bendGoal;
    ik_->chains[limb].bend.weight = 1;
}

Vec3 PoseView::IKPositon(HumanBone bone, Vec3 goal) const {
    return Lerp(_boneTransforms[bone]->Position(), goal, kBodyStep);
}

Quat PoseView::IKRotation(HumanBone bone, Quat goal) const {
    return Lerp(_boneTransforms[bone]->Rotation(), goal, kBodyStep);
}

void PoseView::OnStop() {
    if (std::exchange(isStop, true)) return;
    StopRoutines();
    if (graphDataHolder) graphDataHolder->DestroyNow();
    if (_headEffector) _headEffector->GetObject().DestroyNow();
    if (ik_) ik_->DestroyNow();
    for (const Ref<SceneObject>& goal : chainTargets_) {
        if (goal) goal->Destroy();
    }
    if (_fingerPoseView) _fingerPoseView->Destroy();
    if (rotator) rotator->Destroy();
    if (ani && hp) ani->SetPose(*hp);
    Destroy();
}

}  // namespace KuvoLab
