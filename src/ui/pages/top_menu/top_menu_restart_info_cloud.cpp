// The new-work menu's cloud rows: the artworks' upload to and download from the lab server, under one account.

#include <algorithm>
#include <filesystem>

#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "scene/library/lab_server_tools.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/top_menu/top_menu_restart_info.h"
#include "ui/pages/top_menu/top_menu_tools.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

using TopMenuTools::Button;
using enum ButtonType;

constexpr std::string_view kAccountPreference = "SaveDataID";

// Erases each occurrence of `what` and puts nothing in its place. The search resumes at the same
// position because the rest of the text has moved there, so "a.artwork" becomes "a". `what` must
// not be empty: an empty text is found again at once and the loop would not end.
void ReplaceAll(std::string& text, std::string_view what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

// Reads the account before the row is built, so the input field starts with the stored name, or
// "kuvo" if none is stored. The row goes to top row 3; the lists open in row 4 and the
// confirmation in row 5.
void TopMenuRestartInfo::ShowCloudRow() {
    userID = Preferences::GetString(kAccountPreference, "kuvo");
    const std::vector<ButtonParams> caption{
        Button("档案名称", SingleButton, ButtonState::Enable, arkworkKey, std::any(std::string()))};
    const std::vector<ButtonParams> transfers{Button("上传", ExtendToggle, ButtonState::UnSelected, arkworkKey),
                                              Button("下载", ExtendToggle, ButtonState::UnSelected, arkworkKey)};
    std::vector<Ref<BaseButtonCombine>> row{ManyButton::Create(caption, 0),
                                            InputArea::Create(userID, valueKey, std::any(std::string("档案名称"))),
                                            ManyButton::Create(transfers, 0)};
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 3, std::any(std::move(row)));
}

// The text checked here is the one ShowCloudRow gave to its input area; a change reported with
// another text is ignored. Member and preference are set together, so the next transfer and the
// next opening use the same account.
void TopMenuRestartInfo::OnValueChange(const std::string& inputStr, const std::any& obj) {
    if (PageRows::Text(obj) != "档案名称") return;
    userID = inputStr;
    Preferences::SetString(kAccountPreference, inputStr);
}

std::vector<std::string> TopMenuRestartInfo::LocalArtworkFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception from this constructor.
    for (const auto& entry : std::filesystem::directory_iterator(savePath, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".artwork") names.push_back(entry.path().stem());
    }
    // Directory iteration has no defined order, so the names are sorted to keep the buttons in a
    // stable one.
    std::ranges::sort(names);
    return names;
}

void TopMenuRestartInfo::ShowUploadList() {
    std::vector<ButtonParams> row;
    for (const std::string& name : LocalArtworkFiles()) {
        row.push_back(
            Button(name, GroupToggle, ButtonState::UnSelected, arkworkSubKey, std::any("上传_" + name), true));
    }
    TopMenuTools::AddTopRow(4, std::move(row));
}

void TopMenuRestartInfo::ShowDownloadList() {
    // A request takes a new number, and its reply acts only while that number is the latest: after
    // requests 1 and 2, the reply to 1 finds 2 and stops.
    const int listing = ++*listing_;
    LabServerTools::DownloadAllSD(
        userID, "",
        [this, alive = std::weak_ptr<int>(listing_), listing](std::vector<LabServerTools::SaveData> datas) {
            // A later listing, or the end of the page, makes this reply moot.
            const std::shared_ptr<int> latest = alive.lock();
            // This check must come before any member is touched, because `this` is captured as a
            // bare pointer and does not keep the page alive.
            if (!latest || *latest != listing) return;
            downLoadDatas.clear();
            std::vector<ButtonParams> row;
            for (const LabServerTools::SaveData& data : datas) {
                // The bytes are kept with the name, so a confirmed download writes from memory and
                // does not ask the server again.
                downLoadDatas.push_back({data.uid, data.name, std::string(data.data.begin(), data.data.end())});
                row.push_back(Button(data.name, GroupToggle, ButtonState::UnSelected, arkworkSubKey,
                                     std::any("下载_" + data.name), true));
            }
            TopMenuTools::AddTopRow(4, std::move(row));
        },
        [alive = std::weak_ptr<int>(listing_), listing] {
            // Said on the screen: without it a listing that never comes looks like an account with nothing saved.
            const std::shared_ptr<int> latest = alive.lock();
            if (latest && *latest == listing) {
                EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("云存档列表下载失败"));
            }
        });
}

// A transfer takes two clicks. The first carries verb and name, stores the name and opens row 5;
// the confirming click carries a verb without "_", so its own name is empty and the stored one is
// used.
void TopMenuRestartInfo::OnSubBtnClick(bool isOn, const std::any& obj) {
    const auto [verb, name] = TopMenuTools::SplitVerb(PageRows::Text(obj));
    const auto confirmRow = [](std::string first, const char* confirm, const char* cancel) {
        TopMenuTools::AddTopRow(
            5,
            {Button(std::move(first), SingleButton, ButtonState::Enable, arkworkSubKey, std::any(std::string(confirm))),
             Button("取消", SingleButton, ButtonState::Enable, arkworkSubKey, std::any(std::string(cancel)))});
    };
    if (verb == "上传") {
        if (!isOn) return TopMenuTools::RemoveTopRow(5);
        uploadName = name;
        return confirmRow("上传", "确定上传", "取消上传");
    }
    if (verb == "确定上传") return LabServerTools::UploadSD(userID, uploadName, savePath + uploadName + ".artwork");
    if (verb == "下载") {
        if (!isOn) return TopMenuTools::RemoveTopRow(5);
        downloadName = name;
        ReplaceAll(downloadName, ".artwork");
        const std::vector<std::string> local = LocalArtworkFiles();
        const bool overwrites = std::ranges::any_of(
            local, [this](const std::string& artwork) { return downloadName.find(artwork) != std::string::npos; });
        // Both labels carry the same verb, so the choice changes only the wording, not the write
        // that follows.
        return confirmRow(overwrites ? "覆盖" : "下载", "确定下载", "取消下载");
    }
    if (verb == "确定下载") {
        // The list shows the server's names; the choice is kept without its extension.
        const auto entry = std::ranges::find_if(downLoadDatas, [this](const LabSaveData& data) {
            // Both sides are compared without the extension, so a server entry "a.artwork" matches
            // the choice "a".
            std::string stripped = data.name;
            ReplaceAll(stripped, ".artwork");
            return stripped == downloadName;
        });
        if (entry == downLoadDatas.end()) return;
        // One file of the artwork folder, never one below it or beside it.
        const bool plain = downloadName.find_first_of("/\\") == std::string::npos;
        const std::optional<std::filesystem::path> file =
            plain ? TryConfinePath(savePath, downloadName + ".artwork") : std::nullopt;
        if (!file) {
            LogWarning("A download named {} would leave the artwork folder; it is not written", downloadName);
            return;
        }
        // Creating the folder and writing can both throw; the return in the handler keeps the
        // success message from following the failure message.
        try {
            WriteFile(WithFolderCreated(*file), entry->data);
        } catch (const std::exception& error) {
            LogError("The download {} could not be written: {}", downloadName, error.what());
            EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "下载失败:" + downloadName);
            return;
        }
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "下载成功:" + downloadName);
        return;
    }
    if (verb == "取消上传" || verb == "取消下载") return TopMenuTools::RemoveTopRow(5);
}

}  // namespace KuvoLab
