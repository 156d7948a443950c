#pragma once

#include <string>
#include <utility>

#include "core/prelude.h"
#include "platform/graphics/texture.h"

namespace Kuvo3::AI {

/// The kind of control picture that a request carries.
enum class AIProcessType { Pose = 0, Depth = 1, Tag = 2 };

}  // namespace Kuvo3::AI

namespace KuvoLab {

using Kuvo3::AI::AIProcessType;

/// The front end's client of the AI picture server, a text-to-image service that takes a control picture. A picture
/// goes up as JPEG inside a JSON request with the prompt; the picture that comes back is shown on the AI panel
/// (`UIEvent::AI_PANEL_REFRESH_PICTURE`), and the user follows along through status texts. Replies arrive on the main
/// thread in a later frame; a failure is logged and shows the user a text, and no picture.
class LabAITools {
public:
    /// The pixel area to which `GetWH` scales a size down.
    static constexpr float limit = 262144;
    /// The path of the endpoint on the server.
    static constexpr std::string_view kEndpoint = "/controlnet/txt2img";

    /// The stored preference that names the server when the engine has not been told of one.
    static constexpr std::string_view kServerAddressKey = "AI_ServerAddress";

    /// Where the server is, as "http://host:port". It is a setting of each engine; there is none by default.
    static void SetServerAddress(std::string_view address);
    /// The address set for this engine, else the stored preference; empty when there is no server to ask.
    static std::string ServerAddress();

    /// Sends one picture to the server, asking for a picture of `w` by `h`.
    static void CreatePicByAI(const Shared<Texture2D>& tex, AIProcessType pt, int w, int h);
    /// The request template with the prompt, the size and the control picture filled in.
    static std::string CreateAIReq(const std::string& base64Data, float w, float h, AIProcessType pt = {});
    /// The same for a server whose template is a list of values under "data".
    static std::string CreateAIReqLocal(const std::string& base64Data, float w, float h, AIProcessType pt,
                                        const std::string& reqJson);
    /// The prompt template's pieces, with the camera's direction in the fourth place.
    static std::string CreatePrompt();
    /// The same for a template text and camera words. A template of fewer than four pieces gets no camera words.
    static std::string CreatePrompt(std::string_view text, std::string_view cameraWords);
    static std::string GetCameraPrompt();
    /// Shows the first picture of a reply. Throws for a reply that holds none.
    static void DownloadPicLab(const std::string& resData, float w, float h);
    static void DownloadPicLabLocal(const std::string& resData, float w, float h) { DownloadPicLab(resData, w, h); }
    /// Fetches a finished picture and shows it. `filePath` plays no part.
    static void DownloadPic(const std::string& filePath, const std::string& url, int w, int h);
    /// The size of area `L` with the proportions of `w` by `h`, when that is smaller; otherwise the size itself.
    static std::pair<float, float> GetWH(float w, float h, float L);
};

}  // namespace KuvoLab
