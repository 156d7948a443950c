#pragma once

#include "ui/posing/control_panel_widgets.h"

namespace KuvoLab {

/// The pose mix of the bound figure: which IK controls a pose or a mirror moves, control by control or by body region.
class ControlPanelPoseMixView final : public ControlPanelBaseView {
public:
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>& ikfkNames) override;
    void UpdateData() override;
    void Refresh() override;
};

}  // namespace KuvoLab
