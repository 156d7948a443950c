#pragma once

#include <string_view>

namespace KuvoLab {

// The relation pages of the bottom bar: hierarchy, snapping, constraints, aim and paths: each builds its rows and
// listens to its own keys from its constructor.

class BottomMenuRelationInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo";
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
    BMRelationAimInfo();
};

class BMRelationPathInfo {
public:
    BMRelationPathInfo();
};

}  // namespace KuvoLab
