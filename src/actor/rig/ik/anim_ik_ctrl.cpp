#include "actor/rig/ik/anim_ik_ctrl.h"

#include "core/not_built.h"

namespace KuvoLab {

void AnimIkCtrl::OnCreate() {}
void AnimIkCtrl::Load() { NotBuilt("AnimIkCtrl::Load"); }
void AnimIkCtrl::SetIKWeight(float) { NotBuilt("AnimIkCtrl::SetIKWeight"); }

}  // namespace KuvoLab
