#pragma once

#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "scene/library/lab_server_tools.h"
#include "ui/widgets/helpers/square_mask.h"

namespace Kuvo3 {
class ArchiveBase;
}

namespace KuvoLab {

class BaseButtonCombine;

// The pages of the bottom bar that a category opens: each builds its rows and listens to its own keys from its
// constructor, and lives as long as the editor. Main thread only.

/// The extra-functions page: the views' display sets, new views and snapshots, AR, the AI panel, and the way into the
/// import page.
class BottomMenuExtraInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_EVENT";
    static constexpr std::string_view disTypeKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_EVENT_disType";
    static constexpr std::string_view subEventKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_EVENT_OutSide";

    /// Which display set the toggles edit.
    enum class OptType { SetShowType = 0, SetMiniShowType = 1, SetBlenMapType = 2 };

    OptType optType = OptType::SetShowType;
    /// The working copy of the edited set: bit n shows render layer n.
    int curDisState = 0;

    BottomMenuExtraInfo();
    /// Shows or hides the AI picture panel.
    static void OnAIPanelCilck(bool isOn);

    void OnBtnClick(bool on, const std::any& label);
    void OnDisTogBtnClick(bool on, const std::any& kind);
    void OnLoadOutSBtnClick(bool on, const std::any& label);

private:
    void ShowViewFunctions();
    void OnViewFunction(bool on, const std::string& action);
    void OnShowTypeBtnClick(bool on);
    static void LoadOutSide();
};

/// The import page: the imported items of one source format, the picker that brings in more, and what can be done
/// with one item: add it to the view, put it on an actor or a sound track, copy it into the user's own items, delete
/// it, or record a new preview video for it.
class BottomMenuExtraImportInfo {
public:
    static constexpr std::string_view eventKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_EVENT";
    static constexpr std::string_view importKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_IMPORT";
    static constexpr std::string_view itemKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_ITEM";
    static constexpr std::string_view itemKey1 = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_ITEM1";
    static constexpr std::string_view itemKey2 = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_ITEM2";
    static constexpr std::string_view inputKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_INPUT";
    static constexpr std::string_view saveDiyKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_SAVEDIY";
    static constexpr std::string_view recordKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_RECORD";
    static constexpr std::string_view recordValueKey = "MAIN_UI_ON_BOTTOMMENU_EXTRA_IMPORT_RECORD_VALUE";

    static constexpr std::string_view kRefreshTimer = "REFRESH_IMPORT_MENU";
    static constexpr std::string_view kMaskTimer = "CloseHollowOutMask";

    /// The PNG of the add button's picture.
    std::string addIcon;
    pb::ImportAssetType assetType = pb::ImportAssetType::Kuvo_Actor;
    std::string assetName;  ///< The chosen item.
    std::string btnName;    ///< The last operation clicked.
    std::string savename;   ///< The name of a self-made copy.
    std::optional<RememberedMask> mask;
    /// The video the recorder made, not yet used or thrown away.
    std::string saveTempPath;
    /// The item, and the kind, that the running or finished recording belongs to: fixed when it starts.
    std::string recordAssetName;
    pb::ImportAssetType recordAssetType = pb::ImportAssetType::Kuvo_Actor;

    BottomMenuExtraImportInfo();

    /// The folder of a kind's items and the extension shown after an item's name.
    static std::string_view TypeFolder(pb::ImportAssetType type);
    static std::string_view GetExtentionNameByAssetsType(pb::ImportAssetType type);
    /// The preview video of an item.
    static std::string VideoPath(pb::ImportAssetType type, const std::string& item);

    void OnBtnClick(bool on, const std::any& type);
    void OnImportBtnClick(bool on, const std::any& type);
    void OnItemBtnClick(bool on, const std::any& item);
    void OnItemBtnClick1(bool on, const std::any& label);
    void OnItemBtnClick2(bool on, const std::any& actorIndex);
    void OnValueChange(const std::string& text, const std::any& none);
    void OnSaveBtnClick(bool on, const std::any& label);
    void OnRecordBtnClick(bool on, const std::any& label);
    void OnRecordValueChange(const int& value, const std::any& label);

private:
    void ShowItems();
    void ShowRecordPair(bool add);
    void ShowRecordSettings();
    void UseRecording();
    void DropRecording();
    /// Tells the outcome of an import once the import service has finished it, and shows the list again.
    void WatchImport(std::string file);
    /// Does `then` once the import service has done all it was asked, which may take frames: a delete waits for a
    /// sound or motion that is still being read.
    static void AfterOperations(std::function<void()> then);
    /// Puts the square frame on for the row, and takes it off again should the row go unconfirmed.
    void WatchMaskRow(Ref<BaseButtonCombine> row);

    std::map<std::string, std::filesystem::file_time_type> watchedStamps_;
    pb::ImportAssetType watchedType_ = pb::ImportAssetType::Kuvo_Actor;
    Ref<BaseButtonCombine> maskRow_;
};

