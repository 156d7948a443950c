/*
 * Fetches content from the library server, keeps copies in the local cache and loads the resource
 * list into DataModel. A general download runs from DownloadUri through OnDownload into the
 * Download coroutine, which reports to one of two callbacks unless it is stopped. The requests map
 * holds one entry per address, and a ticket lets a routine tell its own entry from a newer one.
 * UpdateRes takes a separate path, the Refresh coroutine, which is not entered in requests and
 * falls back on the cached list.
 */
#include "common/managers/download_manager.h"

#include "common/models/data_model.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "common/tools/platform_tools.h"
#include "common/views/base_view.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/net/http.h"
#include "scene/library/lab_server_tools.h"

namespace KuvoLab {

namespace fs = std::filesystem;

// Without a server set, the engine's own library server answers, as it does for the library.
std::string DownloadManager::DownloadUrl() { return LabServerTools::BaseAddress() + "/android"; }

void DownloadManager::BindEvent() {
    EventManager::AddEventListener(START_EVENT::OPEN_DOWNLOAD, this, &DownloadManager::ShowDownloadView);
    EventManager::AddEventListener(DOWNLOAD_EVENT::UPDATE_RES_CONFIG, this, &DownloadManager::UpdateRes);
    EventManager::AddEventListener(DOWNLOAD_EVENT::DOWNLOAD_RES, [](EventParam&) {});
    EventManager::AddEventListener(DOWNLOAD_EVENT::IMPORT_RES, this, &DownloadManager::ImportRes);
}

void DownloadManager::DownloadUri(std::string_view uri, Done onSuccess, Done onFailed, Progress onProgress,
                                  bool isCache, bool isUseCached) {
    OnDownload(fmt::format("{}/{}", DownloadUrl(), uri), std::move(onSuccess), std::move(onFailed),
               std::move(onProgress), isCache, isUseCached);
}

void DownloadManager::OnDownload(const std::string& url, Done onSuccess, Done onFailed, Progress onProgress,
                                 bool isCache, bool isUseCached) {
    LogTools::Log("下载:" + url);
    ClearDownload(url);
    const int ticket = ++nextTicket;
    // The routine may finish at once; its registration is made first so that it can forget it.
    requests[url] = {RoutineHandle(), ticket};
    const RoutineHandle handle = StartRoutine(
        Download(url, std::move(onSuccess), std::move(onFailed), std::move(onProgress), isCache, isUseCached, ticket));
    // The entry may be gone or belong to a later download by now. If ticket 5 finishes inside
    // StartRoutine and its callback starts the same address again as ticket 6, the entry holds 6
    // and must not receive the handle of 5.
    if (const auto found = requests.find(url); found != requests.end() && found->second.second == ticket)
        found->second.first = handle;
}

void DownloadManager::ClearDownload(const std::string& url) {
    const auto found = requests.find(url);
    if (found == requests.end()) return;
    found->second.first.Stop();
    requests.erase(found);
}

namespace {

/// The cache file of an address: the cache folder followed by the address's path; none when that leads out of it.
std::optional<fs::path> CacheFileOf(std::string_view url) {
    // Host, query and fragment take no part in the cache path, so addresses that differ only there
    // share a file. An address that continues after its host with "/android/ch/a.kvb?v=2" gives
    // "android/ch/a.kvb" below file_cache. Text without a scheme is taken as a path from its
    // start.
    std::string_view path = url;
    if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        const size_t slash = path.find('/');
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    if (const size_t query = path.find_first_of("?#"); query != std::string_view::npos) path = path.substr(0, query);
    while (path.starts_with('/')) path.remove_prefix(1);
    return TryConfinePath(DataFolder() / "file_cache", path);
}

}  // namespace

// The arguments are taken by value because the coroutine goes on after OnDownload has returned,
// when the caller's string may be gone.
Routine DownloadManager::Download(std::string url, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                                  bool isUseCached, int ticket) {
    HttpRequest request = HttpRequest::Get(url);
    request.timeoutSeconds = 462340;
    request.useCache = isUseCached;
    HttpFetch fetch(std::move(request), onProgress ? HttpProgress(onProgress) : HttpProgress());
    const HttpResponse response = co_await fetch;
    LogTools::Log(fmt::format("下载状态{}", ToString(response.state)));
    // Removes the entry only while it still carries this routine's ticket, so a newer download of
    // the address keeps its own.
    const auto forget = [this, &url, ticket] {
        if (const auto found = requests.find(url); found != requests.end() && found->second.second == ticket)
            requests.erase(found);
    };
    if (response.state != HttpState::Finished) {
        LogTools::LogError(fmt::format("下载失败{}\n{}", ToString(response.state), url));
        forget();
        if (onFailed) onFailed(response);
        co_return;
    }
    if (response.status != 200 && response.status != 304) {
        LogTools::LogError(fmt::format("下载失败{}", response.status));
        if (onFailed) onFailed(response);
        co_return;
    }
    if (isCache) {
        const std::optional<fs::path> kept = CacheFileOf(url);
        // Here onFailed receives a reply that did arrive, with status 200 or 304, so the callback
        // cannot tell this failure from the status.
        if (!kept) {
            LogTools::LogError("下载失败: the address leads out of the cache: " + url);
            forget();
            if (onFailed) onFailed(response);
            co_return;
        }
        const fs::path& file = *kept;
        fs::create_directories(file.parent_path());
        if (!fs::is_regular_file(file) || response.status == 200) {
            // A package read from this file lets go of it before it is replaced.
            if (file.extension() == ".kvb") DataModel::Instance().bundleList.erase(file.string());
            WriteFile(file, response.body);
            LogTools::Log("下载并写入本地成功" + file.string());
        }
    }
    // The entry goes before the callback runs. A callback that starts the same address again would
    // otherwise have ClearDownload stop the very routine that is calling it.
    forget();
    if (onSuccess) onSuccess(response);
}

void DownloadManager::ShowDownloadView(bool isShow) {
    if (!_downloadView) _downloadView = FindOrCreateView("DownloadView", true, KVUILayer::UI);
    if (!_downloadView) return;
    if (isShow) {
        _downloadView->OnShow();
    } else {
        _downloadView->OnHide();
    }
}

void DownloadManager::UpdateRes() { StartRoutine(Refresh()); }

Routine DownloadManager::Refresh() {
    LogTools::Log("正在刷新服务器资源");
    const fs::path cached = PathTools::GetFileCache(DOWNLOAD_CONFIG_URL);
    HttpFetch fetch(HttpRequest::Get(fmt::format("{}/{}", DownloadUrl(), DOWNLOAD_CONFIG_URL)));
    const HttpResponse response = co_await fetch;
    if (response.IsSuccess()) {
        // The reply is written first and then read back from the file, so a fresh list and a
        // cached one go through the same loading step.
        fs::create_directories(cached.parent_path());
        WriteFile(cached, response.body);
        LoadResConfig(cached);
        co_return;
    }
    LogTools::Log(fmt::format("下载失败{}\n{}", response.error, response.url));
    // With no cached copy either, the model keeps whatever list it had.
    if (!fs::is_regular_file(cached)) {
        EventManager::Tips("服务器无法连接且本地无资源缓存");
        co_return;
    }
    EventManager::Tips("资源更新失败");
    LoadResConfig(cached);
}

void DownloadManager::LoadResConfig(const fs::path& filePath) {
    // Everything is built in locals and moved into the model at the end, so a list that fails to
    // parse leaves the old tables in place.
    std::vector<ResObject> list = ParseRecord<std::vector<ResObject>>(ReadTextFile(filePath), filePath.string());
    ResFolder tree;
    std::map<std::string, ResObject> byUrl;
    for (ResObject& record : list) {
        // For the uri "ch/girl/a.kvb", file_name is "a", url is "ch/girl/a", and the record lands
        // in the folder "girl" inside "ch". A uri without a folder goes into the list of the root.
        const fs::path uri(record.uri);
        record.file_name = uri.stem().string();
        const size_t dot = record.uri.rfind('.');
        record.url = dot == std::string::npos ? record.uri : record.uri.substr(0, dot);
        ResFolder* folder = &tree;
        for (const fs::path& part : uri.parent_path()) folder = &folder->folders[part.string()];
        // Copied only after file_name and url are set, so the copies in the tree and in byUrl
        // carry them too. Records that differ only in extension share a url; both stay in the
        // lists, but byUrl keeps the later one.
        folder->list.push_back(record);
        byUrl[record.url] = record;
    }
    DataModel& model = DataModel::Instance();
    model.resList = std::move(list);
    model.resDict = std::move(tree);
    model.uriDict = std::move(byUrl);
}

void DownloadManager::ImportRes(RES_TYPE type, const std::string& file) {
    LogTools::Log(fmt::format("导入资源:{}", file));
    // Other kinds are logged and go no further.
    if (type == RES_TYPE::zip) EventManager::PostParam(MODEL_EVENT::LOAD_MODEL, {std::any(1), std::any(file)});
}

}  // namespace KuvoLab
