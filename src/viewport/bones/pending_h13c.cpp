/*
 * Each method passes its own name to NotBuilt, and IsTargetObj answers false if that call returns.
 */
#include "core/not_built.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace Kuvo3 {

void OptModelIkCom::SetTarget(Ref<Transform>) { NotBuilt("OptModelIkCom::SetTarget"); }

bool OptModelIkCom::IsTargetObj(const Transform&) const {
    NotBuilt("OptModelIkCom::IsTargetObj");
    return false;
}

}  // namespace Kuvo3
