/*
 * Builds text-to-image requests from templates, sends them to the AI server and puts the returned
 * picture on the panel. `CreatePicByAI` drives the main path: the texture becomes JPEG and then
 * base64, `CreateAIReq` sets it into the template beside the prompt, and the reply goes through
 * `DownloadPicLab` to `ShowPicture`. `DownloadPic` reaches the same end from a plain URL. Unusable
 * templates and replies raise errors, and the reply handlers post a failure text before they pass
 * an error on.
 */
#include "common/ai/lab_ai_tools.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "common/ai/ai_utils.h"
#include "common/tools/utils.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/image/codecs.h"
#include "platform/io/encodings.h"
#include "platform/io/preferences.h"
#include "platform/net/http.h"
#include "scene/library/lab_server_tools.h"

namespace KuvoLab {
namespace {

using nlohmann::json;
using namespace Kuvo3;

struct AIServer {
    std::string address;
};

std::string ReadTemplate(std::string_view path) {
    const std::optional<std::string> text = Resources::Read(path);
    if (!text) throw Error("The AI template \"{}\" is missing", path);
    return *text;
}

void Status(std::string text) { EventManager::Post(UIEvent::IMMEDIATE_COMMAND, text); }

/// Decodes a picture file and shows it on the AI panel, at the size it was made at unless that is larger than any
/// texture is kept.
void ShowPicture(ByteView file) {
    Image image = DecodeTexturePicture(file, "the AI picture");
    EventManager::Post(UIEvent::AI_PANEL_REFRESH_PICTURE, Shared<Texture>(MakeShared<Texture2D>(std::move(image))));
}

/// Whether the text is a whole number, and which.
std::optional<int> WholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<int>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // Nine digits at most keep `std::stoi` within the range of an int; ten could overflow it.
    if (text.empty() || text.size() > 9) return std::nullopt;
    if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::stoi(text);
}

std::string_view NameOf(AIProcessType pt) {
    switch (pt) {
        case AIProcessType::Pose: return "Pose";
        case AIProcessType::Depth: return "Depth";
        case AIProcessType::Tag: return "Tag";
    }
    return "Unknown";
}

}  // namespace

// `kEndpoint` begins with a slash, so a trailing one is cut here and from the preference. Setting
// an empty address makes `ServerAddress` fall back to the preference.
void LabAITools::SetServerAddress(std::string_view address) {
    EngineLocal<AIServer>().address = std::string(TrimEnd(address, "/"));
}
std::string LabAITools::ServerAddress() {
    const std::string& address = EngineLocal<AIServer>().address;
    if (!address.empty()) return address;
    return std::string(TrimEnd(Preferences::GetString(kServerAddressKey), "/"));
}

std::string LabAITools::CreatePrompt() {
    return CreatePrompt(ReadTemplate("kuvo3/ai/prompt_positive"), GetCameraPrompt());
}

