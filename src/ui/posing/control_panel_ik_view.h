#pragma once

#include <string>
#include <vector>

#include "ui/posing/control_panel_pick_view.h"

namespace KuvoLab {

/// Poses the bound figure through its IK controls: one handle per control on a body diagram, with pins, half body,
/// IK blend, multi-select, the default pose and mirroring around it. The panel's first view.
///
/// A handle is named after its control without "ik" ("LeftHand"). Its mark is provisional: a tap marks it and asks
/// the posing service to select it, and the marks are redrawn from the service's answer in `UpdateSelect`.
class ControlPanelIKView final : public ControlPanelPickView {
public:
    static constexpr std::string_view viewEventKey = "CONTROL_PANEL_IK_VIEW_EVENT";

    ControlPanelIKView() : ControlPanelPickView("ik") {}

    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>& ikfkNames) override;
    void Refresh() override;
    void OnBtnClick(bool isOn, const std::any& param) override;

    /// Rebuilds the lower left grid: "IK融合" for the current control, or for all picked in multi-select.
    void RefreshLeft();

protected:
    void OnCreate() override;

private:
    /// Sets "钉子" to whether the current control is pinned: off with none, or with one that takes no pin.
    void ShowPin();
};

}  // namespace KuvoLab
