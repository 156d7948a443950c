#pragma once

// The camera pages of the function row and the effects page: each builds its rows from the current camera when they
// open, queues a command for every change, and keeps no copy of a camera's values. Main thread only.

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "ui/pages/camera_menu/camera_page_rows.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
class ArchiveCamera;
}

namespace KuvoLab {

/// The view aids of the current camera: preset sides, its history of view moves, framing, the display switches, the
/// safe frames, the grid's axes and the clip planes, each value with its key button.
class BMCameraFunctionViewInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraFunctionViewInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraFunctionViewInfo_subEvtKey";
    static constexpr std::string_view shortcutKey = "BMCameraFunctionViewInfo_viewFastEvtKey_shortcutKey";
    const std::string inputKey = "BMCameraFunctionViewInfo_viewFastEvtKey_inputKey";
    const std::string showKey = "BMCameraFunctionViewInfo_viewFastEvtKey_showKey";
    const std::string boxKey = "BMCameraFunctionViewInfo_viewFastEvtKey_boxKey";
    const std::string gridKey = "BMCameraFunctionViewInfo_viewFastEvtKey_gridKey";
    CameraKeys keys;

    /// The clip planes are slider values that the camera holds within these bounds.
    static constexpr float kPlaneMin = 0, kPlaneMax = 100, kCullMin = 0.01f, kCullMax = 1;

    BMCameraFunctionViewInfo();

    /// Shows the five groups.
    void OnRootBtnClick();
    void OnSubBtnClick(bool on, const std::any& label);
    /// Shows the clip-plane row of that node.
    void UpdateCameraFar(const pb::CameraNode& node);
    void OnShortcutBtnClick(bool on, const std::any& text);
    void OnShortcutViewBtnClick(const std::string& name);
    void OnHistoryViewBtnClick(const std::string& name);
    void OnBoxViewBtnClick(const std::string& name);
    void OnShowBtnClick(bool on, const std::any& label);
    void OnBoxBtnClick(bool on, const std::any& kind);
    void OnViewGridBtnClick(bool on, const std::any& id);
    /// A typed clip distance. The live node is left alone until the command has run, so that the camera records the
    /// value it replaces and one undo brings it back.
    void OnNumInput(const std::string& text, const std::any& label);
    /// A typed plane, held to the camera's range; the other plane stays where it is.
    void OnCameraNearPlanInputChange(float value);
    void OnCameraFarPlanInputChange(float value);
    void OnCameraCullDistanceInputChange(float value);
    /// Keys a clip plane, which has a channel of its own.
    void OnAnimKeyBtnClick(bool on, const std::any& label);
    /// Shows the current camera's values on the buttons of the group row, after every key-state refresh and every
    /// undone or redone camera edit.
    void OnUndoFinish();
    void OnStepUndone(pb::Command::Method method);

private:
    /// The first widget of the clip-plane row while that row shows. Widgets are refreshed by position, which in
    /// another page's row would be another button.
    Ref<BaseButtonCombine> clipRow_;
};

/// The camera's type and side tilt, the way into the view aids, its hollow-out mask and its 3D notes.
class BMCamFunctionInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCamFunctionInfo_BtnClick";
    static constexpr std::string_view kRefreshTimer = "Refresh3DTextArea";
    const std::string inputKey = "BMCamFunctionInfo_viewFastEvtKey_inputKey";
    const std::string maskKey = "BMCamFunctionInfo_viewFastEvtKey_maskKey";
    const std::string textKey = "BMCamFunctionInfo_viewFastEvtKey_3DTEXT";
    const std::string textAreaKey = "BMCamFunctionInfo_viewFastEvtKey_TEXT_AREA";
    CameraKeys keys;

    /// The camera whose mask the mask row edits, from when the row was last opened.
    Ref<Kuvo3::ArchiveCamera> curCam;
    /// Whether a ratio is chosen upright. Read from the mask each time the row is built.
    bool isVer = false;
    /// The title of the chosen note.
    std::string curSelect;
    /// The current camera's notes at the last rebuild of the note rows.
    std::vector<pb::Note3DExt> notes;

    /// The ratio classes of the mask row, in its order.
    static constexpr std::string_view kRatios[] = {"正方形", "16:9", "5:4", "7:5", "4:3"};
    /// The class of a stored mask size; every size the row stores maps back to its own.
    static int RatioClass(int w, int h);

    BMCamFunctionInfo();

    void OnBtnClick(bool on, const std::any& label);
    /// Rebuilds the note editor and the list of notes.
    void Refresh3DTextArea();
    void OnNumInput(int value, const std::any& label);
    /// Queues the mask of `curCam` as its node holds it.
    void SetHollowOutMask();
    void OnMaskSecondBtnClick(bool on, const std::any& label);
    void On3DTextBtnClick(bool on, const std::any& label);
    void OnTextAreaValueChanged(const std::string& text, const std::any& parameter);
    /// Keys the mask's size, which is two curves.
    void OnAnimKeyBtnClick(bool on, const std::any& label);
    void OnUndoFinish();

private:
    void ShowTypeRow();
    void ShowMaskRow();
    void ArmRefresh();
    /// The first widget of the mask row while that row shows, for the same reason.
    Ref<BaseButtonCombine> maskRow_;
};

