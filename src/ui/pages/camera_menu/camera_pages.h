#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "ui/pages/camera_menu/camera_function_pages.h"
#include "ui/pages/camera_menu/camera_page_rows.h"

namespace Kuvo3 {
class AnimCom;
class ArchiveCamera;
}  // namespace Kuvo3

namespace KuvoLab {

// The camera pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

/// The camera list's answers, the current camera of every camera page, its category row and its animation presets.
class BMCameraInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraInfo_SubBtnClick";
    static constexpr std::string_view rightClick = "MAIN_UI_BOTTOM_EVENT_BMCameraInfo_rightClick";
    static constexpr std::string_view aniEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraInfo_AniClick";
    /// The current camera of the camera pages, or none. Its archive holds the live node, which a raw node pointer
    /// would outlive.
    static Ref<Kuvo3::ArchiveCamera>& curCameraNode();
    /// The animation of the current camera's object, or none.
    static Ref<Kuvo3::AnimCom>& curCameraAnim();

    /// The chosen animation preset's name.
    std::optional<std::string> objPath;

    BMCameraInfo();
    /// Makes the animation of the camera with that number, or of the object of `tran`, the current one.
    static void UpdateCameraAnim(int cameraIndex, Ref<Transform> tran = nullptr);
    /// Shows the current camera's category row in row 2.
    static void ShowCameraOneUI();

    void OnCameraBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnRightClick(bool on, const std::any& label);
    void OnAniClick(bool on, const std::any& label);

private:
    void ShowFunctionRow(bool on);
    void ShowAnimationTabs(bool on);
    void ShowPresetList();
    /// The file of the chosen preset.
    std::string PresetPath() const;
};

/// The lens: its type, its field of view and, for the distorting lenses, the strength of the distortion.
class BMCameraShotInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraShotInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraShotInfo_SubBtnClick";
    static constexpr std::string_view istEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraShotInfo_istEvtKey";
    std::string inputKey = "BMCameraShotInfo_viewFastEvtKey_inputKey";
    CameraKeys keys;

    BMCameraShotInfo();
    void OnRootBtnClick(bool on, const std::any& label);
    void OnLensBtnClick(bool on, const std::any& lensType);
    void OnValueChange(int value, const std::any& label);
    void OnIntensitySwitch(bool on, const std::any& label);
    /// The value keyed for a label of `keys`.
    std::vector<std::any> ValuesOf(const std::string& label) const;
};

/// The colour grading: tone mapping, white balance, colour adjustments, lift/gamma/gain and
/// shadows/midtones/highlights.
class BMCameraAdjColorInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_SubBtnClick";
    std::string tonemappingEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_tonemappingEvtKey";
    std::string wbEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_wbEvtKey";
    std::string wbInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_wbInputKey";
    std::string colorAdjEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_colorAdjEvtKey";
    std::string colorAdjInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_colorAdjInputKey";
    std::string gammaEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_gammaEvtKey";
    std::string gammaInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_gammaInputKey";
    std::string smhEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraAdjColorInfo_smhEvtKey";
    std::string smhInputKey = "BMCameraAdjColorInfo_viewFastEvtKey_smhInputKey";
    /// The lift, gamma or gain colour, and the shadows, midtones or highlights colour, last opened for editing.
    std::optional<std::string> gammaColorStr, smhColorStr;
    CameraKeys keys;

    BMCameraAdjColorInfo();
    void OnRootBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnTonemappingBtnClick(bool on, const std::any& parameter);
    void OnWhiteBalanceBtnClick(bool on, const std::any& label);
    void OnWhiteBalanceInputChange(int value, const std::any& label);
    void OnColorAdjBtnClick(bool on, const std::any& label);
    void OnColorAdjInputChange(int value, const std::any& label);
    void OnGammaBtnClick(bool on, const std::any& label);
    void OnGammaInputChange(int value, const std::any& label);
    void OnSMHBtnClick(bool on, const std::any& label);
    void OnSMHInputChange(int value, const std::any& label);
    /// The board's operations while the colour filter, a lift/gamma/gain colour or a shadows/midtones/highlights
    /// colour is edited: one of them listens at a time.
    void OnAdjColorHSBEdit(bool on, const std::any& message);
    void OnGammaColorHSBEdit(bool on, const std::any& message);
    void OnSMHColorEdit(bool on, const std::any& message);
    /// The value(s) keyed for a key label: one number, or three for a colour.
    std::vector<std::any> GetChannelAndValueByName(const std::string& label) const;

private:
    enum class Board { None, Adjust, Gamma, SMH };
    /// Opens the one colour board on `start`, closing any other first, and listens to it for `board`.
    void OpenBoard(Board board, const pb::Color256& start);
    /// Stops listening for `board`, when it is the one listened to; the board stays open.
    void StopBoard(Board board);
    /// Closes the board that the page listens to, if any.
    void EndEditing();
    /// Whether the message is a pick of the page's own board for `board`; stops listening when it is closed, or
    /// when another board has opened since.
    bool TakePick(Board board, const std::any& message, pb::Color256& picked);
    /// Puts a picked colour into the named colour of the group, keeping its alpha, which is its strength.
    void ApplyPick(pb::EditCameraPostEffects::MsgType mType, std::string_view group,
                   const std::optional<std::string>& edit, const pb::Color256& picked);
    Board listening_ = Board::None;
    Ref<HSVColorBoard> board_;
};

/// The colour filter: its seven families, the filters of each, and its switch.
class BMCameraFilterInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraFilterInfo_BtnClick";
    std::string subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraFilterInfo_SubBtnClick";
    std::string blackEvtKey = "MAIN_UI_BOTTOM_EVENT_BMCameraFilterInfo_BlackBtnClick";

    BMCameraFilterInfo();
    void OnRootBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void BlackBtnClick(bool on, const std::any& key);
};

}  // namespace KuvoLab
