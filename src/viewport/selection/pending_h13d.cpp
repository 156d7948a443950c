/*
 * Answers SaveListUpdateTranOpt with a NotBuilt call and reads neither of its two lists.
 */
#include "core/not_built.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ObjSelectCom::SaveListUpdateTranOpt(const std::vector<Ref<Transform>>&, const std::vector<pb::NodeTransform>&) {
    NotBuilt("ObjSelectCom::SaveListUpdateTranOpt");
}

}  // namespace Kuvo3
