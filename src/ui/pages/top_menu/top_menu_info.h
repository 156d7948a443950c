#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/vocabulary/obj_type.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// One saved entry of the lab server: its account, name and bytes.
struct LabSaveData {
    std::string uid, name, data;
};

/// The top menu: the buttons of top row 0 for each kind of selected object, and what a click on one of them does.
/// One instance, made by the coordinator; main thread only.
class TopMenuInfo {
public:
    /// The template service's editing flag, as the last `GetInfo` found it.
    bool IsEditingMode = false;
    /// The buttons of row 0 for each kind of selection, made once; `GetInfo` hands out copies.
    const std::map<ObjType, std::vector<ButtonParams>> btnDataDic;

    TopMenuInfo();

    /// A new copy of row 0 of `objType`, each button posting MAIN_UI_ON_TOP_BUTTON_CLICK with its label, the panel
    /// toggles selected where their panel shows; empty for a type without a row.
    std::vector<ButtonParams> GetInfo(ObjType objType);
    /// Carries out a click on the button whose label is `obj`, for a selection of type `ot`.
    void OnBtnClick(ObjType ot, const std::any& obj, bool isOn);

    void OnRestartBtnClick(bool isOn);
    void OnCopyBtnClick(bool isOn, ObjType ot);
    void OnDeleteButtonClick(bool isOn, ObjType ot);
    void OnSaveSelfDIY(bool isOn, ObjType type);
    /// Locks or unlocks the selection, and refreshes the rows once the command has run.
    void OnLockUnLockBtnClick(bool isOn);
    /// Shows or hides the selection, and refreshes the rows once the command has run.
    void OnActiveBtnClick(bool isOn);
    void OnCreateGroupBtnClick();
    void OnGroupButtonClick();
    /// "保存表情" is offered while the selected figure has expressions to save.
    static ButtonState GetMorphBtnState();
    /// The row of the scene-making and template-editing tools; no top button opens it.
    void OnEditToolBtnClick(bool isOn);

    static void ShowOrHideClipsView(bool isOn);
    static void ShowOrHideTimeLine(bool isOn);
    static void ShowOrHideOverView(bool isOn);
    static void ShowOrHideChannelBox(bool isOn);
    static void ShowOrHideSaveLoadView(bool isOn);
    static void ShowOrHideLayersView(bool isOn);
    static void ShowOrHideControlPanel(bool isOn);

private:
    /// Switches every selected light on or off, and the bottom row's switch with them.
    void SwitchLights(bool isOn);
    /// Looks through the selected camera.
    void LookThroughCamera();
    /// The view follows the selected object, with the rows locked, until the same button ends it.
    void FollowWithView(bool isOn);
    void OnViewHistoryBtnClick(bool isOn);
    void OnPathBtnClick(bool isOn);
    /// The selected prop's clip, progress and play state, and the buttons that turn its clip into keys.
    void OnPropAnimationRow(bool isOn);
};

// The deeper rows of the top menu. Each is made once by the coordinator, right after `TopMenuInfo`, and listens to its
// own keys from its constructor for the life of the front end. Main thread only.

/// "新建重启": a new illustration in a page size and orientation, the default view mode of new works, the last work,
/// the local artworks (new, open, copy, delete) and their upload to and download from the lab server.
class TopMenuRestartInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_RESTAR_EVENT";
    static constexpr std::string_view arkworkKey = "MAIN_UI_ON_RESTAR_ARTWORK_EVENT";
    static constexpr std::string_view arkworkSubKey = "MAIN_UI_ON_RESTAR_ARTWORK_SUB_EVENT";
    std::string valueKey;

    std::string savePath;  ///< The artwork store's folder, ending in "/".
    /// Page sizes in pixels as (short side, long side), by preset; "设备尺寸" is the screen's when the page was made.
    std::map<std::string, std::pair<int, int>> portraitSizeDic;
    std::string selectedName;  ///< The artwork chosen in the list; empty for none.
    std::string userID;        ///< The save-data account of upload and download.
    std::string uploadName, downloadName;
    std::vector<LabSaveData> downLoadDatas;  ///< The entries of the last download listing.

    TopMenuRestartInfo();

    void OnBtnClick(bool isOn, const std::any& obj);
    void OnArtWorkClick(bool isOn, const std::any& obj);
    void OnSubBtnClick(bool isOn, const std::any& obj);
    void OnValueChange(const std::string& inputStr, const std::any& obj);
    void OnRestartIkonBtnClick(bool isOn);
    void OnArtWorkBtnClick(bool isOn);
    /// Starts a new work: closes the deeper rows, clears the selection, hands an illustration's page size to the test
    /// harness and resets the scene. A size key without a preset starts nothing.
    void OnRestart(const std::string& typeStr, const std::string& oriStr, const std::string& sizeKey);

