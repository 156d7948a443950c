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

    /// Takes the highlight off all handles, or marks one.
    void ClearCurSelectBone();
    void SetIsSelectTran(Ref<Transform> tran, bool isSelect);
    /// The gizmo modes that a control refuses when the host selects it.
    std::vector<pb::SublineOptMode> GetMaskByIKCtrl(const IKCtrl& ctrl) const;
};

}  // namespace Kuvo3
