#include "actor/rig/fk/fk_bone.h"

#include "core/not_built.h"

namespace KuvoLab {

auto FKBone::Init(FKComponet&, bool) -> void { NotBuilt("FKBone::Init"); }
auto FKBone::UpdateBone() -> void { NotBuilt("FKBone::UpdateBone"); }
auto FKBone::UpdateBoneSize(float) -> void { NotBuilt("FKBone::UpdateBoneSize"); }
auto FKBone::UpdateCollider() -> void { NotBuilt("FKBone::UpdateCollider"); }
auto FKBone::curMesh() const -> Shared<Mesh> {
    NotBuilt("FKBone::curMesh");
    return {};
}
auto FKBone::UpdateScale() -> void { NotBuilt("FKBone::UpdateScale"); }
auto FKBone::SetShow(bool, bool, bool) -> void { NotBuilt("FKBone::SetShow"); }
auto FKBone::SetFKActive(bool) -> void { NotBuilt("FKBone::SetFKActive"); }
auto FKBone::SetCanOpt(bool) -> void { NotBuilt("FKBone::SetCanOpt"); }
auto FKBone::isVisible() const -> bool {
    NotBuilt("FKBone::isVisible");
    return {};
}
auto FKBone::ResetPos() -> void { NotBuilt("FKBone::ResetPos"); }
auto FKBone::ResetAngle() -> void { NotBuilt("FKBone::ResetAngle"); }
auto FKBone::ResetScale() -> void { NotBuilt("FKBone::ResetScale"); }
auto FKBone::ResetInitPose() -> void { NotBuilt("FKBone::ResetInitPose"); }
auto FKBone::CheckHumanBone() -> bool {
    NotBuilt("FKBone::CheckHumanBone");
    return {};
}

}  // namespace KuvoLab
