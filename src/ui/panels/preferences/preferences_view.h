#pragma once

#include <array>
#include <string>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The preferences of the first layout: the bones' rotation limits, automatic switching of the controls, what a new
/// object does, the magnet rules, and a button that turns the screen. Only the rotation limits and the turn act; the
/// rest say what they were set to.
class PreferencesView final : public BaseView {
public:
    static constexpr std::array<const char*, 7> kMagnetLabels = {"无",         "磁力网格", "磁力顶点", "磁力控制器",
                                                                 "磁力定位器", "磁力面",   "磁力线"};

    Ref<Toggle> boneLimitOnTog, boneLimitOffTog, autoChangeOnTog, autoChangeOffTog, autoSelect, autoBox;
    Ref<Toggle> m_notTog, m_gridTog, m_vertexTog, m_ctrlTog, m_locatorTog, m_surfaceTog, m_lineTog;
    Ref<Button> changeOriBtn;
    std::array<std::string, 7> des;  ///< The magnet toggles' labels, in order.
    bool isPortrait = true;          ///< What the view believes; it starts upright whatever the screen.

    void Init() override;
    /// Asks for the other orientation than the one the view believes in, and closes.
    void OnChangeOrientation();

    /// The magnet toggles in order.
    std::array<Ref<Toggle>, 7> MagnetToggles() const {
        return {m_notTog, m_gridTog, m_vertexTog, m_ctrlTog, m_locatorTog, m_surfaceTog, m_lineTog};
    }
};

/// Registers the preferences view's template.
void RegisterPreferencesViewTemplate();

}  // namespace KuvoLab
