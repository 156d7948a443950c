#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "common/vocabulary/bone_path.h"
#include "common/vocabulary/ik_type.h"
#include "core/events/event_key.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"
#include "platform/humanoid/human_pose.h"
#include "platform/ik/biped_references.h"
#include "platform/math/color.h"

namespace platform {
class Animator;
class BipedIk;
class FullBodyIk;
class LegIk;
class MeshCollider;
}  // namespace platform

namespace Kuvo3 {
class AnimCom;
class KuvoActor;
class ModelSublineCom;
class StandardSkeleton;
}  // namespace Kuvo3

namespace KuvoLab {

class FKBone;
class FKComponet;
class IKCtrl;
class MorphComponent;

/// The rig of an actor, on its model: its solvers, the controls that drive them, and what changes a whole pose.
///
/// The pose lives in the bones. The solvers have weight only during a drag and for a moment after a pose change, so
/// anybody may turn a bone at any other time, and the controls follow. Whatever a model lacks is passed over.
class IKComponent final : public Component {
public:
    // The events that the rig hears while it is bound.
    static constexpr EventKey<std::string, float, bool> CHANGE_FOOTGERS{"CHANGE_FOOTGERS"};  ///< `OnChangeFinger`
    static constexpr EventKey<> MIRROR_FULLBODY{"MIRROR_FULLBODY"};
    static constexpr EventKey<bool> MIRROR_LEFT2RIGHT{"MIRROR_LEFT2RIGHT"};
    static constexpr EventKey<bool> FULL_BODY{"FULL_BODY"};
    static constexpr EventKey<std::string, bool> IKBLEND{"IKBLEND"};

    /// The controls whose `poseWeight` decides which parts of the body a pose or a mirror moves.
    static constexpr IKtype maskList[] = {IKtype::LeftFoot,     IKtype::RightFoot,     IKtype::LeftHand,
                                          IKtype::RightHand,    IKtype::LeftArmBend,   IKtype::RightArmBend,
                                          IKtype::LeftShoulder, IKtype::RightShoulder, IKtype::Spine,
                                          IKtype::Head,         IKtype::Body};

    Ref<Animator> animator;
    Ref<KuvoActor> kuvoActor;
    Ref<FKComponet> fk;
    Ref<MorphComponent> mpr;
    std::map<BonePath, Ref<Transform>> fkNodes;  ///< An empty entry counts as absent.
    BipedReferences bipedReferences;

    Ref<BipedIk> ik;  ///< Only its pelvis constraint ever has weight.
    Ref<FullBodyIk> fik;
    Ref<LegIk> llegik, rightik;  ///< The heel solvers.
    Ref<LegIk> ltoeik, rtoeik;   ///< The toe solvers.

    OrderedMap<IKtype, Ref<IKCtrl>> ikDict;  ///< In the order of creation, which starts with `Body`.
    std::vector<Ref<IKCtrl>> hideCtrls;      ///< Those of the fingers, the toes and the spine.
    Ref<Transform> ik_root, thighParent;
    /// The pins: where each limb is held while the body moves. They are active while it counts as pinned.
    Ref<SceneObject> leftfoot, rightfoot, leftHand, rightHand;
    std::vector<Ref<MeshCollider>> coliders;

    bool isMMD = false;       ///< Set before `InitFK`.
    bool isVRLook = false;    ///< The head follows the device's camera in augmented reality.
    bool isFullbody = true;   ///< Without it, hands that IK holds stay put while a spine bone is turned.
    bool isSelect = false;    ///< It is bound.
    bool isStart = false;     ///< An edit that `OnTransform` began is running.
    bool isFKUpdate = false;  ///< Bones are moved directly, and the controls follow.
    bool isMulti = false;     ///< The controls of `temp_iks` are dragged together.
    bool isShowSkin = true;
    pb::SublineOptMode transformType = pb::Move;
    std::vector<Ref<Transform>> temp_iks;

    // How the overlay draws the controls.
    Color32 circleColor{216, 216, 216, 90};
    Color32 ringColor{80, 80, 80, 255};
    float ikSize = 0.04f;
    float hanIkSize = 0.016f;

    // ---- Building and looking up

    /// Build the bone handles, and then the solvers and their controls.
    void InitFK(const std::string& id);
    void InitIK(const std::string& id);

    // Each is empty, or `None`, when the actor has no such thing.
    Ref<IKCtrl> GetIK(IKtype type) const;
    Ref<Transform> GetBindingNode(BonePath path) const;
    BonePath GetBindingNode(Ref<Transform> bone) const;
    Ref<Transform> GetBone(HumanBone bone) const;
    Ref<AnimCom> GetAnimCom() const;

