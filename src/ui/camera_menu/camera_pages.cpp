/*
 * Holds the constructors of two camera pages, each of which passes its own qualified name to
 * NotBuilt.
 */
#include "ui/camera_menu/camera_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMCameraAdjColorInfo::BMCameraAdjColorInfo() : keys("BMCameraAdjColorInfo_animKey", {}, {}) {
    NotBuilt("BMCameraAdjColorInfo::BMCameraAdjColorInfo");
}
BMCameraFilterInfo::BMCameraFilterInfo() { NotBuilt("BMCameraFilterInfo::BMCameraFilterInfo"); }

}  // namespace KuvoLab
