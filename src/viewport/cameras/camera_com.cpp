#include "viewport/cameras/camera_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void CameraCom::SetVirtualCamera(const std::string&) { NotBuilt("CameraCom::SetVirtualCamera"); }

}  // namespace Kuvo3
