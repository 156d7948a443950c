#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/models/base_manager.h"

namespace platform {
struct HttpResponse;
}

namespace KuvoLab {

enum class RES_TYPE;
class BaseView;

/// Keeps the content server's resource list: downloads it into the local cache at start and reads it into the data
/// model.
class DownloadManager final : public BaseManager {
public:
    /// The resource list, in the server's resource area and in the cache.
    static constexpr std::string_view DOWNLOAD_CONFIG_URL = "res.json";

    /// The server's resource area: the content server's address and "/android".
    static std::string DownloadUrl();

    using Done = std::function<void(const HttpResponse& response)>;
    using Progress = std::function<void(int64_t received, int64_t expected)>;

    void BindEvent() override;

    /// Downloads `uri` from the server's resource area (`DownloadUrl`, "/" and `uri`); see `OnDownload`.
    void DownloadUri(std::string_view uri, Done onSuccess, Done onFailed, Progress onProgress = {},
                     bool isCache = false, bool isUseCached = true);
    /// Downloads a full address. A download of an address that is still in flight replaces it. A reply of a status
    /// other than 200 and 304, or none at all, goes to `onFailed`. With `isCache` the reply is first kept under the
    /// cache path of the address, unless it is a 304 and a copy is there already; a package loaded from that file is
    /// unloaded before the file is replaced. `isUseCached` lets the HTTP client answer from its own cache.
    void OnDownload(const std::string& url, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                    bool isUseCached);
    /// Aborts the download of that address, if one is in flight.
    void ClearDownload(const std::string& url);

    /// Shows or hides the download view, made on first use.
    void ShowDownloadView(bool isShow);
    /// Downloads the resource list into the cache and reads it; without a connection the cached list is read.
    void UpdateRes();
    /// Reads a resource list file into the data model.
    static void LoadResConfig(const std::filesystem::path& filePath);
    /// Hands a downloaded zip to the model loader.
    void ImportRes(RES_TYPE type, const std::string& file);

private:
    Routine Refresh();
    Routine Download(std::string url, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                     bool isUseCached, int ticket);

    Ref<BaseView> _downloadView;
    /// The download in flight for each address, and the ticket that tells it from a later one.
    std::map<std::string, std::pair<RoutineHandle, int>> requests;
    int nextTicket = 0;
};

}  // namespace KuvoLab