private:
    void ShowCloudRow();
    void ShowUploadList();
    void ShowDownloadList();
    std::vector<std::string> LocalArtworkFiles() const;
    std::shared_ptr<int> listing_ = std::make_shared<int>(0);  // Numbers the download listings; the latest wins.
};

/// The copy, paste, pose-copy and delete rows.
class TopMenuCopyInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_COPY_evtKey";
    static constexpr std::string_view copyPoseKey = "MAIN_UI_ON_COPY_copyPoseKey";
    static constexpr std::string_view deleteEvtKey = "MAIN_UI_ON_COPY_deleteEvtKey";

    TopMenuCopyInfo();

    /// Queues `CopyObject` with the operation that `obj` holds; the on-state does not matter.
    void OnBtnClick(bool isOn, const std::any& obj);
    void OnCopyPoseBtnClick(bool isOn, const std::any& obj);
    /// "删除自己" deletes the selection; "角色动画" and "删除动画" clear the keys of the selected objects only, as one
    /// undo step.
    void OnDeleteBtnClick(bool isOn, const std::any& obj);
};

/// "替换…": the choices that replace the selected figure, prop, camera or light, in the bottom rows.
class TopReplaceInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_TopReplaceInfo_evtKey";
    std::string updateReplaceUI = "MAIN_UI_TopReplaceInfo_updateReplaceUI";
    std::string updateDiyReplaceUI = "MAIN_UI_TopReplaceInfo_updateDiyReplaceUI";
    std::string selectReplaceItem = "MAIN_UI_TopReplaceInfo_selectReplaceItem";
    std::string selectDiyReplaceItem = "MAIN_UI_TopReplaceInfo_selectDiyReplaceItem";
    std::string selectDiyImportReplaceItem = "MAIN_UI_TopReplaceInfo_selectDiyImportReplaceItem";
    std::string repLightOrCamera = "MAIN_UI_TopReplaceInfo_repLightOrCamera";

    int curActorUIRow = 0;                            ///< The bottom row of the last bottom button clicked.
    std::vector<std::string> maskAssets{"可变人偶"};  ///< Catalogue entries never listed.
    int operTarget = 3;                               ///< The kind of self-made items shown: actor (3) or prop (4).

    TopReplaceInfo();

    void OnBtnClick(bool isOn, const std::any& obj);
    void OnReplaceActor();
    void OnReplaceProp();
    void OnReplaceCamera();
    void OnReplaceLight();
    void AddNextRowBottom(bool isON, const std::any& path);
    void AddDiyRowBottom(bool isON, const std::any& obj);
    void OnReplaceAssetsClick(bool isOn, const std::any& fullPath);
    void DiyLoad(bool isOn, const std::any& obj);
    void DiyImportLoad(bool isOn, const std::any& obj);
    void OnReplaceLightOrCameraClick(bool isOn, const std::any& obj);
    void UpdateBottomIndex(bool isON, const std::any& row);
    static void SendReplaceMsg(int operType, const std::string& id, const std::string& path);

    /// The label of a catalogue asset: its catalogue name, or "..." and its last 8 characters beyond 12.
    static std::string ShortAssetName(const std::string& name);

private:
    /// Counts the replacements asked for and the catalogue rows asked for: an answer that comes after a later request
    /// is dropped, so a quick switch ends on what was picked last.
    const Shared<int> replaceTurn_ = MakeShared<int>(0);
    const Shared<int> rowTurn_ = MakeShared<int>(0);
};

/// "道具动画": play, pause, scrub and switch the selected prop's own clips, or turn a clip into keys or a timeline
/// clip.
class TopMenuPropAnimationInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_PROP_ANIMAITON_EVENT";
    static constexpr std::string_view evtKey2 = "MAIN_UI_ON_PROP_ANIMAITON_EVENT2";
    static constexpr std::string_view valueKey = "MAIN_UI_ON_PROP_ANIMAITON_VALUE";

    bool isPlaying = false;  ///< The last play state sent.
    int index = 0;           ///< The prop worked on: the selection's, taken when the row is built and on each click.

    TopMenuPropAnimationInfo();

    void OnBtnClick(bool isOn, const std::any& obj);
    void OnBtnClick2(bool isOn, const std::any& obj);
    void OnValueChanged(int value, const std::any& obj);
    /// Takes the prop of the selection, when there is one, as the prop that the row works on.
    void FollowSelection();
};

}  // namespace KuvoLab
