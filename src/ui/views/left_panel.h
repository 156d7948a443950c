#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "messages/Operation.pb.h"
#include "platform/math/shapes.h"
#include "ui/framework/base_view.h"

namespace platform {
class Text;
class Toggle;
class Button;
}  // namespace platform

namespace Kuvo3 {
enum class ObjType;
}

namespace KuvoLab {

class DynamicLayout;

/// One selectable-kind toggle of the left bar: the kind that it lets the user pick in the viewport.
struct STypeTogUI {
    Ref<Toggle> tog;
    pb::SetSelectionType::SelectionType sType = pb::SetSelectionType::All;
};

/// The controls of the left tool bar, inside the bar's template. It wires them when its object is made, and sends what
/// they change as commands through the inbound queue, as a host would; the gizmo mode, spaces, selection, views, mini
/// view, panels, playback and undo all start here. Main thread.
class LeftPanel final : public BaseSimpleView {
public:
    using SelectionType = pb::SetSelectionType::SelectionType;

    // ---- Set by the template

    Ref<Button> btnIk;  ///< Cycles FK, IK and mixed posing; `ikText` shows the mode.
    Ref<Text> ikText;
    Ref<Button> btnCoord;  ///< The coordinate space button; `coordText` shows the space.
    Ref<Text> coordText;
    Ref<Toggle> switchLockIkTog;             ///< IK lock.
    Ref<Toggle> switchSkinTog;               ///< The model's mesh shown.
    Ref<Toggle> switchOutlineTog;            ///< The outline shown; hidden when the bar is made.
    Ref<Toggle> selectModeParent;            ///< Opens the selection modes and kinds.
    std::vector<Ref<Toggle>> selectModeTog;  ///< One per selection mode, in the enumeration's order.
    Ref<Button> selectAllBtn;
    Ref<Button> boxShowBtn;                    ///< Frames the selection.
    std::vector<STypeTogUI> sTypeTogs;         ///< The first entry is never sent, on or off.
    Ref<Toggle> viewTog;                       ///< Opens the view list.
    Ref<DynamicLayout> viewLayout;             ///< The view list: the free view, the time view and the cameras.
    Ref<Toggle> miniTog;                       ///< The mini view on or off.
    Ref<Toggle> moveTog, rotateTog, scaleTog;  ///< The gizmo's mode.
    Ref<Toggle> moveSelectTog, rotateSelectTog, scaleSelectTog;  ///< Each mode's space: on is local.
    Ref<Button> undoBtn, redoBtn;
    Ref<Toggle> daGaneTog;                  ///< The outliner shown.
    Ref<Toggle> chanelTog;                  ///< The channel box shown.
    Ref<Toggle> playTog;                    ///< Playing; its child "select" marks it.
    std::vector<Ref<Toggle>> shortcutTogs;  ///< The free view's fixed sides, by `ShortcutViewType`.

    // ---- State

    std::vector<SelectionType> selectList;
    bool SendTogChangeEvt = true;  ///< False only while the bar shows the gizmo's state without sending it.
    std::vector<std::pair<std::string, int>>
        cameras;                      ///< The rows of the view list and their camera numbers, in order.
    bool isFirstOpenMiniView = true;  ///< The next mini view goes to its first place.
    /// The height at which the bar stands, taken from its template: it hangs below the top rows in either orientation,
    /// and stays there, in its three columns, however many menu rows stack beside it.
    std::optional<float> restHeight;

    /// Where the bar stands for the top rows that show: at its rest height, or, where `BarStepsBelowTopRows`, just
    /// below the lowest top row that reaches down to it, in its three columns still.
    void StepBelowTopRows();

    /// The last state of the mini view toggle, one per engine.
    static bool& miniTogIsOn();

    void BindEvent() override;
    void Init() override;

    // ---- Operations that the template binds to its controls

    /// Cycles FK, IK and mixed posing, shows it and tells the protocol manager.
    void OnSwitchIk();
    /// Cycles the gizmo's coordinate space between local and world, shows it and tells the protocol manager.
    void OnSwitchCoord();
    /// Cycles the gizmo's handle style between three axes and one.
    void OnSwitchContrl();
    void OnSwitchLockIK();
    void OnSwitchSkin();
    void OnOutlineTogChange();
    /// 0 undoes the current camera's last move; anything else redoes it.
    void OnViewAngle(int type);
    /// 0 undoes the last scene operation; anything else redoes it.
    void OnHistory(int type);
    void OnResetPose();
    /// Sends the kinds whose toggles are on.
    void OnClickSelectType();
    void OnSwitchViewMode() {}

    // ---- Operations that others call

