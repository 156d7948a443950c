#pragma once

#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"

namespace platform {
class BendConstraint;
class IkEffector;
class LimbMapping;
}  // namespace platform

namespace Kuvo3 {
class AnimCom;
}

namespace KuvoLab {

class IKCtrl;

/// The handle of one part of an actor that keys drive. Those of the body, the hands, the feet, the elbows and the knees
/// can be bound to the animation's own solver. While nothing plays, each follows its bone.
class AnimIkCtrl final : public Component {
public:
    // The animation sets these before `Init`.
    IKtype ikType = IKtype::None;
    Ref<Transform> targetBone;
    Ref<IKCtrl> linkIK;  ///< The rig's control of the same part.
    Ref<BendConstraint> bend;
    Ref<LimbMapping> limp;

    Ref<AnimCom> bindCom;      ///< The animation that owns the handle.
    Ref<IkEffector> effector;  ///< Of the body, a hand or a foot.
    Vec3 originPos;            ///< Its local position after `Init`.
    float weight = 0;          ///< As last applied or keyed.
    bool isUpdate = true;      ///< It may follow its bone.
    bool isPlaying = false;    ///< The timeline is being dragged.

    void Init(AnimCom& core);
    void SyncBone();
    /// The same, unless something is playing. Runs after the solvers of each frame.
    void Follow();

    /// Binds the handle to the animation's solver, with the blend weight that `linkIK` has now.
    void Load();
    void UnLoad();
    /// For a hand, a foot, an elbow or a knee.
    void SetIKWeight(float ikWeight);

private:
    void OnCreate() override;
    void Bind(Ref<Transform> target, float ikWeight);
};

}  // namespace KuvoLab
