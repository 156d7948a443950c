#include "viewport/selection/obj_select_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ObjSelectCom::UpdateOBB() { NotBuilt("ObjSelectCom::UpdateOBB"); }

}  // namespace Kuvo3
