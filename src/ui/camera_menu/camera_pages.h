#pragma once

#include <string_view>

namespace KuvoLab {

// The camera pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BMCameraInfo {
public:
    BMCameraInfo();
};

class BMCamFunctionInfo {
public:
    BMCamFunctionInfo();
};

class BMCamFunctionBgInfo {
public:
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
