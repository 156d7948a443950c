#pragma once

#include "ui/posing/control_panel_widgets.h"

namespace KuvoLab {

/// The mouth control points of the bound figure, numbered, each dragged to shape the mouth.
class ControlPanelMouthView final : public ControlPanelBaseView {
public:
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>& ikfkNames) override;
    void UpdateData() override;
    void Refresh() override;
};

}  // namespace KuvoLab
