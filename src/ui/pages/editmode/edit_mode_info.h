#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/math/color.h"
#include "ui/pages/actor/package_groups.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/helpers/square_mask.h"

namespace Kuvo3 {
class ArchiveActor;
struct DiyPreData;
class PoseInfos;
}  // namespace Kuvo3

namespace KuvoLab {

class BaseButtonCombine;
class HSVColorBoard;
class EditModeInfo;

/// The face areas of the edit mode: the feature row of "脸型", and the menus of face paint and expression.
class DiyFaceInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_DiyFaceInfo_RootBtnClick";
    static constexpr std::string_view featureKey = "MAIN_UI_BOTTOM_EVENT_DiyFaceInfo_featureKey";

    EditModeInfo& editModeInfo;

    explicit DiyFaceInfo(EditModeInfo& page);
    void OnRootBtnClick(bool on, const std::any& label);
    void OnFeatureBtnClick(bool on, const std::any& label);
};

/// The rows of the character edit mode: its categories, the menu of each part with its presets, sliders, colours,
/// texture, height and own presets, the pose preview and the exit dialog. Each row only sends commands to the edit
/// service; the current actor is that service's, read at each use. Lives as long as the editor.
class EditModeInfo {
public:
    using Part = pb::DiyActorParamPrefabType;

    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_RootBtnClick";
    static constexpr std::string_view topKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_topKey";
    static constexpr std::string_view lastMenuBtnEvt = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_lastMenuBtnEvt";
    static constexpr std::string_view faceKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_faceKey";
    static constexpr std::string_view skinKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_skinKey";
    static constexpr std::string_view hairKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_hairKey";
    static constexpr std::string_view clothKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_clothKey";
    static constexpr std::string_view preKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_preKey";
    static constexpr std::string_view preFaceKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_preFaceKey";
    static constexpr std::string_view preClothKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_preClothKey";
    static constexpr std::string_view colorKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_colorKey";
    static constexpr std::string_view texureKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_texureKey";
    static constexpr std::string_view heightKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_heightKey";
    static constexpr std::string_view diyKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_diyKey";
    static constexpr std::string_view diyOperKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_diyOperKey";
    static constexpr std::string_view saveKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_saveKey";
    static constexpr std::string_view resetKey = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_resetKey";
    static constexpr std::string_view inputKey = "MAIN_UI_ON_BOTTOMMENU_EditModeInfo_INPUT";
    static constexpr std::string_view actionKey = "MAIN_UI_ON_BOTTOMMENU_EditModeInfo_ACTION";
    static constexpr std::string_view actionKey1 = "MAIN_UI_ON_BOTTOMMENU_EditModeInfo_ACTION1";

    /// The library package of the preview poses.
    static constexpr std::string_view kPosePackage = "pose/ch/movable/pose_cp0602_051";

    std::string mainType;                            ///< The category last opened.
    std::string preType;                             ///< The display name of the part whose menu is open.
    int lastMenuIndex = 0;                           ///< The row of that menu; its items open in the next.
    std::optional<pb::DiyActorParamPrefab> dppData;  ///< The part's values, sent with every operation.
    bool isUniformColor = false;
    std::string colorSelectPar;  ///< The colour slot that the board edits.
    Ref<HSVColorBoard> hSVColorBoard;
    std::string diyPath;                         ///< The chosen own preset.
    std::string savename;                        ///< For the next save.
    std::map<std::string, std::string> iconDic;  ///< Preset icons by icon path.
    PackageGroups<std::string> poseGroups;       ///< The icons of the preview poses, by group.
    std::string poseId = "pose_cp0602_051";
    std::string poseName;
    std::vector<std::string> canChange{"身体", "瞳孔", "眉毛", "鼻子", "嘴巴", "脸部皮肤", "脸部表情", "服装外套"};
    std::vector<std::string> maskTexture{"脸部表情", "服装套装", "发型套装"};
    std::vector<std::string> maskNonePar{"脸部预设", "眼睛预设", "身体", "脸部表情"};
    /// The camera's own mask while the page shows its square frame.
    std::optional<RememberedMask> mask;
    bool isShowMask = false;
    DiyFaceInfo diyFaceInfo{*this};

