#include "core/not_built.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

// Until the selectable kinds are kept, every kind counts as selectable, as it does by default.
bool ObjSelectCom::CanSelectObjType(ObjType) const {
    NotBuilt("ObjSelectCom::CanSelectObjType");
    return true;
}

}  // namespace Kuvo3
