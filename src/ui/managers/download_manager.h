#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/models/base_manager.h"
#include "common/models/resource_downloads.h"

namespace platform {
struct HttpResponse;
}
namespace Kuvo3 {
class EventParam;
}

namespace KuvoLab {

enum class RES_TYPE;
class BaseView;
struct ResFolder;

/// Keeps the content server's resource list: downloads it into the local cache at start and reads it into the data
/// model.
class DownloadManager final : public BaseManager, public ResourceDownloads {
public:
    /// The resource list, in the server's resource area and in the cache.
    static constexpr std::string_view DOWNLOAD_CONFIG_URL = "res.json";
    /// The basic shader package, in the server's resource area.
    static constexpr std::string_view DOWNLOAD_SHADER_URL = "shader/basic/basic_shader.kvb";

    /// The server's resource area: the content server's address and "/android".
    static std::string DOWNLOAD_URL();
    /// Where the copy of a downloaded address is kept: the cache folder followed by the address's path, less the
    /// content server's own base path, so that its resource area lands in "file_cache/android". None for an address
    /// whose path leads out of the cache or names the folder itself.
    static std::optional<std::filesystem::path> CacheFileOf(std::string_view url);

    using ResourceDownloads::Done;
    using ResourceDownloads::Progress;

    void BindEvent() override;

    /// Downloads `uri` from the server's resource area (`DownloadUrl`, "/" and `uri`); see `OnDownload`.
    void DownloadUri(std::string_view uri, Done onSuccess, Done onFailed, Progress onProgress = {},
                     bool isCache = false, bool isUseCached = true) override;
    /// Downloads a full address, letting the HTTP client answer from its own cache.
    void DownloadUrl(const std::string& url, Done onSuccess, Done onFailed, Progress onProgress = {},
                     bool isCache = false) {
        OnDownload(url, std::move(onSuccess), std::move(onFailed), std::move(onProgress), isCache, true);
    }
    /// Downloads a full address into the cache.
    void OnDownloadCache(const std::string& url, Done onSuccess, Done onFailed, Progress onProgress = {}) {
        OnDownload(url, std::move(onSuccess), std::move(onFailed), std::move(onProgress), true, true);
    }
    /// Downloads a full address. A download of an address that is still in flight replaces it. A reply of a status
    /// other than 200 and 304, or none at all, goes to `onFailed`. With `isCache` the reply is first kept under the
    /// cache path of the address, unless it is a 304 and the copy there is the one that the HTTP client kept; a 304
    /// with neither a copy nor a kept body fails. The copy is written beside and renamed, so a failed write leaves
    /// the earlier one whole; a package loaded from that file is unloaded before the file is replaced. `isUseCached`
    /// lets the HTTP client answer from its own cache.
    void OnDownload(const std::string& url, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                    bool isUseCached);
    /// Aborts the download of that address, if one is in flight; its caller is told through its `onFailed`, with the
    /// state `Aborted`.
    void ClearDownload(const std::string& url);
    /// Whether a download of that address is in flight, so that a caller who only wants its answer need not ask
    /// again (which would abort it).
    bool IsDownloading(const std::string& url) const;
    /// The full address of a path in the server's resource area, as `DownloadUri` asks for it.
    static std::string UriAddress(std::string_view uri);

    /// Shows or hides the download view, made on first use.
    void ShowDownloadView(bool isShow);
    /// Downloads the resource list into the cache and reads it; without a connection the cached list is read.
    void UpdateRes();
    /// Reads a resource list file into the data model and hands it to the content library as its resource map. Throws
    /// for a file that is no such list, or an entry whose "uri" lacks a folder or an extension, or a folder that would
    /// hold both folders and entries; the model keeps its earlier list then.
    static void LoadResConfig(const std::filesystem::path& filePath);
    /// Hands a downloaded zip to the model loader.
    void ImportRes(RES_TYPE type, const std::string& file);
    /// Downloads the basic shader package into the cache, and has the shaders read from it.
    void UpdateBasicShader();
    /// The resource download event of the view; nothing is done with it.
    void OnDownloadRes(EventParam& param);

    /// Puts an empty table under the first of `pattern` in `table`, unless there is a non-empty one there.
    static void SearchPattern(const std::vector<std::string>& pattern, ResFolder& table);

private:
    Routine Download(std::string url, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                     bool isUseCached, int ticket);

    Ref<BaseView> _downloadView;
    /// A download in flight: its routine, the ticket that tells it from a later one of the same address, and whom to
    /// tell when a later one aborts it (a stopped routine never reaches its own failure branch).
    struct InFlight {
        RoutineHandle routine;
        int ticket = 0;
        Done onFailed;
    };
    /// The download in flight for each address.
    std::map<std::string, InFlight> requests;
    int nextTicket = 0;
};

}  // namespace KuvoLab
