/*
 * Passes the name of SetStartOptObj to NotBuilt and touches no selection state.
 */
#include "core/not_built.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ObjSelectCom::SetStartOptObj() { NotBuilt("ObjSelectCom::SetStartOptObj"); }

}  // namespace Kuvo3
