#pragma once

#include <any>
#include <string>
#include <string_view>

#include "core/prelude.h"

namespace KuvoLab {

class HSVColorBoard;

/// The preferences page behind the category "偏好设置": its tabs fill row 2 (and a choice row 3) from the services'
/// current values. Its controls queue commands, write preference flags directly or set the input service's
/// sensitivities; the page keeps no copy of what they show. One instance, made by the coordinator; it listens to its
/// keys from its constructor. Main thread only.
class BottomMenuSettingInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_EVENT";
    std::string viewKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_VIEW";
    static constexpr std::string_view controllKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_CONTROLL";
    /// A bit of the creation settings, logged; the parameter is its `EditCreateSettings.CreateSetType`.
    static constexpr std::string_view newKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_NEW";
    static constexpr std::string_view newKey2 = "MAIN_UI_ON_BOTTOMMENU_SETTING_NEW2";
    static constexpr std::string_view normalKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_NORMAL";
    static constexpr std::string_view otherKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_otherKey";
    /// A bit of the creation settings, not logged.
    static constexpr std::string_view testKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_testKey";
    static constexpr std::string_view valueKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_VALUE";
    static constexpr std::string_view inputKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_INPUT";
    static constexpr std::string_view animKey = "MAIN_UI_ON_BOTTOMMENU_SETTING_ANIM";
    static constexpr std::string_view colorKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuSettingInfo_colorKey";

    /// The ring colour being edited: "外环颜色" or "内环颜色"; empty before the first.
    std::string colorSelectPar;
    /// The open colour board, or none. Only one is open at a time.
    Ref<HSVColorBoard> hSVColorBoard;

    BottomMenuSettingInfo();
    ~BottomMenuSettingInfo();
    BottomMenuSettingInfo(const BottomMenuSettingInfo&) = delete;
    BottomMenuSettingInfo& operator=(const BottomMenuSettingInfo&) = delete;

    /// Builds the control row from the current state and posts it as row 2, whichever page shows row 2.
    static void RefreshMainBomUISettingInfoCtrlSize();

private:
    void OnTabClick(bool isOn, const std::any& label);
    void OnViewToggle(bool isOn, const std::any& label);
    void OnControlChoice(bool isOn, const std::any& payload);
    void OnCreateBit(bool isOn, const std::any& bit);
    void OnTestBit(bool isOn, const std::any& bit);
    void OnDirectFlag(bool isOn, const std::any& label);
    void OnNormalClick(bool isOn, const std::any& label);
    void OnOtherClick(bool isOn, const std::any& label);
    void OnSensitivity(const int& value, const std::any& label);
    void OnTyped(const std::string& text, const std::any& label);
    void OnAnimFlag(bool isOn, const std::any& label);
    void OnColorButton(bool isOn, const std::any& label);
    void OnColorBoard(bool isOn, const std::any& payload);
    void CloseColorBoard();

    /// Where the viewport's shortcut keys find this page.
    Ref<SceneObject> shortcutTarget_;
};

}  // namespace KuvoLab
