#pragma once

#include <string_view>

namespace KuvoLab {

// The position pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BottomMenuPositionInfo {
public:
    BottomMenuPositionInfo();
};

class BMPositionLockInfo {
public:
    static constexpr std::string_view updateUIValue = "MAIN_UI_BOTTOM_EVENT_BMPositionLockInfo_UpdateTran";
    BMPositionLockInfo();
};

class BMPosAlignInfo {
public:
    BMPosAlignInfo();
};

}  // namespace KuvoLab
