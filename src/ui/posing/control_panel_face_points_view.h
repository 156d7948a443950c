#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/posing/control_panel_base_view.h"

namespace KuvoLab {

/// Shapes the figure's face by its numbered points: the template's square buttons "1", "2", ... stand for the points
/// of the face's shape configuration. Picked points move together while any of them is dragged. A point that moves no
/// shape is disabled. The head view also edits the face's control markers; the mouth view sends its multi-select.
class ControlPanelFacePointsView : public ControlPanelBaseView {
public:
    std::string curSelectedIKName;
    std::vector<std::string> multiSelectedList;  ///< The picked points; at most one in single mode.
    bool isMultiSelect = false;
    std::vector<std::string> disableBtnDic;  ///< The points shown disabled.

    void UpdateSelect(const std::vector<std::string>&) override {}
    void UpdateButton(bool isOn, float angle) override;
    void Refresh() override;

    void UpdateBtnState();
    void UnSelectedAllBtn();
    void OnIKSelected(const std::string& name);
    void OnIKUnSelected(const std::string& name);

protected:
    ControlPanelFacePointsView(std::string_view viewKey, std::string_view dragKey, bool isHead);

    void OnCreate() override;
    void OnDestroy() override;
    /// Whether every point is enabled for now, as while the head view edits the markers.
    virtual bool AllEnabled() const { return false; }
    /// Fills the corner grids; the right top's first three buttons are common to both.
    virtual void FillGrids() = 0;
    /// A click on a point button.
    void OnPoint(const std::string& name, bool isOn);
    /// The number of the point that a button's name stands for; none for a name that is not a number.
    static std::optional<int> PointNumber(const std::string& name);

    const std::string_view valueKey;

private:
    void OnValueChange(const Vec2& delta, const std::any& param);
    const bool isHead;
};

}  // namespace KuvoLab
