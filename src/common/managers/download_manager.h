#pragma once

#include <filesystem>
#include <string>

#include "common/models/base_manager.h"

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

    void BindEvent() override;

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

    Ref<BaseView> _downloadView;
};

}  // namespace KuvoLab