/// What a camera shows behind the scene: nothing, a sky, a solid or gradient fill, or a placed picture. It edits the
/// current camera, or the free view when it is opened from the assist tools.
class BMCamFunctionBgInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_BMCamFunctionBgInfo_evtKey";
    const std::string subBtnKey = "MAIN_UI_ON_BOTTOMMENU_BMCamFunctionBgInfo_subBtnKey";
    const std::string menuBtnKey = "MAIN_UI_ON_BOTTOMMENU_BMCamFunctionBgInfo_menuBtnKey";
    const std::string hdrSelectKey = "MAIN_UI_ON_BOTTOMMENU_BMCamFunctionBgInfo_hdrSelectKey";
    const std::string inputKey = "MAIN_UI_ON_BOTTOMMENU_BMCamFunctionBgInfo_inputKey";
    /// Who the commands address: the selected camera, or the free view.
    pb::EditCameraNode::CameraType cType = pb::EditCameraNode::CurFocus;
    /// The edited camera, chosen when the page opens.
    Ref<Kuvo3::ArchiveCamera> camera;
    std::string lastSubBtnName;

    /// The fill types' texts, by their number.
    static constexpr std::string_view colorTypeDic[] = {"纯色", "线性", "径向", "对称"};
    static constexpr Color32 kResetColor{71, 71, 71, 255};

    BMCamFunctionBgInfo();

    /// `forDefaultView` is posted as the button's parameter.
    void OnOpen(bool on, const std::any& forDefaultView);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnMenuBtnClick(bool on, const std::any& action);
    void OnHdrSelect(bool on, const std::any& name);
    void OnInput(int value, const std::any& label);
    void OnColorBoard(bool on, const std::any& message);

private:
    /// The row of the type that the camera shows.
    void ShowTypeRow(pb::CameraNode::CameraBgType type);
    /// Builds the fill row of a fill type, which may be one that is still on its way to the camera.
    void ShowFillRow(pb::RTCameraBackgroundType fillType);
    void ShowSkyRow();
    void ShowQuadRow();
    /// The picture's row, the menu locked to it and the background quad in editing, until the picture is switched off
    /// or the row's exit is tapped.
    void EditPicture();
    void QueueBgType(pb::CameraNode::CameraBgType type);
    void Queue(pb::EditCameraNode edit);
    void StopListening();
    bool listening_ = false;
    Ref<HSVColorBoard> board_;
};

/// Depth of field, vignette, film grain, bloom, chromatic aberration and motion blur of the current camera, each
/// control with its key button.
class BMCameraEffectInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraEffectInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraEffectInfo_SubBtnClick";
    const std::string dofEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_dofEvtKey";
    const std::string dofInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_dofInputKey";
    const std::string dofInputKey2 = "BMCameraAdjColorInfo_viewFastEvtKey_dofInputKey2";
    const std::string vigEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_vigEvtKey";
    const std::string vigInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_vigInputKey";
    const std::string fgEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_fgEvtKey";
    const std::string fgInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_fgInputKey";
    const std::string bloomEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_bloomEvtKey";
    const std::string bloomInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_bloomInputKey";
    const std::string caEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_caEvtKey";
    const std::string caInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_caInputKey";
    const std::string mbEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_mbEvtKey";
    const std::string mbInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_mbInputKey";
    CameraKeys keys;

    BMCameraEffectInfo();

    void OnRootBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    // The switches and values of each effect: every one sets the field that its label names in the whole effect
    // and sends it.
    void OnDofBtnClick(bool on, const std::any& label);
    void OnDofInputChange(int value, const std::any& label);
    void OnDofInputChange2(const std::string& text, const std::any& label);
    void OnVigBtnClick(bool on, const std::any& label);
    void OnVigInputChange(int value, const std::any& label);
    void OnFGBtnClick(bool on, const std::any& label);
    void OnFGInputChange(int value, const std::any& label);
    void OnBloomBtnClick(bool on, const std::any& label);
    void OnBloomInputChange(int value, const std::any& label);
    void OnCABtnClick(bool on, const std::any& label);
    void OnCAInputChange(int value, const std::any& label);
    /// Also the quality choices, which post their number.
    void OnMotionBlurBtnClick(bool on, const std::any& labelOrQuality);
    void OnMotionBlurInputChange(int value, const std::any& label);
    /// The board's operations while the vignette's or the bloom's colour is edited.
    void OnVigColorEdit(bool on, const std::any& message);
    void OnBloomColorEdit(bool on, const std::any& message);
    /// The value, or the three colour components, that a key of that label records; none for another label.
    std::vector<std::any> GetChannelAndValueByName(const std::string& keyLabel) const;

private:
    void OnSwitch(pb::EditCameraPostEffects::MsgType effect, bool on, const std::any& label);
    void OnValue(pb::EditCameraPostEffects::MsgType effect, int value, const std::any& label);
    void EditColour(pb::EditCameraPostEffects::MsgType effect, bool on);
    void OnColourPick(pb::EditCameraPostEffects::MsgType effect, const std::any& message);
    void StopListening();
    /// The effect whose colour the open board edits, while one does, and that board.
    std::optional<pb::EditCameraPostEffects::MsgType> colourEffect_;
    Ref<HSVColorBoard> board_;
};

}  // namespace KuvoLab
