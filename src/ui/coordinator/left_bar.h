#pragma once

#include "common/views/base_view.h"

namespace platform {
class Text;
class Toggle;
class Button;
}  // namespace platform

namespace KuvoLab {

/// The controls of the left tool bar, inside the bar's template: the coordinate space, the outliner and channel box
/// toggles and the mini view. It wires them when its object is made.
class LeftPanel final : public BaseSimpleView {
public:
    Ref<Button> btnCoord;             ///< The coordinate space button; its label shows the space.
    Ref<Text> coordText;              ///< That label.
    Ref<Toggle> miniTog;              ///< The mini view on or off.
    Ref<Toggle> daGaneTog;            ///< The outliner shown.
    Ref<Toggle> chanelTog;            ///< The channel box shown.
    bool isFirstOpenMiniView = true;  ///< The next mini view goes to its first place.

    /// The last state of the mini view toggle, one per engine.
    static bool& miniTogIsOn();

    void BindEvent() override;

    /// Cycles the gizmo's coordinate space between local and world, shows it and tells the protocol manager.
    void OnSwitchCoord();
    void OnMiniTogChange(bool isOn);
    /// Opens the mini view on camera `index`, at its first place after a start or a reset.
    void MiniView(int index);
    void SendIsTimeView(bool isMini, bool isTimeView);
    void ChangePlayState(bool isPlaying);
    /// After a new work: the next mini view is placed afresh.
    void SetRestart() { isFirstOpenMiniView = true; }

private:
    void OnOutlinerToggle(bool isOn);
    void OnChannelBoxToggle(bool isOn);
};

/// The left tool bar that the coordinator shows with the floating panels.
class LeftBar final : public BaseView {
public:
    Ref<LeftPanel> leftPanel;
};

}  // namespace KuvoLab
