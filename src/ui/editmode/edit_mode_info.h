#pragma once

#include <string_view>

namespace KuvoLab {

// The rows of the character edit mode: each builds its rows and listens to its own keys from its constructor.

class EditModeInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_RootBtnClick";
    EditModeInfo();
};

}  // namespace KuvoLab
