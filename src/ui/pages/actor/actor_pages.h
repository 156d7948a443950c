#pragma once

#include <string_view>

namespace KuvoLab {

// The figure pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BMMMDInfo {
public:
    BMMMDInfo();
};

class BMActorActionInfo {
public:
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoPackageEvtKey";
    BMActorActionInfo();
};

class BMActorGestureInfo {
public:
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoPackageEvtKey";
    BMActorGestureInfo();
};

class BMActorFaceInfo {
public:
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_byoPackageEvtKey";
    BMActorFaceInfo();
};

class BMActorAnimInfo {
public:
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_byoPackageEvtKey";
    BMActorAnimInfo();
};

class BMDiyInfo {
public:
    BMDiyInfo();
};

class BMDiyActorInfo {
public:
    BMDiyActorInfo();
};

}  // namespace KuvoLab