    EditModeInfo();
    EditModeInfo(const EditModeInfo&) = delete;
    EditModeInfo& operator=(const EditModeInfo&) = delete;

    /// Queues one customisation with the open part's values.
    void SendMsg(pb::DiyActorOperation::OperType type, const std::string& text = {}, bool flag = false,
                 platform::Color colour = {0, 0, 0, 0}, float number = 0);
    /// Frames the current camera on the current actor.
    static void UpdateBox(pb::UpdateBoxShow::ShowType type);
    /// Shows or hides the square frame; hiding gives the camera its own mask back, switched off.
    void SetMaskActive(bool show);
    /// Builds the menu of a part in `row` and opens its first item.
    void AddLastMenu(const std::vector<std::string>& items, int row, const std::string& part);
    /// Rebuilds the top and bottom menus once the edit mode has come to `editing`: the stage opens and closes a few
    /// frames after its command, and its menus stand in for the usual ones only while it is up.
    static void RefreshMenusWhenEditing(bool editing);
    /// Whether a name may be saved under: what the store of own items refuses is refused here too.
    static bool IsSavableName(std::string_view name);

    void OnTopBtnClick(bool on, const std::any& label);
    void OnRootBtnClick(bool on, const std::any& label);
    void OnSkinBtnClick(bool on, const std::any& part);
    void OnHairBtnClick(bool on, const std::any& label);
    void OnClothBtnClick(bool on, const std::any& label);
    void OnActionBtnClick(bool on, const std::any& group);
    void OnAction1BtnClick(bool on, const std::any& icon);
    void OnLastMenuBtnClick(bool on, const std::any& key);
    void OnFaceBtnClick(bool on, const std::any& type);
    void OnPreBtnClick(bool on, const std::any& id);
    void OnPreFaceBtnClick(bool on, const std::any& id);
    void OnPreClothBtnClick(bool on, const std::any& id);
    void OnDiyBtnClick(bool on, const std::any& name);
    void OnDiyOperBtnClick(bool on, const std::any& label);
    void OnSaveBtnClick(bool on, const std::any& label);
    void OnResetBtnClick(bool on, const std::any& type);
    void OnInputValueChange(const std::string& text, const std::any& parameter);
    void OnColorBtnClick(bool on, const std::any& slot);
    void OnColorBoardOpeartion(const bool& on, const std::any& message);
    void OnTexureBtnClick(bool on, const std::any& label);
    void OnHeightBtnClick(bool on, const std::any& label);

private:
    static Ref<Kuvo3::ArchiveActor> CurActor();
    void ShowPoseGroups();
    void ShowDrivePresets(Part type, int row);
    void ShowPresets(int row);
    void ShowPre(const std::vector<Kuvo3::DiyPreData>& choices, int row, Part type, std::string_view key);
    void ShowSelfPresets(std::vector<ButtonParams>& buttons);
    void ShowSaveDialog(std::vector<Ref<BaseButtonCombine>>& widgets);
    void SavePrefab(bool isOfficial, Part type);
    void ShowColorRow(std::vector<Ref<BaseButtonCombine>>& widgets);
    void ShowTextureRow(std::vector<Ref<BaseButtonCombine>>& widgets);
    void ShowHeightRow(std::vector<Ref<BaseButtonCombine>>& widgets);
    void CloseColorBoard();
    /// Sends the picked colour, at most once a frame; what comes later in the frame goes with the next.
    void SendPickedColor(platform::Color colour);
    void FlushPickedColor();

    bool listeningToBoard_ = false;
    std::optional<platform::Color> pendingColor_;
    int64_t colorSentFrame_ = -1;
    int poseRequest_ = 0;  ///< Tells the icon answers of the latest group click from older ones.
};

}  // namespace KuvoLab
