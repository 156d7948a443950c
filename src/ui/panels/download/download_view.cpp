/*
 * Drives the download view's server tab and local tab, with DataModel holding the data and the
 * current choices that lists and cells share. A chosen cell calls the view, which stores the
 * choice in DataModel and then sets the item count of the list that depends on it; the cells of
 * that list read their content back from DataModel by index. The choice must therefore be stored
 * before the list is updated. Downloads write into a cache folder named after the resource type,
 * and the local tab rescans the cache before it lists or relists it.
 */
#include "ui/panels/download/download_view.h"

#include <filesystem>

#include "common/models/game_model.h"
#include "common/tools/log_tools.h"
#include "core/bus/protocal_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/net/http.h"
#include "platform/scene/fields.h"
#include "ui/editor_keys.h"
#include "ui/managers/download_manager.h"
#include "ui/panels/download/resource_names.h"

namespace fs = std::filesystem;

namespace KuvoLab {

namespace {

/// The folder of the cache at that position of `localDict`, if there is one.
const std::vector<fs::path>* FolderAt(int position, std::string* name = nullptr) {
    // The result points into localDict, so it must not be kept across a ScanLocalDir, which may
    // rebuild the entries. An empty cache gives null for every position.
    const auto& folders = DataModel::Instance().localDict;
    if (position < 0 || position >= static_cast<int>(folders.size())) return nullptr;
    const auto found = std::next(folders.begin(), position);
    if (name) *name = found->first;
    return &found->second;
}

/// The view that a cell belongs to.
Ref<DownloadView> ViewOf(const Component& cell) { return cell.GetComponentInParent<DownloadView>(Inactive::Include); }

void SetLabel(const Ref<Text>& text, std::string label) {
    if (text) text->SetText(std::move(label));
}

}  // namespace

// ---- The cells

void DownloadCell::onUpdateItem(int index) {
    // A cell is updated again whenever it shows another item, so the old handler goes first.
    // Otherwise one press would choose as often as the cell had been updated.
    if (toggle) {
        toggle->changed.Clear();
        toggle->changed.Add(this, &DownloadCell::OnToggle);
    }
    ShowItem(index);
}

void DownloadCell::Describe(Fields& fields) {
    fields("text", text);
    fields("toggle", toggle);
}

void DownloadCell::OnToggle(bool isOn) {
    // Switching off is ignored: in an exclusive list the cell that loses the choice reports too,
    // and only the newly chosen one matters.
    if (const Ref<DownloadView> view = ViewOf(*this); view && isOn) Choose(*view);
}

void DownloadCell1::ShowItem(int index) {
    const auto table = DataModel::Instance().GetRes();
    if (index < 0 || index >= static_cast<int>(table.size())) return;
    // The index counts through the table in its own order, and the type found there is kept for
    // OnSelectType.
    resType = std::next(table.begin(), index)->first;
    // The label is the same name that OnClickDownload gives the cache folder for this type.
    SetLabel(text, CacheFolderName(resType));
}

void DownloadCell1::Choose(DownloadView& view) const { view.OnSelectType(*this); }

void DownloadCell2::ShowItem(int index) {
    // The row depends on currentSelect as well as on the index, which is why OnSelectType sets the
    // type before it updates this list.
    DataModel& model = DataModel::Instance();
    const auto table = model.GetRes();
    const auto found = table.find(model.currentSelect);
    if (found == table.end()) return;
    if (index < 0 || index >= static_cast<int>(found->second.size())) return;
    // A copy is kept, because the table is local to this call and OnSelectRes needs the address
    // later.
    resData = found->second[static_cast<size_t>(index)];
    SetLabel(text, resData->file_name);
    model.currentSlectIndex = index;
}

void DownloadCell2::Choose(DownloadView& view) const { view.OnSelectRes(*this); }

void DownloadCell3::Describe(Fields& fields) {
    fields("type", type);
    DownloadCell::Describe(fields);
}

void DownloadCell3::ShowItem(int index) {
    const DataModel& model = DataModel::Instance();
    // A reused cell may still show the mark of another row. The mark is set from the stored
    // choice, silently, so that redrawing a row does not choose it again.
    if (toggle) toggle->SetOnSilently(index == (type == 0 ? model.localSelect : model.localResSelect));
    // The object's name carries the row's position. OnSelectLocalType and OnSelectLocalRes get the
    // position back from the object with RowNumber.
    GetObject().name = std::to_string(index);
    if (type == 0) {
        std::string folder;
        if (FolderAt(index, &folder)) SetLabel(text, folder);
        return;
    }
    const std::vector<fs::path>* files = FolderAt(model.localSelect);
    if (!files || index < 0 || index >= static_cast<int>(files->size())) return;
    info = (*files)[static_cast<size_t>(index)];
    // Shows the name without its last extension, "tree.bin" as "tree", while info keeps the whole
    // path.
    SetLabel(text, info->stem().string());
}

void DownloadCell3::Choose(DownloadView& view) const {
    if (type == 0) {
        view.OnSelectLocalType(*this);
    } else {
        view.OnSelectLocalRes(*this);
    }
}

// ---- DownloadView

void DownloadView::BindEvent() {
    EventManager::AddEventListener(DOWNLOAD_EVENT::UPDATE_DOWNLOADVIEW, this, &DownloadView::OnUpdateDownload);
}

void DownloadView::OnShow() {
    BaseView::OnShow();
    // The list of resources is requested only while none is loaded.
    if (!DataModel::Instance().resDict) EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    Clear();
}

void DownloadView::OnHide() {
    BaseView::OnHide();
    EventManager::RemoveEventListener(DOWNLOAD_EVENT::UPDATE_DOWNLOADVIEW, this, &DownloadView::OnUpdateDownload);
    Clear();
}

void DownloadView::Clear() {
    DataModel& model = DataModel::Instance();
    // -1 means that nothing is chosen. OnClickImport and UpdateLocalResView check for it and do
    // nothing.
    model.currentSlectIndex = -1;
    model.currentSelect = RES_TYPE::actor;
    model.localResSelect = -1;
    model.localSelect = -1;
    SetPercent(0);
}

void DownloadView::ChangeTab(int type) {
    curTabIndex = type;
    // The old choices go before the local list is filled, so no row comes up marked from an
    // earlier visit.
    Clear();
    const bool net = type == 0;
    // The scan comes before UpdateLocalView, which takes its number of rows from localDict.
    if (!net) DataModel::Instance().ScanLocalDir();
    if (netPanel) netPanel->GetObject().SetActive(net);
    if (localPanel) localPanel->GetObject().SetActive(!net);
    if (!net) UpdateLocalView();
}

void DownloadView::OnUpdateDownload() {
    Log("更新下载");
    UpdateTypeView();
    UpdateResView(DataModel::Instance().currentSelect);
}

void DownloadView::UpdateTypeView() {
    if (!typeScroll) return;
    typeScroll->SetItemCount(static_cast<int>(DataModel::Instance().GetRes().size()));
}

void DownloadView::UpdateResView(RES_TYPE type) {
    const auto table = DataModel::Instance().GetRes();
    // An empty table leaves the list as it is, while a type missing from a filled table empties
    // it.
    if (table.empty() || !resScroll) return;
    const auto found = table.find(type);
    resScroll->SetItemCount(found == table.end() ? 0 : static_cast<int>(found->second.size()));
}

void DownloadView::OnSelectType(const DownloadCell1& cell) {
    // Stored first, since the resource cells read currentSelect while the list is being filled.
    DataModel::Instance().currentSelect = cell.resType;
    UpdateResView(cell.resType);
}

void DownloadView::OnSelectRes(const DownloadCell2& cell) {
    if (!cell.resData) return;
    // The label also serves as the store for the choice: OnClickDownload reads its address back
    // from this text.
    SetLabel(urlText, fmt::format("{}/{}", DownloadManager::DOWNLOAD_URL(), cell.resData->uri));
}

void DownloadView::UpdateLocalView() {
    if (!typeLocalScroll) return;
    typeLocalScroll->SetItemCount(static_cast<int>(DataModel::Instance().localDict.size()));
}

void DownloadView::OnSelectLocalType(const DownloadCell3& cell) {
    DataModel::Instance().localSelect = RowNumber(cell.GetObject());
    UpdateLocalResView();
}

void DownloadView::UpdateLocalResView() {
    const DataModel& model = DataModel::Instance();
    if (model.localSelect < 0 || !resLocalScroll) return;
    const std::vector<fs::path>* files = FolderAt(model.localSelect);
    // A position with no folder behind it gives an empty list.
    resLocalScroll->SetItemCount(files ? static_cast<int>(files->size()) : 0);
}

void DownloadView::OnSelectLocalRes(const DownloadCell3& cell) {
    DataModel::Instance().localResSelect = RowNumber(cell.GetObject());
}

void DownloadView::OnClickImport() {
    const DataModel& model = DataModel::Instance();
    if (model.localSelect < 0 || model.localResSelect < 0) return;
    // Both positions are checked against the current scan, as the cache may have shrunk since the
    // row was chosen.
    if (const std::vector<fs::path>* files = FolderAt(model.localSelect);
        files && model.localResSelect < static_cast<int>(files->size())) {
        const fs::path file = (*files)[static_cast<size_t>(model.localResSelect)];
        Log("删除资源{}", file.string());
        std::error_code error;
        // The error_code form reports a failure without throwing. A file that is already gone
        // counts as no error, and the lists are refreshed either way.
        fs::remove(file, error);
        if (error) LogTools::LogError(fmt::format("Cannot delete {}: {}", file.string(), error.message()));
    }
    Refresh();
    // On the local tab Refresh rescans but recounts only the folders, so the file list needs its
    // own update afterwards.
    UpdateLocalResView();
}

void DownloadView::Refresh() {
    if (curTabIndex == 0) {
        EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    } else {
        DataModel::Instance().ScanLocalDir();
        UpdateLocalView();
    }
}

void DownloadView::OnClickDownload() {
    const std::string url = urlText ? urlText->GetText() : std::string();
    if (url.empty()) return;
    // Blocks a second download from the button until OnCancel enables it again.
    if (downBtn) downBtn->interactable = false;
    SetPercent(0);
    const Ref<DownloadManager> downloads = GameModel::GetController<DownloadManager>();
    if (!downloads) throw Error("There is no download manager to fetch {}", url);
    const Ref<DownloadView> view = this;
    // Taken at the press, so choosing another type during the download does not change the folder
    // the file goes to.
    const RES_TYPE type = DataModel::Instance().currentSelect;
    downloads->OnDownload(
        url,
        [view, url, type](const HttpResponse& response) {
            const fs::path folder = fmt::format("{}/file_cache/{}", DataFolder().string(), CacheFolderName(type));
            fs::create_directories(folder);
            std::string_view name = url;
            // The file name is what follows the last slash: "packs/actor/x.bin" gives "x.bin". An
            // address ending in a slash gives an empty name, which the check below turns away.
            if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
            const std::optional<fs::path> target = TryConfinePath(folder, name);
            if (!target || name.empty()) {
                LogTools::LogError("下载失败: the address names no file of the cache: " + url);
            } else {
                // A package read from the file lets go of it before it is replaced.
                DataModel::Instance().bundleList.erase(target->string());
                WriteFile(*target, response.body);
                Log("下载成功{}", target->string());
            }
            // The file is written whether or not the view still exists; only the bar and the
            // button depend on it.
            if (view) view->OnCancel();
        },
        [view](const HttpResponse&) {
            if (view) view->OnCancel();
        },
        [view](int64_t received, int64_t expected) {
            // Without a known total there is nothing to divide by, so the bar stays put. With 50
            // of 200 received it goes to 25.
            if (view && expected > 0) {
                view->SetPercent(static_cast<float>(received) / static_cast<float>(expected) * 100);
            }
        },
        true, true);
}

// The common end of a download, reached after success, after failure and from the cancel button.
void DownloadView::OnCancel() {
    SetPercent(0);
    if (downBtn) downBtn->interactable = true;
}

float DownloadView::Percent() const { return bar ? bar->Value() * 100 : 0; }

void DownloadView::SetPercent(float percent) {
    // The bar works from 0 to 1 and the view in percent, so 25 is stored as 0.25. Percent converts
    // it back.
    if (bar) bar->SetValue(percent / 100);
}

}  // namespace KuvoLab