    /// The length of the right thigh, or 1.
    float GetFkScaleParam() const;
    /// The one that all actors share.
    StandardSkeleton& GetStandardSkeleton() const;

    // ---- Edits

    /// While it is bound, the rig hears the gizmo and its five events.
    void BindEvent();
    void UnBindEvent();

    /// Begins an edit of a bone or a control without the gizmo, or goes on with it, until `OnEndInput`. Call this
    /// before writing the transform. An edit of something else that is still running is completed first, and that of
    /// a control ends by itself when 200 ms pass without another call.
    void OnTransform(Ref<Transform> t, pb::ChannelAxis axis);
    // The start, a step and the end of a drag of the gizmo.
    void OnPreStart(Ref<Transform> t);
    void OnInput(Ref<Transform> t, Vec3 offset = {});
    void OnEndInput(Ref<Transform> t);

    void OnFKUpdate();
    void OnIKUpdate() { isFKUpdate = false; }
    void Clean() { isFKUpdate = false; }
    /// Switches the pelvis constraint off, and gives the bone.
    Ref<Transform> SetFKMode(BonePath path);

    /// Takes hold of the controls `iks` together, and lets go of whatever would fight the bones `fks`.
    void UpdateIKFK(std::vector<Ref<Transform>> iks, const std::vector<Ref<Transform>>& fks);
    void RemoveTempIKFK(IKCtrl& ikc);
    /// Forgets the multiple selection and rebuilds the colliders.
    void ClearAll();

    /// Has the solver parts that depend on a bone take over its new pose.
    void UpdateFK(const FKBone& bone);
    /// Puts every control on its bone.
    void ResetIK();
    /// The same, for the binding objects too if asked, and tells the host.
    void SyncAllIK(bool isBindBone);
    /// Makes the present pose the solvers' starting point.
    void Store();
    void UpdateBindPose();
    void SetFolow(bool isOpen);

    // ---- Pins. Only hands and feet have one.

    bool IsPin(IKtype t) const;
    void Pin(IKtype t, bool b);
    /// Moves the pins to their controls, and the effectors with them.
    void SyncFootPos();
    /// Moves the effectors to their pins, which go wherever the model goes.
    void SyncFootPosByMoveRoot();

    // ---- Display and picking

    void ShowOrHideAllIK(bool isShow);
    /// Lets the controls of `hideCtrls` be drawn, or not.
    void SwitchBodyIK(bool isShow);
    void SetSkinActive(bool isShow);
    /// Gives each skinned mesh a collider in the shape of its present pose.
    void UpdateMeshCollider(bool isFirst = false);
    void SwitchColider(bool isOpen);

    // ---- Poses

    /// Relative to the model.
    HumanPose GetHumanPose() const;
    void SetHumanPose(const HumanPose& hp);
    /// The actor's current pose.
    pb::Frame ArchivePose(pb::SaveKuvoPose::OperTarget operType);

    /// Poses the parts that are not masked; see `KuvoActor::PlayPose`. `resetSims` also restarts the cloth.
    void PlayPose(const pb::Frame& frame, bool isMutiActor, bool forbidCamera, pb::PlayPose::PoseType poseType,
                  bool isSelfDiyPose, bool resetSims);
    void PlayPose(const pb::PoseLibItem& item, bool isMutiActor, bool forbidCamera, pb::PlayPose::PoseType poseType,
                  bool resetSims);
    /// Plays a pose that the user has made.
    void PlayDiyPose(const pb::Frame& frame, pb::PlayPose::PoseType poseType);

    bool IsMask(IKtype it) const;
    /// Whether any part is masked.
    bool HasLimit() const;

    /// Masked parts keep their rotations, and the hips their position.
    void MirrorFullbody();
    /// Copies the right side onto the left if `isLeft`, and otherwise the left onto the right.
    void MirrorLeft2Right(bool isLeft);
    /// The bones of the centre line, and those of the limbs, that are not masked.
    std::vector<HumanBone> GetHumanBodyBonesBySpineMask() const;
    std::vector<HumanBone> GetHumanBodyBonesByArmMask() const;

    // ---- Foot sliders

