#pragma once

#include "core/world/com_singleton.h"
#include "messages/Common.pb.h"

namespace KuvoLab {
class IKComponent;
class IKCtrl;
}  // namespace KuvoLab

namespace Kuvo3 {

/// Draws the bones and handles of the selected actor, and picks them.
class OptModelIkCom final : public ComSingleton<OptModelIkCom> {
public:
    Ref<IKComponent> ikCom;      ///< The rig that it shows.
    bool isRenderObject = true;  ///< It draws.

    /// Shows the bones and handles of the actor at or above `target`, or of none.
    void SetTarget(Ref<Transform> target);
    /// Whether it shows the rig of this actor.
    bool IsTargetObj(const Transform& actor) const;
    /// Takes the highlight off all handles, or marks one.
    void ClearCurSelectBone();
    void SetIsSelectTran(Ref<Transform> tran, bool isSelect);
    /// The gizmo modes that a control refuses when the host selects it.
    std::vector<pb::SublineOptMode> GetMaskByIKCtrl(const IKCtrl& ctrl) const;
};

}  // namespace Kuvo3
