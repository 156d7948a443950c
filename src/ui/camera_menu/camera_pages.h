#pragma once

#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {
class ArchiveCamera;
}

namespace KuvoLab {

// The camera pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BMCameraInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraInfo_BtnClick";
    /// The current camera of the camera pages, or none. Its archive holds the live node, which a raw node pointer
    /// would outlive.
    static inline Ref<Kuvo3::ArchiveCamera> curCameraNode;

    BMCameraInfo();
    /// Makes the animation of the camera with that number, or of the object of `tran`, the current one.
    static void UpdateCameraAnim(int cameraIndex, Ref<Transform> tran = nullptr);
    /// Shows the current camera's category row in row 2.
    static void ShowCameraOneUI();
};

class BMCamFunctionInfo {
public:
    BMCamFunctionInfo();
};

class BMCamFunctionBgInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_BMCamFunctionBgInfo_evtKey";
    BMCamFunctionBgInfo();
};

class BMCameraFunctionViewInfo {
public:
    BMCameraFunctionViewInfo();
};

class BMCameraShotInfo {
public:
    BMCameraShotInfo();
};

class BMCameraAdjColorInfo {
public:
    BMCameraAdjColorInfo();
};

class BMCameraEffectInfo {
public:
    BMCameraEffectInfo();
};

class BMCameraFilterInfo {
public:
    BMCameraFilterInfo();
};

}  // namespace KuvoLab
