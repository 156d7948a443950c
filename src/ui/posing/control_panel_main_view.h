#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "ui/panels/floating_panel.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
class ArchiveActor;
}  // namespace Kuvo3

namespace KuvoLab {

class ButtonGroup;
class ControlPanelBaseView;
class ControlPanelDynamicView;
class ControlPanelEyeView;
class ControlPanelFaceMixView;
class ControlPanelFKView;
class ControlPanelFootView;
class ControlPanelHandView;
class ControlPanelHeadView;
class ControlPanelIKView;
class ControlPanelMotionCaptureViewNew;
class ControlPanelMouthView;
class ControlPanelPoseMixView;
class TextField;

/// The posing control panel of the selected figure: a column of tabs, the figure's name, exactly one sub-view at a
/// time, four side groups (quick selections, quick displays, handle looks, copy and paste of a pose) and the cloth
/// physics beside them. It follows the selection: a figure binds it, anything else unbinds it.
///
/// It edits nothing itself: it queues `IKFKOperation` and `CopyObject` commands, posts what the rig listens to, sets
/// the handle overlay's looks and switches its views. `Show` and `Hide` may come at any time and in any order.
class ControlPanelMainView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/ControlPanel";
    static constexpr std::string_view leftEventKey = "CONTROL_PANEL_MAIN_VIEW_LEFT_EVENT";
    static constexpr std::string_view valueKey = "CONTROL_PANEL_MAIN_VIEW_VAlUE";

    /// The figure the panel is bound to, read by every sub-view; none when the selection is not a figure.
    static Ref<ArchiveActor>& curActor();

    Ref<ControlPanelBaseView> curView;
    Ref<ControlPanelBaseView> oldView;  ///< Where "返回" goes back to from the capture view.
    // The sub-views, set by the template.
    Ref<ControlPanelIKView> iKView;
    Ref<ControlPanelFKView> fKView;
    Ref<ControlPanelPoseMixView> poseView;
    Ref<ControlPanelHandView> handView;
    Ref<ControlPanelHeadView> headView;
    Ref<ControlPanelFootView> footView;
    Ref<ControlPanelMouthView> mouthView;
    Ref<ControlPanelEyeView> eyeView;
    Ref<ControlPanelFaceMixView> faceMixView;
    Ref<ControlPanelMotionCaptureViewNew> motionCaptureMixViewNew;
    Ref<ButtonGroup> leftGroup;
    // The side groups, made when they are first opened.
    Ref<ButtonGroup> leftSelectGroup, leftVisibilityGroup, leftIKVisibilityGroup, leftOpearateGroup;
    Ref<ControlPanelDynamicView> controlPanelDynamicView;
    Ref<TextField> textField;
    int quickSelectIndex = -1;   ///< The quick selection last applied; -1 for none.
    int quickDisplayIndex = -1;  ///< The quick display last applied; -1 for none.

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<ControlPanelMainView> Create(Ref<Transform> parent);

    /// Also hides the current sub-view, marks "控制面板" unselected and stops motion capture.
    void Hide() override;

    void UpdateSelect();
    void UpdateData();
    void UpdateButton(bool isOn, float angle);
    void OnButtonDrag();
    void OnUpdateKeyUI();
    /// Shows `newView` 50 ms from now, in place of the current one; the last of several requests wins.
    void SwitchView(Ref<ControlPanelBaseView> newView);
    /// Rebuilds the tab column for the family of the current view.
    void RefeshLeft();
    void HideOrShowSelectGroup(bool isOn);
    void HideOrShowVisibilityGroup(bool isOn);
    void HideOrShowIKFKVisibilityGroup(bool isOn);
    void HideOrShowOpearateGroup(bool isOn);
    void OnBtnClick(bool isOn, const std::any& param);
    void OnLeftBtnClick(bool isOn, const std::any& param);
    void OnValueChange(int value, const std::any& param);
    /// Whether the current view is one of the face's.
    bool IsHideFkShow() const;

    void Refresh() override;
    /// Activates the panel where the screen has room for it, then fills it.
    void Show() override;

protected:
    void OnDestroy() override;

private:
    enum class Family { None, Body, Face, Capture };

    void Init();
    /// At the right on a landscape screen, above the bottom rows on a portrait one.
    void PlaceForScreen(bool portrait);
    Family FamilyOf(const Ref<ControlPanelBaseView>& view) const;
    void ShowName(bool show);
    /// Shows or hides the bound figure's handles as its own flags say, or hides them all for the face.
    void ShowHandles(bool faceFamily);
    /// Forgets the slots last applied: they belong to the figure and the sets they were picked from.
    void ForgetSlots();
    /// The slots belong to the figure: the drawers left open show the bound figure's, or none.
    void RebuildOpenDrawers();
    void PlaceSideGroup(ButtonGroup& group, float y);
    Ref<ButtonGroup> FillSideGroup(Ref<ButtonGroup> group, const std::vector<ButtonParams>& buttons);
    void SetGroupButton(const Ref<ButtonGroup>& group, const std::string& name, ButtonState state);
};

}  // namespace KuvoLab