    /// Moves a slider of one foot, from 0 to 100: "开合度" spreads the toes, "握合度" curls them, "旋转" turns the
    /// foot, and "脚尖", "脚背" and "脚后跟" lift its tip, its instep and its heel. The slider keeps hold of the foot
    /// until a frame ends with no pointer down.
    void OnChangeFinger(const std::string& name, float value, bool isRight);
    void SetDictValue(const std::string& name, bool isRight, float value);
    /// The slider's neutral value until it has been moved.
    float GetDictValue(const std::string& name, bool isRight) const;
    /// The local angles in whole degrees, as a person would read them.
    static Vec3 OutputInpectorEulers(const Transform& target);

    // ---- After something other than the solvers has moved the bones

    /// Switches the solvers off and lets go of all targets.
    void clearIK();
    /// Starts the solvers afresh from the present pose, holding hands and feet at their controls. With `isDelay` they
    /// let go 50 ms later. `isLeg` first returns the feet to where they were last dragged.
    void ReinitIK(bool isDelay, bool isLeg);
    /// The same for a pose that an animation has left. Nothing is held, whatever the arguments: `poslib`, where the
    /// animation pinned the feet, is taken for the callers' sake, since the pose is read from the bones themselves.
    void ReinitIKAnimation(bool isDelay, bool isLeg, std::span<const Vec3> poslib = {});
    /// The same for a pose that was written into the bones. `isPose` leaves the full-body solver its weight.
    void AfterUpdatePose(bool isPose);
    /// The same at once, also clearing the selection.
    void AfterUpdatePose2();
    /// Takes the weight off every part of the full-body solver.
    void CloseIK();

    void SwitchFullBody(bool isFull);
    /// Sets the blend weight of the control of that name, whatever its case.
    void SetIKBlend(const std::string& name, bool isOn);

    // ---- For animation and constraints

    bool isAnimPlaying() const { return animPlaying_; }
    void SetIsAnimPlaying(bool isPlaying);
    /// The listener hears each change of `isAnimPlaying` once, however often it is registered.
    void RegisteaarPlayingEvt(const Listener<bool>& act);
    /// Keeps the pose that a constraint has dragged a control into.
    void EndCst();

private:
    friend IKCtrl;
    class Builder;

    /// A foot slider that has hold of the rig.
    struct FootDrive {
        std::string name;
        bool isRight = false;
        std::function<void()> release;
    };

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void DriveTargets();
    void FollowBones();

    void BeginEdit(Ref<Transform> t);
    void BeginBoneEdit(FKBone& handle);
    void EndBoneEdit(Transform& t);
    /// Gives the bone handles back after an edit that took them away, as far as the view shows them at all.
    void ReactivateBoneHandles();
    void ForEachDragged(void (IKCtrl::*action)());
    bool IsHeldTogether(Ref<Transform> t) const;
    bool IsAnyTouched() const;
    /// Takes the weight off the solvers, unless a control is still being dragged.
    void RestIfIdle();
    void SolveNow();
    void updateFanger(bool isRight);

    Ref<SceneObject> PinOf(IKtype t) const;
    /// Aims a limb's effector at its pin, after moving the pin to a limb that has been posed since it was last held.
    void HoldAtPin(IKCtrl& limb);
    void NoteHeldLimbs();
    void NoteFeet();
    void CheckCamPhysic();

    void LetGoForPose();
    /// Has every solver start from the bones as they stand.
    void ReadPose();
    void ReseatAfterPose();
    void after();
    void afterAnim();
    void ReleaseLater(std::function<void()> release);
    /// Runs the pending release ahead of its time, so that it cannot fall into the middle of what comes next.
    void ReleaseNow();

    void SpreadToes(float value, bool isRight);
    void CurlToes(float value, bool isRight);
    void DriveFootMuscle(int muscle, float value, bool isRight);
    void DriveLegSolver(LegIk& solver, float value, bool isRight);
    void StepFootDrive();
    Routine listenEndDriver();
    void EndFootDrive();

    Ref<ModelSublineCom> sublineCom;
    Ref<Transform> parentTran;
    Ref<Transform> temp;  // What the edit of `OnTransform` moves.
    Ref<IKCtrl> _touchIk;
    bool mayBeTouched_ = false;  // Spares a rig at rest the walk over its controls.
    uint64_t followedAt_ = 0;
    /// By `LimbId`, in the model's space: where a drag that held the limb has left its hand or foot.
    std::array<std::optional<Pose>, kLimbCount> heldAs_;
    std::function<void()> pendingRelease_;

    std::map<std::string, float> L_footValue, R_footValue;
    std::array<float, 2> currentRotation{};  // The spread of the left toes and of the right.
    std::optional<FootDrive> drive_;
    RoutineHandle driverCoro;

    Event<bool> playEvt;
    bool animPlaying_ = false;
};

}  // namespace KuvoLab
