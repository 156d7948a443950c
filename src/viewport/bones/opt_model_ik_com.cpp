#include "viewport/bones/opt_model_ik_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void OptModelIkCom::ClearCurSelectBone() { NotBuilt("OptModelIkCom::ClearCurSelectBone"); }

void OptModelIkCom::SetIsSelectTran(Ref<Transform>, bool) { NotBuilt("OptModelIkCom::SetIsSelectTran"); }

std::vector<pb::SublineOptMode> OptModelIkCom::GetMaskByIKCtrl(const IKCtrl&) const {
    NotBuilt("OptModelIkCom::GetMaskByIKCtrl");
    return {};
}

}  // namespace Kuvo3
