/*
 * Fetches resources over HTTP, mirrors them in a file cache and feeds the resource list and the
 * shaders to the editor. `DownloadUri` builds the address, `OnDownload` registers the request and
 * starts the `Download` coroutine, which checks the answer, writes the copy if asked to and then
 * calls one of the two callbacks. The shared state is `requests`, which holds at most one entry
 * per address; a ticket tells a routine whether the entry is still its own. A fetched resource
 * list is parsed into the data model and then announced by an event.
 */
#include "ui/managers/download_manager.h"

#include "common/models/data_model.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "common/tools/platform_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/events/render_events.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/net/http.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/library/lab_server_tools.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"

namespace KuvoLab {

namespace fs = std::filesystem;

// Without a server set, the engine's own library server answers, as it does for the library.
std::string DownloadManager::DOWNLOAD_URL() { return LabServerTools::BaseAddress() + "/android"; }

void DownloadManager::BindEvent() {
    EventManager::AddEventListener(START_EVENT::OPEN_DOWNLOAD, this, &DownloadManager::ShowDownloadView);
    EventManager::AddEventListener(DOWNLOAD_EVENT::UPDATE_RES_CONFIG, this, &DownloadManager::UpdateRes);
    EventManager::AddEventListener(DOWNLOAD_EVENT::DOWNLOAD_RES, this, &DownloadManager::OnDownloadRes);
    EventManager::AddEventListener(DOWNLOAD_EVENT::IMPORT_RES, this, &DownloadManager::ImportRes);
}

void DownloadManager::OnDownloadRes(EventParam&) {}

void DownloadManager::DownloadUri(std::string_view uri, Done onSuccess, Done onFailed, Progress onProgress,
                                  bool isCache, bool isUseCached) {
    OnDownload(UriAddress(uri), std::move(onSuccess), std::move(onFailed), std::move(onProgress), isCache, isUseCached);
}

// The result is also the key in `requests`, so a check with `IsDownloading` has to build its
// address here, as `UpdateRes` does.
std::string DownloadManager::UriAddress(std::string_view uri) { return fmt::format("{}/{}", DOWNLOAD_URL(), uri); }

void DownloadManager::OnDownload(const std::string& url, Done onSuccess, Done onFailed, Progress onProgress,
                                 bool isCache, bool isUseCached) {
    LogTools::Log("下载:" + url);
    // A running request for the same address is aborted, and its failure callback runs before the
    // new request is registered.
    ClearDownload(url);
    const int ticket = ++nextTicket;
    // The routine may finish at once; its registration is made first so that it can forget it.
    requests[url] = {RoutineHandle(), ticket, onFailed};
    // The registration took its own copy of `onFailed` before it is moved here. The routine uses
    // its copy for failures it meets, and `ClearDownload` uses the registered one when it aborts
    // the routine.
    const RoutineHandle handle = StartRoutine(
        Download(url, std::move(onSuccess), std::move(onFailed), std::move(onProgress), isCache, isUseCached, ticket));
    // The entry is looked up again because the routine may already have removed it, or a callback
    // may have started a newer request for this address. Only an entry with this ticket may take
    // the handle.
    if (const auto found = requests.find(url); found != requests.end() && found->second.ticket == ticket)
        found->second.routine = handle;
}

void DownloadManager::ClearDownload(const std::string& url) {
    const auto found = requests.find(url);
    if (found == requests.end()) return;
    // The entry leaves the map before the callback is called, so a callback that asks for the same
    // address again does not meet the old request.
    InFlight aborted = std::move(found->second);
    requests.erase(found);
    // A request answered with a failing status stays registered; it has told its caller already.
    if (!aborted.routine.IsRunning()) return;
    // A stopped routine doesn't get to report anything, so the failure is made up here with the
    // state `Aborted` and told to the caller.
    aborted.routine.Stop();
    HttpResponse response;
    response.state = HttpState::Aborted;
    response.url = url;
    LogTools::LogError(fmt::format("下载失败{}\n{}", ToString(response.state), url));
    if (aborted.onFailed) aborted.onFailed(response);
}

bool DownloadManager::IsDownloading(const std::string& url) const {
    const auto found = requests.find(url);
    // An entry alone is not enough, since one can stay behind after its routine has ended.
    return found != requests.end() && found->second.routine.IsRunning();
}

namespace {

/// The path of an address, from its first "/" after the host and without query or fragment.
std::string_view PathOf(std::string_view url) {
    // A scheme and host followed by "/a/b.txt?v=1" give "/a/b.txt", and a host with nothing after
    // it gives an empty path. Text without "://" is taken to be a path already.
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        const size_t slash = url.find('/');
        url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    }
    if (const size_t query = url.find_first_of("?#"); query != std::string_view::npos) url = url.substr(0, query);
    return url;
}

/// Whether the file holds exactly these bytes.
bool Holds(const fs::path& file, ByteView bytes) {
    std::error_code error;
    // The size is compared first, which spares reading a file of another length; a missing file
    // also ends here, without an exception.
    if (fs::file_size(file, error) != bytes.size() || error) return false;
    const Bytes kept = ReadFile(file);
    return std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::optional<fs::path> DownloadManager::CacheFileOf(std::string_view url) {
    // With a base path of "/lab", a resource at "/lab/android/x.kvb" on that server is kept as
    // "android/x.kvb" below the cache folder. An address that doesn't start with the base keeps
    // its whole path.
    std::string_view path = PathOf(url);
    // The content server may serve from below a path of its own, which is no part of what the cache mirrors.
    const std::string base = LabServerTools::BaseAddress();
    if (const std::string_view basePath = PathOf(base);
        !basePath.empty() && url.starts_with(base) && path.starts_with(basePath)) {
        path.remove_prefix(basePath.size());
    }
    while (path.starts_with('/')) path.remove_prefix(1);
    // An empty result means that the path would leave the cache folder, which `Download` treats as
    // a failure.
    return TryConfinePath(DataFolder() / "file_cache", path);
}

// The address and the callbacks are taken by value, since the coroutine uses them after its caller
// has returned.
Routine DownloadManager::Download(std::string url, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                                  bool isUseCached, int ticket) {
    HttpRequest request = HttpRequest::Get(url);
    request.timeoutSeconds = 462340;
    request.useCache = isUseCached;
    HttpFetch fetch(std::move(request), onProgress ? HttpProgress(onProgress) : HttpProgress());
    const HttpResponse response = co_await fetch;
    LogTools::Log(fmt::format("下载状态{}", ToString(response.state)));
    // Removes the entry only if it still carries this ticket, so an older routine can't drop its
    // successor's. Where it is used, it runs before the callback, which may then request the same
    // address anew.
    const auto forget = [this, &url, ticket] {
        if (const auto found = requests.find(url); found != requests.end() && found->second.ticket == ticket)
            requests.erase(found);
    };
    if (response.state != HttpState::Finished) {
        LogTools::LogError(fmt::format("下载失败{}\n{}", ToString(response.state), url));
        forget();
        if (onFailed) onFailed(response);
        co_return;
    }
    // 304 means "not modified" and counts as success here, with the copy in the cache standing for
    // the content.
    if (response.status != 200 && response.status != 304) {
        LogTools::LogError(fmt::format("下载失败{}", response.status));
        if (onFailed) onFailed(response);
        co_return;
    }
    // Without `isCache` no file is touched, and the caller gets the content in the response alone.
    if (isCache) {
        const std::optional<fs::path> kept = CacheFileOf(url);
        if (!kept) {
            LogTools::LogError("下载失败: the address leads out of the cache: " + url);
            forget();
            if (onFailed) onFailed(response);
            co_return;
        }
        const fs::path& file = *kept;
        // A 200 is always written. A 304 without a copy is written if it brought a body, and a 304
        // with a copy only if its body is not empty and differs from the file.
        const bool isKept = fs::is_regular_file(file);
        if (response.status == 304 && !isKept && response.body.empty()) {
            // Nothing came and nothing is there: an empty file would pass for the resource.
            LogTools::LogError("下载失败304: there is no copy of " + url);
            forget();
            if (onFailed) onFailed(response);
            co_return;
        }
        // A 304 keeps the copy, unless it is not what the HTTP client kept: a cut or damaged copy is replaced.
        if (response.status == 200 || !isKept || (!response.body.empty() && !Holds(file, response.body))) {
            try {
                // A package read from this file lets go of it before it is replaced.
                if (file.extension() == ".kvb") DataModel::Instance().bundleList.erase(file.string());
                WriteFile(WithFolderCreated(file), response.body);
            } catch (const std::exception& failure) {
                // A failed write counts as a failed download. `onFailed` can thus receive a
                // response that is finished with status 200, so callers can't tell the cause from
                // the response alone.
                LogTools::LogError(fmt::format("下载失败: {}", failure.what()));
                forget();
                if (onFailed) onFailed(response);
                co_return;
            }
            LogTools::Log("下载并写入本地成功" + file.string());
        }
    }
    forget();
    if (onSuccess) onSuccess(response);
}

void DownloadManager::ShowDownloadView(bool isShow) {
    // The view is made on the first call even if that call asks to hide it. Hiding keeps it for
    // the next showing.
    if (!_downloadView) _downloadView = FindOrCreateView("DownloadView", true, KVUILayer::UI);
    if (!_downloadView) return;
    if (isShow) {
        _downloadView->OnShow();
    } else {
        _downloadView->OnHide();
    }
}

namespace {

/// Reads the cached list; a damaged one is logged and left unread.
bool TryLoadResConfig(const fs::path& cached) {
    // `LoadResConfig` throws on a bad list; catching here keeps that out of the download callbacks
    // and turns it into a result they can test.
    try {
        DownloadManager::LoadResConfig(cached);
        return true;
    } catch (const std::exception& failure) {
        LogTools::LogError(fmt::format("The resource list {} cannot be read: {}", cached.string(), failure.what()));
        return false;
    }
}

}  // namespace

void DownloadManager::UpdateRes() {
    LogTools::Log("正在刷新服务器资源");
    // The list asked for at start may still be on its way when the download view asks again: both wait for it.
    if (IsDownloading(UriAddress(DOWNLOAD_CONFIG_URL))) return;
    const fs::path cached = PathTools::GetFileCache(DOWNLOAD_CONFIG_URL);
    // `isCache` is true, so the copy is written before the success callback reads it. The failure
    // callback reads the copy of an earlier run instead.
    DownloadUri(
        DOWNLOAD_CONFIG_URL, [cached](const HttpResponse&) { TryLoadResConfig(cached); },
        [cached](const HttpResponse&) {
            // A damaged copy counts as none.
            if (!fs::is_regular_file(cached) || !TryLoadResConfig(cached)) {
                EventManager::Tips("服务器无法连接且本地无资源缓存");
                return;
            }
            // Reached when the older list was loaded, so the editor has resources and the tip only
            // tells that they were not refreshed.
            EventManager::Tips("资源更新失败");
        },
        {}, true);
}

void DownloadManager::UpdateBasicShader() {
    LogTools::Log("正在检查内置shader资源");
    DownloadUri(
        DOWNLOAD_SHADER_URL,
        [](const HttpResponse& response) {
            // An answer from the HTTP cache brings nothing new, so it gives no tip, but the
            // shaders are loaded in both cases.
            if (!response.isFromCache) EventManager::Tips("内置资源刷新完毕");
            EventManager::Post(SHADER_EVENT::LOAD_BASIC_SHADER);
        },
        [](const HttpResponse&) { EventManager::Tips("shader更新失败"); }, {}, true);
}

void DownloadManager::SearchPattern(const std::vector<std::string>& pattern, ResFolder& table) {
    if (pattern.empty()) return;
    const auto found = table.folders.find(pattern.front());
    // A folder that holds anything is kept; a missing or empty one is set to a fresh folder. Only
    // the first part of the pattern is used.
    if (found != table.folders.end() && (!found->second.folders.empty() || !found->second.list.empty())) return;
    table.folders[pattern.front()] = ResFolder();
}

void DownloadManager::LoadResConfig(const fs::path& filePath) {
    // Everything is built in local variables and moved into the model at the end, so a list that
    // throws halfway leaves the previous one in place.
    std::vector<ResObject> list = ParseRecord<std::vector<ResObject>>(ReadTextFile(filePath), filePath.string());
    ResFolder tree;
    std::map<std::string, ResObject> byUrl;
    for (ResObject& record : list) {
        // "model/cat/a.b.kvb" gives the file name "a.b" and the url "model/cat/a.b". In
        // "v1.2/readme" the last dot stands before the slash, so there is no extension and the
        // list is refused.
        const size_t slash = record.uri.rfind('/'), dot = record.uri.rfind('.');
        if (slash == std::string::npos || dot == std::string::npos || dot < slash) {
            throw Error("The resource {} has no folder or no extension", record.uri);
        }
        record.file_name = record.uri.substr(slash + 1, dot - slash - 1);
        record.url = record.uri.substr(0, dot);
        ResFolder* folder = &tree;
        for (const std::string& part : Split(std::string_view(record.uri).substr(0, slash), "/")) {
            // A folder holds either folders or resources. After "a/x.kvb", the record "a/b/y.kvb"
            // fails here; in the opposite order, "a/x.kvb" fails at the check after the loop. Both
            // checks are needed because records may come in either order.
            if (!folder->list.empty()) throw Error("The folder of {} holds both folders and resources", record.uri);
            folder = &folder->folders[part];
        }
        if (!folder->folders.empty()) throw Error("The folder of {} holds both folders and resources", record.uri);
        folder->list.push_back(record);
        // Records that differ only in their extension share a url, and the last one wins in this
        // map, while the list and the folder keep both.
        byUrl[record.url] = record;
    }
    DataModel& model = DataModel::Instance();
    model.resList = std::move(list);
    model.resDict = std::move(tree);
    model.uriDict = std::move(byUrl);
    // Runs after the move because it reads the map from the model; the event follows last, so its
    // listeners find the new list complete.
    LabAssetsTools::InitAssetsMap(model.uriDict);
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_DOWNLOADVIEW);
}

void DownloadManager::ImportRes(RES_TYPE type, const std::string& file) {
    LogTools::Log(fmt::format("导入资源:{}", file));
    // Other types are only logged. The second parameter holds a `std::string`, and a listener has
    // to cast it to exactly that type.
    if (type == RES_TYPE::zip) EventManager::PostParam(MODEL_EVENT::LOAD_MODEL, {std::any(1), std::any(file)});
}

}  // namespace KuvoLab