    /// The time view on or off, in the main view or in the mini view.
    void SendIsTimeView(bool isMini, bool isTimeView);
    void OnMiniTogChange(bool isOn);
    /// Opens the mini view on camera `index`, at its first place after a start or a reset.
    void MiniView(int index);
    /// The camera that the mini view shows, or showed before it was closed: the painting service forgets it on
    /// closing, the view layers keep it. Throws without the painting service.
    static int ShownMiniCamera();
    /// After a new work: the next mini view is placed afresh.
    void SetRestart() { isFirstOpenMiniView = true; }
    /// Marks the play toggle as playing or not; the toggle itself keeps its state.
    void ChangePlayState(bool isPlaying);
    /// Hugs the left edge of the parent, at the fixed height of its template.
    void ResetRectPos();
    /// Nothing selected shows the view, mini-view and selection controls; a selection shows the gizmo modes instead.
    void OnCameraSelectType(Kuvo3::ObjType type);
    /// Shows that mode on the selection-mode toggles.
    void UpdateSelectModeUIShow(pb::SetSelectionMode::SelectionMode mode);
    /// Fills the view list from the scene's cameras and marks the view shown.
    void UpdateViewDropInfo();
    /// The free view is looked at from a fixed side, orthographic, with the grid plane of that side.
    void OnShortcutViewBtnClick(int index);

private:
    void OnEnable() override;
    void OnDisable() override;
    /// Follows the gizmo's mode, which keys and picks change without telling the bar, and its move space, which the
    /// coordinate button and the move space toggle both set and so both show.
    void Update() override;
    void ShowMoveSpace(bool isLocal);

    void OnSwitchGizmo(int newType);
    void OnSwitchSpace(pb::SublineOptMode mode, bool isOn);
    void OnSwitchSelectmode(bool isOn);
    void OnSublineOptModeChange(pb::SublineOptMode mode);
    void OnUndoFinish(pb::Command::Method method);
    void OnUpdateGizmo(int) {}
    void OnSwitchTogShow(bool canOpt, bool isOn);
    void OnUpdateSkinTogShow(bool isOn);
    void OnUpdateOutlineTogShow(bool isOn);
    void OnChangeOrientation(bool isPortrait);
    void OnEditModeUpdate();
    void ApplyEditMode();
    /// A new page, and the scene it comes with, take the mini view's picture away; one that is open is opened again.
    void OnPageOpened();
    void OnViewPicked(const std::string& des);
    void SetOrthographicTogActive(bool isDefault);
    void OnOutlinerToggle(bool isOn);
    void OnChannelBoxToggle(bool isOn);
    void OnPlayToggle(bool isOn);
    /// The space toggle of the scale gizmo means nothing, as that gizmo is always local: it is usable only in the
    /// other modes.
    void ShowScaleSpaceUsable();
    /// Whether the gizmo scales: its own mode once its service is there, else the mode toggle.
    bool GizmoScales() const;

    std::optional<pb::SublineOptMode> shownMode_;  ///< The gizmo mode that the toggles last showed.
    std::optional<bool> shownMoveIsLocal_;         ///< The move space that the space controls last showed.
};

/// Whether the left bar steps down below the top rows that reach it, rather than those rows beginning beside it: on a
/// phone or tablet held upright, whose narrow top rows would otherwise hide their last buttons behind a drag. A desktop
/// window keeps the bar in its place whatever its shape.
bool BarStepsBelowTopRows();
/// Where the view's orientation cube stands, in screen pixels from the bottom left: its lower left corner and the size
/// of its larger picture. It stands under the left bar, its left edge with the bar's, or beside the bar, level with
/// its foot, when the first bottom row leaves no room under it. The rows stacked above the first never move it: they
/// begin right of it instead. Where the bar steps below the top rows, the cube stands low enough for the bar to step
/// past a few of them, and goes lower only under a bar that steps further. None without a cube.
std::optional<Rect> AxisCubePlace(const RectTransform& leftBar);
/// What stands at the screen's left edge and shows, in screen pixels: the left bar, and the orientation cube where it
/// stands and where it is going. The menu rows that climb or hang beside them begin right of them.
std::vector<Rect> LeftColumn(const RectTransform& leftBar);
/// Asks the cube to stand there. The engine places the cube on the host's command, which the editor gives in its
/// stead.
void PlaceAxisCubeUnder(const RectTransform& leftBar);
/// Asks again when that place has changed, or when a new cube came with a new scene. A hidden cube is placed too, so
/// that it first shows where it belongs.
void KeepAxisCubeUnder(const RectTransform& leftBar);

}  // namespace KuvoLab
