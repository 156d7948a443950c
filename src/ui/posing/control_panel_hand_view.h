#pragma once

#include "ui/posing/control_panel_widgets.h"

namespace KuvoLab {

/// The fingers of one hand of the bound figure: their controls, or their drive sliders.
class ControlPanelHandView final : public ControlPanelBaseView {
public:
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    bool isRightHand = false;

    /// Chooses the hand that the view shows; the main view calls it before it switches to the view.
    void SetIsRightHand(bool isRight);
    void UpdateSelect(const std::vector<std::string>& ikfkNames) override;
    void UpdateData() override;
    void Refresh() override;
};

}  // namespace KuvoLab
