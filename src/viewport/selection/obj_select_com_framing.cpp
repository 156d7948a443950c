// Framing lists: which objects a camera brings into view.

#include "viewport/cameras/camera_framing.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ObjSelectCom::UpdateBoxSelect(pb::UpdateBoxShow::ShowType sType, const std::string& cName, int index) {
    CameraFraming::UpdateBoxSelect(sType, cName, index);
}

}  // namespace Kuvo3
