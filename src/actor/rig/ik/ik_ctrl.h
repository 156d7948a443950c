#pragma once

#include <functional>
#include <vector>

#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"

namespace platform {
class BendConstraint;
class ChainIk;
class FullBodyIk;
class IkEffector;
class LegIk;
class LimbChain;
class LimbMapping;
class LimbSolver;
class PelvisConstraint;
}  // namespace platform

namespace KuvoLab {

class FKBone;
class FootGer;
class IKBinding;
class IKComponent;
class IKFolow;

enum class IKTouchPhase { Begin, Touching, End };

/// The handle by which the user drags one part of an actor. The rig makes it and fills it in.
///
/// A control reads no input. Somebody begins a touch and moves its transform; in each frame the control hands that to
/// the solvers, and afterwards goes back onto its bone, so that it never stays where the bone cannot reach.
class IKCtrl final : public Component {
public:
    /// As a weight: use the blend weight, or leave the weight as it is. Each operation says which.
    static constexpr float kNoWeight = -1;

    IKtype ikType = IKtype::None;
    Ref<IKComponent> ikCore;    ///< The rig that it belongs to.
    Ref<Transform> targetBone;  ///< The bone that it stands on. A heel has none.
    Ref<Transform> pivotObj;    ///< The joint from which its reach is measured.
    Ref<FKBone> fk;             ///< Of a finger or a toe: the handle of the target bone.
    Ref<IKBinding> bindBone;
    Ref<IKFolow> folow;
    Ref<FootGer> footger;            ///< Of a finger or a toe.
    Ref<Transform> fakeBone;         ///< Of `LeftToe` and `RightToe`: the toe that the heel solver turns instead.
    IKtype linkType = IKtype::None;  ///< The hand or foot of an elbow, a knee or a shoulder.
    IKtype bendType = IKtype::None;  ///< The elbow or knee of a hand or a foot.
    int poseWeight = 1;              ///< 1 when applying a pose drives this part, and 0 when the part is masked.

    // ---- For the overlay, which draws and picks it

    bool active = true;
    bool canShow = true;
    bool canOpt = true;
    bool activeInDisplayer = true;
    bool lockInDisplayer = false;
    bool isHandFoot = false;  ///< A hand, a foot, a finger or a toe.
    bool isMinIK = false;     ///< Drawn small.
    bool isBend = false;      ///< Serves as a bend goal.

    // ---- The parts of the solvers that it drives; each type has only some

    Ref<FullBodyIk> fik;
    Ref<IkEffector> effector;      ///< An elbow or a knee carries that of its hand or foot.
    Ref<IkEffector> linkEffector;  ///< At the other end of the limb.
    Ref<LimbChain> chain;
    Ref<LimbMapping> limp;
    Ref<BendConstraint> bend;
    Ref<LimbSolver> limb;
    Ref<PelvisConstraint> body;
    Ref<ChainIk> ccd;
    Ref<LegIk> legIK;  ///< The heel solver; for `LeftToe` and `RightToe`, the toe solver.
    Ref<LegIk> toeik;

    // ---- Records

    Vec3 originPos, originScale;  ///< The handle's, local, when the rig was built.
    Vec3 originAngle;             ///< The bone's, in the world, at that time,
    Quat originRot;               ///< as is this.
    Vec3 targetPos;               ///< The bone in the world at the last `UpdatePos`.
    Quat targetRot;
    Vec3 fixPos;  ///< The bone in the world at the end of the last frame of a drag.
    Quat fixRot;
    Vec3 visualFootPos;       ///< The handle's local position after its last drag.
    float basicDistance = 0;  ///< Of a tip: how far the finger's end or the toes lie from the bone.

    bool hasLimit = false;                           ///< The channel box keeps its travel within `axisLimit`.
    std::vector<std::pair<float, float>> axisLimit;  ///< Least and most of x, y and z. Empty without a pivot.
    float maxLength = -1;                            ///< From the pivot to the bone.

    bool isTouching = false;
    bool isSkipSync = false;                  ///< Keeps most kinds of handle from following their bone.
    bool isLockAnimationValue = false;        ///< Set once keys have turned the handle.
    std::function<void()> AfterFixTransform;  ///< Called at the end of each frame of a drag.

    /// Once, when the bone, the solver parts and the parent have been set.
    void Init(IKtype type, IKComponent& rig);
    /// Another control of the same rig, if it has one.
    Ref<IKCtrl> GetIKCtrl(IKtype t) const;
    /// What is selected in its place: a tip stands for its hand or foot. Empty for one that cannot be operated.
    Ref<Transform> GetControl() const;

    // ---- Following the bone

    /// Puts the handle where its type belongs on the bone.
    void SyncBone();
    /// Puts the binding object on the bone.
    void SyncBone2();
    /// Gives the handle the bone's pose, whatever its type.
    void SyncPos();
    void SwitchFollow(bool isFolow);
    void UpdatePos();
    /// Notes `visualFootPos`, and moves the rig's pins to where the hands and feet are.
    void UpdateLocalPos();
    Vec3 footPos() const { return visualFootPos; }
    /// Aims the leg solvers of this side at the toes as they stand.
    void UpdateLeg();
    /// Has its solver parts start from the present pose.
    void Store();
    /// Makes the handle the target of its chain.
    void ExtraUpdate();
    /// Keeps the gizmo on the bone.
    void CheckDistance();
    void AfterFix() { CheckDistance(); }

