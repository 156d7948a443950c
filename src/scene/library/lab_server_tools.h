#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/net/http.h"

/// The client of the content server. Nothing blocks: a callback runs on the main thread in a later frame, and only on
/// success. A failure is logged, and nothing is tried again.
namespace Kuvo3::LabServerTools {

using ReplyCallback = std::function<void(const std::string& reply)>;

/// Long enough for any download or picture.
inline constexpr double kPatientTimeoutSeconds = 462'340;

/// The server that `PlatformTools` names. Without one it is the engine's own, which this starts if need be.
std::string BaseAddress();

/// Posts `body` as a form to the endpoint `api`. `isLocal` asks a lab server on this device instead.
void LabServerReqN(const std::string& api, HttpFields body, ReplyCallback cb, bool isLocal = false,
                   std::function<void()> failed = {});

/// Posts JSON to the picture service, and keeps the user informed.
void LabAIServerReq(std::string url, std::string body, ReplyCallback cb);

/// Shows the user `prefix` with each higher percentage from 1 to 99, and `finished` at the end.
HttpProgress ShowProgress(std::string prefix, std::string finished);

// ---- Files that a user keeps on the server

struct SaveData {
    std::string uid;
    std::string name;
    Bytes data;
};

void UploadSD(const std::string& uid, const std::string& name, const std::string& path);
/// Every item that `uid` keeps under `name` (all of them for an empty name). `failed` runs instead of `cb` when the
/// server cannot be reached or refuses, or its answer is no list.
void DownloadAllSD(const std::string& uid, const std::string& name, std::function<void(std::vector<SaveData>)> cb,
                   std::function<void()> failed = {});
void DownloadSD(const std::string& uid, const std::string& name,
                std::function<void(const std::string& uid, const std::string& name, const Bytes& data)> cb);
void DelSD(const std::string& uid, const std::string& name);

}  // namespace Kuvo3::LabServerTools
