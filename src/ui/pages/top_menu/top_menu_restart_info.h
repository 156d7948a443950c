#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KuvoLab {

/// One saved entry of the lab server: its account, name and bytes.
struct LabSaveData {
    std::string uid, name, data;
};

/// "新建重启": a new illustration in a page size and orientation, the default view mode of new works, the last work,
/// the local artworks (new, open, copy, delete) and their upload to and download from the lab server.
/// Made once by the coordinator, right after `TopMenuInfo`; it listens to its own keys from its constructor for the
/// life of the front end. Main thread only.
class TopMenuRestartInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_RESTAR_EVENT";
    static constexpr std::string_view arkworkKey = "MAIN_UI_ON_RESTAR_ARTWORK_EVENT";
    static constexpr std::string_view arkworkSubKey = "MAIN_UI_ON_RESTAR_ARTWORK_SUB_EVENT";
    std::string valueKey;

    std::string savePath;  ///< The artwork store's folder, ending in "/".
    /// Page sizes in pixels as (short side, long side), by preset; "设备尺寸" is the screen's when the page was made.
    std::map<std::string, std::pair<int, int>> portraitSizeDic;
    std::string selectedName;  ///< The artwork the list shows chosen, which 复制, 删除 and 激活 act on; empty for none.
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
    /// Starts a new work once the work on screen may go: at once when it holds nothing unsaved, else after the user's
    /// answer to the question of saving it. A size key without a preset starts nothing.
    void OnRestart(const std::string& typeStr, const std::string& oriStr, const std::string& sizeKey);

private:
    /// Closes the deeper rows, clears the selection, hands an illustration's page size, as (short side, long side),
    /// to the test harness and resets the scene.
    static void StartNewWork(const std::string& typeStr, const std::string& oriStr,
                             std::optional<std::pair<int, int>> sides);
    void ShowCloudRow();
    void ShowUploadList();
    void ShowDownloadList();
    std::vector<std::string> LocalArtworkFiles() const;
    std::shared_ptr<int> listing_ = std::make_shared<int>(0);  // Numbers the download listings; the latest wins.
};

}  // namespace KuvoLab
