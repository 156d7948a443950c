#pragma once

namespace KuvoLab {

// The pages of the bottom bar that a category opens: each builds its rows and listens to its own keys from its
// constructor.
class BottomMenuExtraInfo {
public:
    BottomMenuExtraInfo();
    /// Shows or hides the AI picture panel.
    static void OnAIPanelCilck(bool isOn);
};
class BottomMenuMaterialInfo {
public:
    BottomMenuMaterialInfo();
};
class BottomMenuSceneMakerInfo {
public:
    BottomMenuSceneMakerInfo();
};
class BottomMenuExtraImportInfo {
public:
    BottomMenuExtraImportInfo();
};

}  // namespace KuvoLab
