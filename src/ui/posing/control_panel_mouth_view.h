#pragma once

#include "ui/posing/control_panel_face_points_view.h"

namespace KuvoLab {

/// The mouth: its points, picked singly or together.
class ControlPanelMouthView final : public ControlPanelFacePointsView {
public:
    ControlPanelMouthView();
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void OnBtnClick(bool isOn, const std::any& param) override;

private:
    void FillGrids() override;
};

}  // namespace KuvoLab
