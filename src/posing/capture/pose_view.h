#pragma once

#include "platform/humanoid/human_pose.h"
#include "posing/capture/capture_avatar.h"
#include "posing/capture/pose_solvers.h"

namespace platform {
class Animator;
class FullBodyIk;
class HeadEffector;
class ShoulderRotator;
}  // namespace platform

namespace KuvoLab {

class GraphDataHolder;

/// Eases an avatar's fingers towards the tracked ones, three quarters of the way in each frame.
class FingerPoseView final : public Component {
public:
    PerBone<Ref<Transform>> boneTransforms;
    PerBone<BoneValue> boneValues;

    /// Takes new goals for one of the avatar's hands, and returns the rotation of that hand.
    Quat UpdateHandPointPositions(const TrackingPacket& packet, bool isLeft) {
        return SolveHand(packet, isLeft, boneValues);
    }

private:
    void OnCreate() override;
    void Ease();
};

/// Makes the humanoid that it sits on follow the results in the `GraphDataHolder` beside it, with a full-body solver of
/// its own. Landmarks count as positions in the world, so the avatar's hips are drawn to the origin.
class PoseView final : public Component {
public:
    Ref<SceneObject> lookAtTraget;  ///< What the eyes follow. Set it before `Init`.

    /// Takes the bones as they stand for their rest pose. Following begins three frames later.
    void Init();
    /// Leaves the avatar in its last pose, and removes this component with all that it has added, and the holder.
    void OnStop();

private:
    void Update() override;

    Routine SetUpLater();
    void SetUpSolver();
    void SetUpHead();
    void Subscribe();
    BodyTargets PresentJoints() const;

    void UpdateHand(const TrackingPacket& packet, bool isLeft);
    void UpdateFacePointPositions(const TrackingPacket& packet);
    void SetIKPositions();
    void AimLimb(int limb, const BodyTargets::Limb& goal);

    /// A step from where the bone is towards the goal, which steadies the tracker's jitter.
    Vec3 IKPositon(HumanBone bone, Vec3 goal) const;
    Quat IKRotation(HumanBone bone, Quat goal) const;

    Ref<GraphDataHolder> graphDataHolder;
    Ref<Animator> ani;
    std::optional<HumanPose> hp;  // As of the last frame.
    PerBone<Ref<Transform>> _boneTransforms;
    PerBone<BoneValue> _handFingerValues;
    bool isStop = false;

    Ref<FingerPoseView> _fingerPoseView;
    Ref<FullBodyIk> ik_;
    Ref<ShoulderRotator> rotator;
    std::array<Ref<SceneObject>, 4> chainTargets_;  // The bend goals, by `LimbId`.
    Ref<HeadEffector> _headEffector;
    Ref<AvatarLookAt> _vrmLookAtHead;
    FaceProxyWrapper _faceProxyWrapper;

    std::optional<BodySolver> body_;  // Once the set-up is complete.
    std::optional<Blinker> blinker_;
    TrackingPacket _posePacket;
    Quat _nextHeaderRotation;
    std::array<std::optional<Quat>, 2> handRotations_;  // Against the forearms, once a hand has been seen.
};

}  // namespace KuvoLab
