#include "ui/camera_menu/camera_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMCamFunctionInfo::BMCamFunctionInfo() { NotBuilt("BMCamFunctionInfo::BMCamFunctionInfo"); }
BMCamFunctionBgInfo::BMCamFunctionBgInfo() { NotBuilt("BMCamFunctionBgInfo::BMCamFunctionBgInfo"); }
BMCameraFunctionViewInfo::BMCameraFunctionViewInfo() { NotBuilt("BMCameraFunctionViewInfo::BMCameraFunctionViewInfo"); }
BMCameraEffectInfo::BMCameraEffectInfo() { NotBuilt("BMCameraEffectInfo::BMCameraEffectInfo"); }

}  // namespace KuvoLab
