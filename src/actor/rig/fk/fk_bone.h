#pragma once

#include <span>
#include <vector>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"
#include "platform/humanoid/human_bone.h"

namespace platform {
class BoxCollider;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace platform

namespace KuvoLab {

class FKComponet;
class IKComponent;
class IKCtrl;
struct HandleSegment;

/// How thick a handle is.
enum class MeshSize { ULtraMin, Min, Med, Max };

/// The handle of one bone, on the bone's own object: a small mesh that points at each child bone, and a box by which it
/// is picked. All of it works while the object is inactive.
class FKBone final : public Component {
public:
    // ---- Set by whoever makes it, before `Init`

    Ref<FKBone> parentJoint;
    BonePath bonePath = BonePath::None;
    HumanBone humanType = HumanBone::LastBone;
    Shared<Material> mat;            ///< Shared by all handles of the rig.
    bool isCalculateLength = false;  ///< A faceted handle is the thicker the longer it is.

    // ---- Set by the rigs

    Ref<FKComponet> fk;
    Ref<IKComponent> ik;    ///< Empty on a prop.
    Ref<IKCtrl> connectIK;  ///< The finger, toe or spine chain that holds this bone.
    Ref<IKCtrl> fkBindIK;   ///< The control that stands on this bone, if any.
    bool isFinger = false;  ///< A hand, a finger, a toe or an eye.
    bool isRight = false;   ///< Only for those.
    bool isSelect = false;  ///< Highlighted along with a selected handle above it.

    // ---- What decides whether it is drawn and picked

    bool canShow = true;
    bool active = true;
    bool canOpt = true;
    bool activeInDisplayer = true;  ///< No display layer hides it,
    bool lockInDisplayer = false;   ///< or locks it.

    // ---- Found by `Init` and by the builds

    bool isInit = false;
    bool isSimBone = false;    ///< Its child bones are its direct children, not the next bound bones below.
    bool isHumanBone = false;  ///< The last answer of `CheckHumanBone`.
    Ref<Transform> bone;
    Ref<MeshRenderer> render;
    Ref<BoxCollider> box;                             ///< Empty while it has no mesh.
    Vec3 originPos, originAngle, originScale = kOne;  ///< The bone at rest, relative to its parent.
    Quat originQua;
    MeshSize sizeType = MeshSize::Med;
    float boneScale = 1;   ///< The bone's own units in one of the world's.
    float Size = -1;       ///< The thickness in those units; -1 while it has no mesh.
    float boneLength = 0;  ///< Of the segment that was built last.
    std::vector<Ref<Transform>> boneChilds;

    /// Takes the bone as it stands for its rest pose.
    void Init(FKComponet& gernerator, bool isSim);

    /// Finds the child bones and builds the mesh at its natural thickness. A failure is logged.
    void UpdateBone();
    /// Builds the mesh for the same child bones, `scale` times as thick.
    void UpdateBoneSize(float scale);
    void UpdateCollider();
    /// Empty for the tips of fingers and toes, and for a toe joint without toes.
    Shared<Mesh> curMesh() const;
    /// Returns to the normal material, and lets all handles of the rig swell up from nothing.
    void UpdateScale();

    /// Shows or hides an active handle as far as the preferences allow; with `isControlIK`, its chain's control too.
    /// `isPhysicCall` says that the nearness of the camera asks for it.
    void SetShow(bool isShow, bool isControlIK, bool isPhysicCall);
    void SetFKActive(bool isShow);
    void SetCanOpt(bool can);
    /// Whether it is drawn and inside the view of some camera.
    bool isVisible() const;

    // Each returns the bone to rest.
    void ResetPos();
    void ResetAngle();
    void ResetScale();
    void ResetInitPose();  ///< Position and rotation.

    /// Whether some `BonePath` of the actor leads to this bone.
    bool CheckHumanBone();

private:
    bool MayCarryMesh() const;
    bool IsEye() const;
    bool IsToes() const;
    bool IsPreferred() const;
    MeshSize ChooseSizeType() const;
    HandleSegment SegmentTo(const Transform& child, bool isOffset) const;
    HandleSegment LeafSegment(Vec3 direction) const;
    void Build(std::span<const HandleSegment> segments, float thickness);
};

}  // namespace KuvoLab