/// The material page: an object's own material back or edited property by property, and the ready-made materials.
class BottomMenuMaterialInfo {
public:
    static constexpr std::string_view evtKey = "BOTTOMMENU_MATERIAL_EVENT";
    static constexpr std::string_view subEvtKey = "BOTTOMMENU_MATERIAL_SUB_EVENT";
    static constexpr std::string_view partEvtKey = "BOTTOMMENU_MATERIAL_PART_EVENT";
    static constexpr std::string_view colorEvtKey = "BOTTOMMENU_MATERIAL_COLOR_EVENT";
    static constexpr std::string_view switchEvtKey = "BOTTOMMENU_MATERIAL_SWITCH_EVENT";
    static constexpr std::string_view purchasedEvtKey = "BOTTOMMENU_MATERIAL_PURCHASED_EVENT";
    static constexpr std::string_view purchasedSecondEvtKey = "BOTTOMMENU_MATERIAL_PURCHASED_SECOND_EVENT";
    static constexpr std::string_view valueKey = "BOTTOMMENU_MATERIAL_VALUE";

    /// The object whose profile the editing rows read: it is read live through the object, which keeps the values
    /// that the material service changes and never outlives it.
    Ref<ArchiveBase> curData;
    int curType = 0;  ///< The `MaterialType` taken with it.
    std::string curPart, colorStr;

    BottomMenuMaterialInfo();

    void OnBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnPurchasedBtnCilck(bool on, const std::any& path);
    void OnPartEventBtnClick(bool on, const std::any& part);
    void OnColorEditBtnClick(bool on, const std::any& label);
    void OnSwitchBtnClick(bool on, const std::any& key);
    void OnPurchasedSecondBtnCilck(bool on, const std::any& id);
    void OnValueChange(const std::string& text, const std::any& label);
    void OnColorBoardOpeartion(const bool& on, const std::any& message);

private:
    void ShowOwnRow();
    bool listening_ = false;  ///< To the colour board.
};

/// The scene maker: quick saves with a picture, the list of local archives and what can be done with one, autosaves,
/// cloud saves, and a row of authoring tools.
class BottomMenuSceneMakerInfo {
public:
    static constexpr std::string_view evtKey = "BOTTOMMENU_SCENE_MAKER_EVENT";
    static constexpr std::string_view subEventKey = "BOTTOMMENU_SCENE_MAKER_SUB_EVENT";
    static constexpr std::string_view tmpEventKey = "BOTTOMMENU_SCENE_MAKER_TMP_EVENT";
    static constexpr std::string_view n2dEventKey = "BOTTOMMENU_SCENE_MAKER_N2D_EVENT";
    static constexpr std::string_view valueKey = "BOTTOMMENU_SCENE_MAKER_VALUE";
    /// The preference that holds this install's cloud id.
    static constexpr std::string_view kCloudIdPreference = "SceneDataID";

    std::string sceneFloderPath;  ///< Ends in "/self//KuvoScene/".
    std::string tmpPath;          ///< Ends in "/self//KuvoScene/tmp/".
    std::optional<RememberedMask> mask;
    std::string saveName, loadName, changeName;
    std::string uploadName, downloadName, userID;
    std::vector<LabServerTools::SaveData> downLoadDatas;

    BottomMenuSceneMakerInfo();

    /// The archive of a name, and its picture.
    std::string ArchivePath(const std::string& name) const { return sceneFloderPath + name + ".kuvo3D"; }
    std::string ThumbnailPath(const std::string& name) const { return sceneFloderPath + name + ".png"; }
    /// This install's cloud id: the stored one, or a new one that is stored at once.
    static std::string CloudId();

    void OnBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& parameter);
    void OnTmpBtnClick(bool on, const std::any& file);
    void OnN2DBtnClick(bool on, const std::any& key);
    void OnValueChange(const std::string& text, const std::any& label);

private:
    // Local archives
    void QuickSave(bool on);
    void ConfirmSave();
    void ShowArchives();
    void ShowArchiveRow();
    void LoadArchive();
    void CopyArchive(bool rename);
    void DeleteArchive();
    void ExportArchive();
    void ShowTmpSaves();
    // Cloud saves and tools
    void ShowCloudRow();
    void ShowUploads();
    void ShowDownloads();
    void ChooseDownload(bool on, const std::string& name);
    void ConfirmDownload();
    void ShowSpeeds();
    void SetSpeed(const std::string& label, const std::string& text);
    void SaveActorLimits();
    void ShowTestPages();
    void OnTool(bool on, const std::string& label);
    bool OnCloudOrTool(bool on, const std::string& label);
    bool OnCloudSub(bool on, const std::string& action, const std::string& name);
    void PickTestImage();

    Ref<BaseButtonCombine> maskRow_;  ///< The quick-save row while it shows.
    std::string downloadRecord_;      ///< The chosen record's name as the server gave it.
    bool savePending_ = false;        ///< A quick save waits for its picture.
};

}  // namespace KuvoLab
