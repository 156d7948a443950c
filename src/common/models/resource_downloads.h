#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {
struct HttpResponse;
}

namespace KuvoLab {

/// What downloads a path of the content server's resource area for the engine. The editor's download manager is one;
/// the engine finds it in the registry of managers (`GameModel::FindController`) and knows nothing else of it.
class ResourceDownloads {
public:
    using Done = std::function<void(const platform::HttpResponse& response)>;
    using Progress = std::function<void(int64_t received, int64_t expected)>;

    /// Downloads `uri` from the server's resource area, keeping the reply under its cache path when `isCache` is set
    /// and letting the HTTP client answer from its own cache when `isUseCached` is. A reply of a status other than 200
    /// and 304, or none at all, goes to `onFailed`.
    virtual void DownloadUri(std::string_view uri, Done onSuccess, Done onFailed, Progress onProgress, bool isCache,
                             bool isUseCached) = 0;

protected:
    ~ResourceDownloads() = default;
};

}  // namespace KuvoLab
