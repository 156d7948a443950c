#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"
#include "ui/posing/control_panel_widgets.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

/// A corner grid of a control panel view: stacks its buttons in one direction, one gap apart.
class ControlPanelButtonGrid final : public Component {
public:
    std::vector<Ref<ControlPanelBaseButton>> buttons;
    float buttonSpace = 2.71f;

    /// Appends; the button keeps its parent and place until `Resize`.
    void AddButton(Ref<ControlPanelBaseButton> button);
    /// Lays the buttons out along `dir`: down (0, -1) for the upper grids, up (0, 1) for the lower ones.
    void Resize(Vec2 dir);
    Vec2 GetPivot(Vec2 dir) const;
    /// Destroys every button's object and empties the list.
    void Clear();
};

/// The base of every sub-view of the control panel and of the edit mode's customisation views: four corner grids
/// around a centre of template buttons, one event key on which all its buttons report, and the operations through
/// which the main view drives it. A derived view sets `eventKey` before the base's `OnCreate` runs.
class ControlPanelBaseView : public Component {
public:
    Ref<RectTransform> round;   ///< Holds the corner grids "leftup", "leftdown", "rightup", "rightdown".
    Ref<RectTransform> center;  ///< Holds the buttons placed in the view's template.
    /// The view's buttons by object name; the first of a repeated name wins.
    OrderedMap<std::string, Ref<ControlPanelBaseButton>> buttonDic;
    Ref<ControlPanelButtonGrid> leftUpGrid, leftDownGrid, rightUpGrid, rightDownGrid;
    std::string eventKey;

    /// Marks the controls named in `ikfkNames` selected.
    virtual void UpdateSelect(const std::vector<std::string>& ikfkNames) = 0;
    /// Re-reads the view's values from the rig.
    virtual void UpdateData() {}
    /// Shows or turns the drag arrow of the pressed button.
    virtual void UpdateButton(bool /*isOn*/, float /*angle*/) {}
    /// Rebuilds the corner grids.
    virtual void Refresh() {}
    virtual void Show();
    virtual void Hide();
    /// Every post on `eventKey`: (selected, parameter as text).
    virtual void OnBtnClick(bool /*isOn*/, const std::any& /*param*/) {}

protected:
    /// Finds the grids, listens on `eventKey` and initialises the template's buttons unselected.
    void OnCreate() override;
    /// Removes the listener on `eventKey`; an override removes its own and calls this.
    void OnDestroy() override;
    /// Shows or turns the drag arrow of each of these buttons that the view has.
    void UpdateArrows(const std::vector<std::string>& names, bool isOn, float angle);
};

/// Adds `name` to a multi-selection when it goes on, or takes it out, keeping the order of the taps.
void PickInList(std::vector<std::string>& picked, const std::string& name, bool isOn);

}  // namespace KuvoLab
