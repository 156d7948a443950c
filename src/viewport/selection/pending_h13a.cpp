/*
 * Hands the three steps of a lasso drag to NotBuilt, each under its own qualified name.
 */
#include "core/not_built.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ObjSelectCom::OnLassoStart() { NotBuilt("ObjSelectCom::OnLassoStart"); }
void ObjSelectCom::OnLassoing() { NotBuilt("ObjSelectCom::OnLassoing"); }
void ObjSelectCom::OnLassoEnd() { NotBuilt("ObjSelectCom::OnLassoEnd"); }

}  // namespace Kuvo3