// Plus signs only separate the pieces and are dropped. "a+b+c+d+e" with the camera words "front"
// gives "abcfront,e": the fourth piece's own text is discarded, and the comma is added even when
// there are no camera words.
std::string LabAITools::CreatePrompt(std::string_view text, std::string_view cameraWords) {
    std::string prompt;
    size_t start = 0;
    for (int piece = 0;; ++piece) {
        const size_t end = text.find('+', start);
        if (piece == 3) {
            prompt += cameraWords;
            prompt += ',';
        } else {
            prompt += text.substr(start, end == std::string::npos ? end : end - start);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return prompt;
}

std::string LabAITools::GetCameraPrompt() { return AIUtils::GetCameraPrompt(); }

std::string LabAITools::CreateAIReq(const std::string& base64Data, float w, float h, AIProcessType) {
    json request = json::parse(ReadTemplate("AI/AIReq"));
    request["prompt"] = CreatePrompt();
    Log("CreateAIReq : {} : {}", w, h);
    request["width"] = ToInt(w);
    request["height"] = ToInt(h);
    json& units = request["controlnet_units"];
    // `operator[]` adds a null for a missing key, so this check also catches a template without
    // the list.
    if (!units.is_array() || units.empty() || !units[0].is_object()) {
        throw Error("The AI template \"AI/AIReq\" has no control unit for the picture");
    }
    units[0]["input_image"] = base64Data;
    return request.dump();
}

// The list has no names, so values are recognised by place or content: the second is the prompt, a
// string with "control_" names the model, and the first whole number from 101 to 3999 is the
// height, with the width after it.
std::string LabAITools::CreateAIReqLocal(const std::string& base64Data, float w, float h, AIProcessType pt,
                                         const std::string& reqJson) {
    Log("CreateAIReqLocal : {}, {} {}", w, h, NameOf(pt));
    json request = json::parse(reqJson);
    json& data = request["data"];
    if (!data.is_array()) throw Error("CreateAIReqLocal: the template has no list under \"data\"");
    bool isSizeSet = false;
    for (size_t i = 0; i < data.size(); ++i) {
        json& element = data[i];
        if (element.is_object()) element["image"] = "data:image/jpeg;base64," + base64Data;
        if (element.is_string() && element.get_ref<const std::string&>().find("control_") != std::string::npos) {
            // A pose request keeps the model that the template names.
            if (pt == AIProcessType::Tag) element = "control_sd15_seg";
            if (pt == AIProcessType::Depth) element = "control_depth";
        }
        if (!isSizeSet && !element.is_null()) {
            if (const std::optional<int> number = WholeNumber(element); number && *number >= 101 && *number <= 3999) {
                // For a width of 512 and a height of 768, this value becomes 768 and the next one
                // 512. `isSizeSet` then ends the search; without it the width just written would
                // match in its turn and be overwritten with the height.
                element = ToInt(h);
                if (i + 1 < data.size()) data[i + 1] = ToInt(w);
                isSizeSet = true;
            }
        }
        if (i == 1) {
            Log("########## AI prompt positive ############");
            Log("{}", element.dump());
            element = CreatePrompt();
            Log("{}", element.dump());
        }
    }
    return request.dump();
}

void LabAITools::CreatePicByAI(const Shared<Texture2D>& tex, AIProcessType pt, int w, int h) {
    const std::string base64 = ToBase64(EncodeJpeg(Utils::AsBytes(tex)->Pixels()));
    Status("Pose截图完成开始上传");
    Status("上传完成，等待AI生成");
    const std::string request = CreateAIReq(base64, float(w), float(h), pt);
    Log("{}", request);
    // The size is captured by value because the reply arrives after this function has returned.
    LabServerTools::LabAIServerReq(ServerAddress() + std::string(kEndpoint), request, [w, h](const std::string& reply) {
        Status("开始下载生成图片");
        try {
            DownloadPicLab(reply, float(w), float(h));
        } catch (...) {
            // An answer without a picture fails the request for whoever waits for the picture.
            EventManager::Post(UIEvent::IMPORTEN_COMMAND, "AI图片生成失败");
            throw;
        }
    });
}

void LabAITools::DownloadPicLab(const std::string& resData, float, float) {
    Log("{}", resData);
    // Parsing without exceptions turns malformed text into a discarded value, which ends in the
    // same error as a reply without images. `contains` must come before `[]`, which on a const
    // object requires the key to be present.
    const json reply = json::parse(resData, nullptr, false);
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("images") || !reply["images"].is_array() ||
        reply["images"].empty() || !reply["images"][0].is_string()) {
        throw Error("The AI server's reply holds no picture");
    }
    ShowPicture(FromBase64(reply["images"][0].get_ref<const std::string&>()));
}

void LabAITools::DownloadPic(const std::string&, const std::string& url, int, int) {
    HttpRequest request = HttpRequest::Get(url);
    // This comes to 462340 seconds, more than five days, so a slow download is not cut off.
    request.timeoutSeconds = 99 * 3600 + 99 * 60 + 100000;
    request.useCache = false;
    const auto progress = [shown = 0](int64_t cur, int64_t len) mutable {
        // Rounded up, so 1 byte of 3 reads as 34%. An unknown length stays at 0 and posts no
        // percentage.
        const int per = len > 0 ? CeilToInt(double(cur) / double(len) * 100) : 0;
        if (per > shown) {
            shown = std::min(per, 100);
            if (per < 100) Status(fmt::format("AI图片加载中:{}%", per));
        }
        if (cur >= len) EventManager::Post(UIEvent::IMPORTEN_COMMAND, "AI图片下载资源完成");
    };
    SendHttp(
        std::move(request),
        [](const HttpResponse& response) {
            Log("下载状态{}", ToString(response.state));
            if (response.state != HttpState::Finished || (response.status != 200 && response.status != 304)) {
                return Status("下载失败");
            }
            try {
                ShowPicture(response.body);
            } catch (...) {
                // A body that is no picture, such as a server's own page, fails the download as well.
                Status("下载失败");
                throw;
            }
        },
        progress);
}

// Solves ratio * a * a = L for the height `a`. For 2048 by 512 and an `L` of 262144 the ratio is 4
// and `a` is 256, which gives 1024 by 256.
std::pair<float, float> LabAITools::GetWH(float w, float h, float L) {
    // A height of zero makes the area zero and returns here, before it would become a divisor.
    if (w * h / L <= 1) return {w, h};
    const float ratio = w / h;
    const float a = std::sqrt(L / ratio);
    return {ratio * a, a};
}

}  // namespace KuvoLab
