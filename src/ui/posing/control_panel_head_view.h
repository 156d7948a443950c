#pragma once

#include <any>

#include "ui/posing/control_panel_face_points_view.h"

namespace KuvoLab {

/// The head: its points, and the face's control markers.
class ControlPanelHeadView final : public ControlPanelFacePointsView {
public:
    bool isEdit = false;  ///< The face's markers are being edited.

    ControlPanelHeadView();
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void Refresh() override;
    void OnBtnClick(bool isOn, const std::any& param) override;

private:
    bool AllEnabled() const override { return isEdit; }
    void FillGrids() override;
    void RefreshSoon();
    bool ctrlActive = false;
};

}  // namespace KuvoLab
