#include "ui/camera_menu/camera_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMCameraInfo::BMCameraInfo() { NotBuilt("BMCameraInfo::BMCameraInfo"); }
void BMCameraInfo::UpdateCameraAnim(int, Ref<Transform>) { NotBuilt("BMCameraInfo::UpdateCameraAnim"); }
void BMCameraInfo::ShowCameraOneUI() { NotBuilt("BMCameraInfo::ShowCameraOneUI"); }
BMCamFunctionInfo::BMCamFunctionInfo() { NotBuilt("BMCamFunctionInfo::BMCamFunctionInfo"); }
BMCamFunctionBgInfo::BMCamFunctionBgInfo() { NotBuilt("BMCamFunctionBgInfo::BMCamFunctionBgInfo"); }
BMCameraFunctionViewInfo::BMCameraFunctionViewInfo() { NotBuilt("BMCameraFunctionViewInfo::BMCameraFunctionViewInfo"); }
BMCameraShotInfo::BMCameraShotInfo() { NotBuilt("BMCameraShotInfo::BMCameraShotInfo"); }
BMCameraAdjColorInfo::BMCameraAdjColorInfo() { NotBuilt("BMCameraAdjColorInfo::BMCameraAdjColorInfo"); }
BMCameraEffectInfo::BMCameraEffectInfo() { NotBuilt("BMCameraEffectInfo::BMCameraEffectInfo"); }
BMCameraFilterInfo::BMCameraFilterInfo() { NotBuilt("BMCameraFilterInfo::BMCameraFilterInfo"); }

}  // namespace KuvoLab
