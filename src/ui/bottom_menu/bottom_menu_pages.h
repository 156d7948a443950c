#pragma once

#include <string_view>

namespace KuvoLab {

// The pages of the bottom bar that a category opens: each builds its rows and listens to its own keys from its
// constructor.
class BottomMenuExtraInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_EVENT";
    BottomMenuExtraInfo();
    /// Shows or hides the AI picture panel.
    static void OnAIPanelCilck(bool isOn);
};
class BottomMenuMaterialInfo {
public:
    static constexpr std::string_view evtKey = "BOTTOMMENU_MATERIAL_EVENT";
    BottomMenuMaterialInfo();
};
class BottomMenuSceneMakerInfo {
public:
    static constexpr std::string_view evtKey = "BOTTOMMENU_SCENE_MAKER_EVENT";
    BottomMenuSceneMakerInfo();
};
class BottomMenuExtraImportInfo {
public:
    BottomMenuExtraImportInfo();
};

}  // namespace KuvoLab
