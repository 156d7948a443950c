#pragma once

#include <string_view>

namespace KuvoLab {

// The position pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BottomMenuPositionInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_POSITION_EVENT";
    /// The row that holds the position row.
    static inline int optIndex = 0;

    BottomMenuPositionInfo();
    /// Shows again whether the gizmo's pivot is being moved.
    static void RefreshMainBomUIPos();
};

class BMPositionLockInfo {
public:
    static constexpr std::string_view updateUIValue = "MAIN_UI_BOTTOM_EVENT_BMPositionLockInfo_UpdateTran";
    BMPositionLockInfo();
};

class BMPosAlignInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BMPosAlignInfo_evtKey";
    BMPosAlignInfo();
};

}  // namespace KuvoLab
