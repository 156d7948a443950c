#pragma once

#include <string_view>

namespace KuvoLab {

// The assist pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BottomMenuAssistInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_EVENT";
    BottomMenuAssistInfo();
};

class BMPathInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMPathInfo_BtnClick";
    BMPathInfo();
};

class BMAssistWindInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMAssistWindInfo_RootClick";
    BMAssistWindInfo();
};

class BMAssistEventInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_RootClick";
    BMAssistEventInfo();
};

class BMPrePosingInfo {
public:
    BMPrePosingInfo();
};

}  // namespace KuvoLab
