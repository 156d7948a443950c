// Framing lists: which objects a camera brings into view.

#include "core/not_built.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ObjSelectCom::UpdateBoxSelect(pb::UpdateBoxShow::ShowType, const std::string&, int) {
    NotBuilt("ObjSelectCom::UpdateBoxSelect");
}

}  // namespace Kuvo3
