#pragma once

#include <string_view>

namespace KuvoLab {

// The relation pages of the bottom bar: hierarchy, snapping, constraints, aim and paths: each builds its rows and
// listens to its own keys from its constructor.

class BottomMenuRelationInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo";
    /// The row that holds the relation row; its sub-rows lie in the three rows below.
    static inline int optIndex = 0;
    BottomMenuRelationInfo();
};

class BMRelationAdsorbInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo";
    BMRelationAdsorbInfo();
};

class BMRelationConstraintInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationConstraint_BtnClick";
    BMRelationConstraintInfo();
};

class BMRelationAimInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAimInfo_BtnClick";
    BMRelationAimInfo();
};

class BMRelationPathInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationPathInfo";
    BMRelationPathInfo();
};

}  // namespace KuvoLab
