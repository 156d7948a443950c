#include "common/managers/download_manager.h"

#include "common/models/data_model.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "common/tools/platform_tools.h"
#include "common/views/base_view.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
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
        fs::create_directories(cached.parent_path());
        WriteFile(cached, response.body);
        LoadResConfig(cached);
        co_return;
    }
    LogTools::Log(fmt::format("下载失败{}\n{}", response.error, response.url));
    if (!fs::is_regular_file(cached)) {
        EventManager::Tips("服务器无法连接且本地无资源缓存");
        co_return;
    }
    EventManager::Tips("资源更新失败");
    LoadResConfig(cached);
}

void DownloadManager::LoadResConfig(const fs::path& filePath) {
    std::vector<ResObject> list = ParseRecord<std::vector<ResObject>>(ReadTextFile(filePath), filePath.string());
    ResFolder tree;
    std::map<std::string, ResObject> byUrl;
    for (ResObject& record : list) {
        const fs::path uri(record.uri);
        record.file_name = uri.stem().string();
        const size_t dot = record.uri.rfind('.');
        record.url = dot == std::string::npos ? record.uri : record.uri.substr(0, dot);
        ResFolder* folder = &tree;
        for (const fs::path& part : uri.parent_path()) folder = &folder->folders[part.string()];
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
    if (type == RES_TYPE::zip) EventManager::PostParam(MODEL_EVENT::LOAD_MODEL, {std::any(1), std::any(file)});
}

}  // namespace KuvoLab