    // ---- Weights

    /// 1 when IK holds the limb while the body moves, and 0 when the limb rides along.
    float blendWeight() const { return _blendWetght; }
    /// Only stores it; the next drag applies it.
    void StoreBlendWeight(float weight);
    /// Applies the blend weight to the effector or else the bend, and with `isSetLimp` to the mapping.
    void SetBlendWeight(bool isSetLimp);
    /// `footMapping` goes to the mapping of a foot, unless it is `kNoWeight`.
    void SetIKWeight(float weight, float footMapping = kNoWeight);
    /// These also set a limb's mapping. `kNoWeight` stands for the blend weight.
    void SetIKPositionWeight(float v);
    void SetIKRotationWeight(float v);
    void SetIKPositionWeight(IKtype t, float v);
    void SetIKRotationWeight(IKtype t, float v);

    // ---- A drag

    /// Call this before moving the handle: the controls that turn a bone start from that bone's rotation.
    void OnTouchBegin();
    void OnTouch();
    /// The bones keep their pose, which includes a move of the handle that no frame has seen yet.
    void OnTouchEnd();
    /// Ends a running drag with the bones as they are.
    void InitIsTouchingState();
    void UpdateTouch(IKTouchPhase phase);
    /// Rolls a foot over its toes as the handle of `LeftHeel` or `RightHeel` rises. No touch leads here.
    void IKLeftHeel(IKTouchPhase phase) { DragHeel(phase, /*isRight=*/false); }
    void IKRightHeel(IKTouchPhase phase) { DragHeel(phase, /*isRight=*/true); }

    // ---- Resets

    /// Returns the bones that it drives to rest. With `isFixIK` the solvers then start afresh.
    void ResetPos(bool isFixIK);
    void ResetAngle();
    void ResetScale() {}

    // ---- Geometry

    /// Whether the handle is farther from the pivot than `maxLength`.
    bool CheckIsOut() const;
    /// The point `length` from `vector1` towards `vector2`.
    static Vec3 GetPointBetweenVectors(Vec3 vector1, Vec3 vector2, float length);
    /// The point of `a`'s own y axis that is level with a world position.
    static Vec3 ProjectBontoA(const Transform& a, Vec3 worldPosition);

private:
    friend IKBinding;

    /// Where the spine hung before a drag of the hip pivot took it off the hips.
    struct SpineSeat {
        Ref<Transform> parent;
        int siblingIndex = 0;
        Vec3 scale;
    };

    void OnStart() override;

    void PlaceTip(Transform& object);
    void EndDrag();
    Routine UpdateFixPos();
    void RunLater(std::string_view operation, void (IKCtrl::*step)());

    void FBHandFoot(IKTouchPhase phase);
    void FBBend(IKTouchPhase phase);
    void FBBody(IKTouchPhase phase);
    void FBSpine(IKTouchPhase phase);
    void FBFingers(IKTouchPhase phase);
    void FBShoulder(IKTouchPhase phase);
    void FBSpine2(IKTouchPhase phase);
    void IKPatPat(IKTouchPhase phase);
    void DragToe(IKTouchPhase phase);
    void DragHeel(IKTouchPhase phase, bool isRight);
    void HoldFeet();
    void ReleaseHeldLimbs();
    void DetachSpine();
    void ReattachSpine();

    void ResetBodyPos();
    void FinishBodyPosReset();
    void ResetBodyAngle();
    void FinishBodyAngleReset();
    void ResetHipPivot();
    void ReinitRig();

    float _blendWetght = 0;
    float oldPos = 0;  // The height of a heel handle when its drag began.
    RoutineHandle updateFixCoro;
    Quat boneRestRotation_, modelRestRotation_;  // The bone's at `Init`, relative to its parent and to the model.
    SpineSeat spineSeat_;
    std::vector<Quat> spineLeftAs_;  // The local rotations that the last drag of the spine ended with.
    bool spinePulled_ = false;
};

/// Beside each control. While it is enabled, the rig puts the handle back on its bone after the solvers.
class IKFolow final : public Component {
public:
    Ref<IKCtrl> ctrl;

    void Follow() const;
};

/// On a small object that follows the bone of a control.
class IKBinding final : public Component {
public:
    Ref<IKCtrl> ctrl;

    void Follow() const;
};

/// The guide of a finger or a toe: curling leads the tip from the guide to its `targetPoint`.
class FootGer final : public Component {
public:
    Ref<IKCtrl> ctrl;
    Ref<Transform> pivotPoint;  ///< What it is placed on.
    Ref<Transform> targetPoint;
    Vec3 initAPos;       ///< Where it was last placed, in the world.
    float distance = 0;  ///< From the chain's root to its tip when it was made.

    static Ref<FootGer> Create(IKCtrl& toeCtrl, Transform& pivot, Ref<Transform> rootParent);
    void UpdatePos();
};

}  // namespace KuvoLab
