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
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_BtnClick";
    /// The pose page's save flow for the whole scene.
    static constexpr std::string_view saveEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_SaveSelfDIYBtnClick";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoPackageEvtKey";
    BMActorActionInfo();
};

class BMActorGestureInfo {
public:
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_subEvtKey";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoPackageEvtKey";
    BMActorGestureInfo();
};

class BMActorFaceInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_BtnClick";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_byoPackageEvtKey";
    BMActorFaceInfo();
};

class BMActorAnimInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_BtnClick";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_byoPackageEvtKey";
    BMActorAnimInfo();
};

class BMDiyInfo {
public:
    /// Lists the user's self-made items of the kind given as parameter in row 2.
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_BtnClick";
    BMDiyInfo();
};

class BMDiyActorInfo {
public:
    BMDiyActorInfo();
};

}  // namespace KuvoLab
