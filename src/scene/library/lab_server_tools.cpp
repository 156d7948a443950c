/*
 * Sends form requests to the content server and JSON to a picture service, and hands successful
 * replies to callbacks. The content calls go through `LabServerReqN`, which picks the address,
 * logs failures and runs either the reply callback or the failure callback. The calls for saved
 * items add base64 on the way out, and checks and decoding on the way back. Callbacks run after
 * the call has returned, so the closures own copies of what they need.
 */
#include "scene/library/lab_server_tools.h"

#include "common/tools/platform_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/device/folders.h"
#include "platform/io/encodings.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "scene/library/library_server.h"

namespace Kuvo3::LabServerTools {
namespace {

constexpr std::string_view kLocalServer = "http://127.0.0.1:1215";

struct OwnServer {
    LibraryServer server{Resources::InstallFolder() / "library", DataFolder() / "library_server"};
};

// Throws unless all three fields are there as strings. `contains` has to come first, since
// indexing a constant JSON object with an absent key is not allowed.
SaveData ReadSaveData(const Json& item) {
    const auto text = [&item](const char* key) {
        if (!item.contains(key) || !item[key].is_string()) throw Error("A saved item came without its \"{}\"", key);
        return item[key].get<std::string>();
    };
    return {text("uid"), text("name"), FromBase64(text("data"))};
}

void LogReply(const std::string& reply) { Log("{}", reply); }

}  // namespace

std::string BaseAddress() {
    const std::string address = PlatformTools::GetKuvoTestServerAddr();
    // The engine's own server is asked for only in the empty case, so a named server does not
    // cause it to start.
    return address.empty() ? EngineLocal<OwnServer>().server.Address() : address;
}

// Either callback may be empty. `failed` covers the transfer and the status only: when `cb`
// rejects the content by throwing, `failed` does not run.
void LabServerReqN(const std::string& api, HttpFields body, ReplyCallback cb, bool isLocal,
                   std::function<void()> failed) {
    const std::string base = isLocal ? std::string(kLocalServer) : BaseAddress();
    HttpRequest request = HttpRequest::Post(base + "/" + api, "application/json", {});
    request.form = std::move(body);
    SendHttp(std::move(request), [api, cb = std::move(cb), failed = std::move(failed)](const HttpResponse& response) {
        if (response.IsSuccess()) {
            if (cb) cb(std::string(response.Text()));
            return;
        }
        // A finished request has a status and perhaps a text to log; any other state has only the
        // transport error.
        if (response.state == HttpState::Finished) {
            LogError("[{}] Req Failed : {}", api, response.status);
            Log("{}", response.statusMessage);
            Log("{}", response.Text());
        } else {
            LogError("[{}] got no response: {}", api, response.error);
        }
        if (failed) failed();
    });
}

// The caller hears nothing of a failure: `cb` is skipped, and only the user and the log are told.
void LabAIServerReq(std::string url, std::string body, ReplyCallback cb) {
    HttpRequest request = HttpRequest::Post(std::move(url), "application/json", std::move(body));
    request.timeoutSeconds = kPatientTimeoutSeconds;
    const auto completed = [cb = std::move(cb)](const HttpResponse& response) {
        if (!response.IsSuccess()) {
            EventManager::Post(UIEvent::IMPORTEN_COMMAND, "AI图片生成失败");
            LogError("AI Req Failed : {}", response.status);
        } else if (cb) {
            cb(std::string(response.Text()));
        }
    };
    SendHttp(std::move(request), completed, ShowProgress("AI图片生成中:", "AI图片生成完成"));
}

HttpProgress ShowProgress(std::string prefix, std::string finished) {
    // `shown` lives in the returned function and carries over from call to call, hence `mutable`.
    // Each request needs a fresh function, or low percentages would stay hidden.
    return [prefix = std::move(prefix), finished = std::move(finished), shown = 0](int64_t received,
                                                                                   int64_t total) mutable {
        // An unknown or zero total counts as 0 percent, which avoids the division. Rounding up
        // turns 1 of 300 bytes into 1 percent and 299 of 300 into 100, which is not posted; the
        // closing message waits until both counts are equal.
        const int percent = total > 0 ? CeilToInt(static_cast<float>(received) / static_cast<float>(total) * 100) : 0;
        if (percent > shown) {
            shown = percent;
            if (percent < 100) EventManager::Post(UIEvent::IMMEDIATE_COMMAND, fmt::format("{}{}%", prefix, percent));
        }
        if (received == total) EventManager::Post(UIEvent::IMPORTEN_COMMAND, finished);
    };
}

// ---- Files that a user keeps on the server

void UploadSD(const std::string& uid, const std::string& name, const std::string& path) {
    std::error_code unreadable;
    // The overload with an error code reports an unreadable path as no file instead of throwing.
    if (!std::filesystem::is_regular_file(path, unreadable)) return LogError("Cant Find {}", path);
    // The whole file is held in memory, and base64 adds a third: 300 bytes become 400 characters.
    LabServerReqN("test-api/uploadSD", {{"uid", uid}, {"name", name}, {"data", ToBase64(ReadFile(path))}}, LogReply);
}

void DownloadAllSD(const std::string& uid, const std::string& name, std::function<void(std::vector<SaveData>)> cb,
                   std::function<void()> failed) {
    LabServerReqN(
        "test-api/downloadAllSD", {{"uid", uid}, {"name", name}},
        [cb, failed](const std::string& reply) {
            std::vector<SaveData> items;
            try {
                const Json list = ParseJson(reply, "the list of saved items");
                if (!list.is_array()) throw Error("The saved items did not come as a list");
                // One bad item fails the whole list, so `cb` does not get a partial one.
                for (const Json& item : list) items.push_back(ReadSaveData(item));
            } catch (const std::exception&) {
                // The request itself succeeded, so `LabServerReqN` will not run `failed`; it has
                // to happen here before the error travels on.
                if (failed) failed();
                throw;
            }
            // Outside the `try`, so that an exception from `cb` does not run `failed` as well.
            // `cb` must not be empty.
            cb(std::move(items));
        },
        false, failed);
}

// There is no failure callback: on a refusal or a malformed item `cb` does not run. The references
// it gets last only for the call, so it must copy what it keeps.
void DownloadSD(const std::string& uid, const std::string& name,
                std::function<void(const std::string&, const std::string&, const Bytes&)> cb) {
    LabServerReqN("test-api/downloadSD", {{"uid", uid}, {"name", name}}, [cb](const std::string& reply) {
        const SaveData item = ReadSaveData(ParseJson(reply, "the saved item"));
        cb(item.uid, item.name, item.data);
    });
}

// The engine's own server answers true or false, so deleting an item that does not exist is logged
// as false and is no failure.
void DelSD(const std::string& uid, const std::string& name) {
    LabServerReqN("test-api/delSD", {{"uid", uid}, {"name", name}}, LogReply);
}

}  // namespace Kuvo3::LabServerTools
