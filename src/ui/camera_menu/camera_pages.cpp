#include "ui/camera_menu/camera_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMCamFunctionInfo::BMCamFunctionInfo() { NotBuilt("BMCamFunctionInfo::BMCamFunctionInfo"); }
BMCamFunctionBgInfo::BMCamFunctionBgInfo() { NotBuilt("BMCamFunctionBgInfo::BMCamFunctionBgInfo"); }
BMCameraFunctionViewInfo::BMCameraFunctionViewInfo() { NotBuilt("BMCameraFunctionViewInfo::BMCameraFunctionViewInfo"); }
BMCameraAdjColorInfo::BMCameraAdjColorInfo() : keys("BMCameraAdjColorInfo_animKey", {}, {}) {
    NotBuilt("BMCameraAdjColorInfo::BMCameraAdjColorInfo");
}
BMCameraEffectInfo::BMCameraEffectInfo() { NotBuilt("BMCameraEffectInfo::BMCameraEffectInfo"); }
BMCameraFilterInfo::BMCameraFilterInfo() { NotBuilt("BMCameraFilterInfo::BMCameraFilterInfo"); }

}  // namespace KuvoLab
