#pragma once

#include <vector>

#include "common/vocabulary/bone_path.h"
#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"

namespace KuvoLab {
class IKComponent;
class IKCtrl;
}  // namespace KuvoLab

namespace Kuvo3 {

/// What a pickable point of the bone overlay stands for.
enum class OptType { FK, IK, MainIK, ArseIK };

/// The finger and toe effectors of a humanoid, by which the tips of fingers and toes are known.
enum class PoseEffectorType {
    LeftThumbFinger,
    LeftIndexFinger,
    LeftMiddleFinger,
    LeftRingFinger,
    LeftPinkyFinger,
    RightThumbFinger,
    RightIndexFinger,
    RightMiddleFinger,
    RightRingFinger,
    RightPinkyFinger,
    LeftThumbToe,
    LeftIndexToe,
    LeftMiddleToe,
    LeftRingToe,
    LeftPinkyToe,
    RightThumbToe,
    RightIndexToe,
    RightMiddleToe,
    RightRingToe,
    RightPinkyToe,
};

/// One pickable point of the bound actor: an FK bone handle, or an IK control with the disc and ring that draw it.
/// The overlay rebuilds its points at every binding; an undo step keeps its own copy, which names its rig.
class BonePoint {
public:
    explicit BonePoint(Ref<Transform> tran) : tran(std::move(tran)) {}

    OptType optType = OptType::FK;
    BonePath fkPath = BonePath::None;  ///< Of an FK point.
    IKtype ikType = IKtype::None;      ///< Of an IK point.
    Ref<IKCtrl> ik;                    ///< The control of an IK point.
    Ref<IKComponent> rig;              ///< The rig that the point belongs to.
    bool isSelect = false;
    Ref<Transform> optTran;          ///< What the gizmo was last given for it.
    Ref<Transform> tran;             ///< The FK bone, or the binding object of the control.
    Vec3 tranPos;                    ///< Where the binding object is, as of the last drawing.
    std::vector<Vec3> circle, ring;  ///< Triangles of an IK point's disc and of the ring about it.
    Vec3 normal;                     ///< Of the disc, away from the view.
    float radius = 0;
};

}  // namespace Kuvo3
