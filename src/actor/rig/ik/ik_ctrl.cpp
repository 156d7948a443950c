#include "actor/rig/ik/ik_ctrl.h"

#include "core/not_built.h"

namespace KuvoLab {

void IKCtrl::OnStart() {}

void IKCtrl::OnTouchEnd() { NotBuilt("IKCtrl::OnTouchEnd"); }

void IKCtrl::OnTouchBegin() { NotBuilt("IKCtrl::OnTouchBegin"); }

void IKCtrl::UpdateLocalPos() { NotBuilt("IKCtrl::UpdateLocalPos"); }

}  // namespace KuvoLab
