#include "common/ai/lab_ai_tools.h"

#include <nlohmann/json.hpp>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/image/codecs.h"
#include "platform/io/encodings.h"
#include "support/engine_stand_in_server.h"
#include "support/scene_test.h"

namespace KuvoLab {
namespace {

using namespace Kuvo3;
using nlohmann::json;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// The text is cut at plus signs and the first three pieces are joined without a separator. A
// fourth piece is replaced by the camera words and a comma, and the fifth follows. With only three
// pieces the camera words are left out. Empty pieces count: "a++c+d+" has five, so "side" replaces
// "d" and gives "acside,".
TEST(AIPrompt, TheFourthPieceGivesWayToTheCameraWords) {
    const struct {
        std::string_view text, cameraWords, prompt;
    } kCases[] = {
        {"a+b+c+d+e", "front", "abcfront,e"}, {"a+b+c+d", "", "abc,"}, {"a+b+c", "front", "abc"},
        {"a++c+d+", "side", "acside,"},       {"", "front", ""},
    };
    for (const auto& test : kCases) {
        EXPECT_EQ(LabAITools::CreatePrompt(test.text, test.cameraWords), test.prompt) << test.text;
    }
}

// The limit is on the area, not on a side. 2048 x 512 is four times 512 x 512, so both sides are
// divided by the root of four, giving 1024 x 256, which is still wider than 512. A picture below
// the limit is not enlarged.
TEST(AIPictureSize, ALargePictureShrinksToTheAreaKeepingItsProportions) {
    const struct {
        float w, h, expectedW, expectedH;
    } kCases[] = {
        {1024, 1024, 512, 512},
        {400, 300, 400, 300},
        {512, 512, 512, 512},
        {2048, 512, 1024, 256},
    };
    for (const auto& test : kCases) {
        const auto [w, h] = LabAITools::GetWH(test.w, test.h, LabAITools::limit);
        EXPECT_NEAR(w, test.expectedW, 1e-3) << test.w << " x " << test.h;
        EXPECT_NEAR(h, test.expectedH, 1e-3) << test.w << " x " << test.h;
    }
}

class AIPictureClient : public SceneTest {
protected:
    // Both kinds of message go into one list in order of arrival, so its last entry is the latest
    // words shown.
    AIPictureClient() {
        for (const auto key : {UIEvent::IMMEDIATE_COMMAND, UIEvent::IMPORTEN_COMMAND}) {
            EventManager::AddEventListener(key, [this](const std::string& text) { shown.push_back(text); });
        }
        EventManager::AddEventListener(UIEvent::AI_PANEL_REFRESH_PICTURE,
                                       [this](const Shared<Texture>& picture) { pictures.push_back(picture); });
        LabAITools::SetServerAddress(address + "/");
    }
    // Sets the status and body the server gives from now on, so it has to come before the request
    // it is meant for. The content type stays JSON even when the body is a picture.
    void Reply(std::string body, int status = 200) {
        server_.AnswerOtherwise({std::move(body), status, "application/json"});
    }
    std::vector<StandInServer::Request> Requests() const { return server_.Requests(); }
    // The braces make an object whose "images" member is an array with one base64 string, the form
    // in which the client expects generated pictures.
    static std::string PictureFile(int w, int h) {
        const Bytes png = EncodePng(Image(w, h, {10, 200, 30, 255}));
        return json{{"images", {ToBase64(png)}}}.dump();
    }
    static Shared<Texture2D> Picture(int w, int h) { return MakeShared<Texture2D>(Image(w, h, {255, 0, 0, 255})); }

    StandInServer server_{{"", 200, "application/json"}};
    // Read from the server, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::string address = server_.Address();
    std::vector<std::string> shown;
    std::vector<Shared<Texture>> pictures;
};

TEST_F(AIPictureClient, ARequestCarriesThePictureAndTheAnswerReachesThePanel) {
    Reply(PictureFile(3, 2));
    // The picture's own size, the size asked for and the size of the answer all differ, so the
    // checks below would show any mix-up between them.
    LabAITools::CreatePicByAI(Picture(8, 4), AIProcessType::Pose, 640, 480);
    RunUntil([&] { return !pictures.empty(); }, "the picture");

    const auto requests = Requests();
    // Stops the test here, because the checks below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/controlnet/txt2img");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    const json body = json::parse(requests[0].body);
    EXPECT_EQ(body["width"], 640);
    EXPECT_EQ(body["height"], 480);
    EXPECT_EQ(body["prompt"], LabAITools::CreatePrompt());
    EXPECT_TRUE(body.contains("negative_prompt")) << "the template's other members pass through";
    // This template takes bare base64, without the data prefix that the list template gets.
    const Image sent = DecodeImage(FromBase64(body["controlnet_units"][0]["input_image"].get<std::string>()));
    EXPECT_EQ(sent.width, 8);
    EXPECT_EQ(sent.height, 4);

    EXPECT_EQ(pictures[0]->Size(), (Vec2Int{3, 2}));
    EXPECT_THAT(shown, Contains("Pose截图完成开始上传"));
    EXPECT_THAT(shown, Contains("上传完成，等待AI生成"));
    EXPECT_THAT(shown, Contains("开始下载生成图片"));
}

TEST_F(AIPictureClient, AFailedOrEmptyAnswerShowsNoPicture) {
    Reply("{}", 500);
    LabAITools::CreatePicByAI(Picture(2, 2), AIProcessType::Pose, 64, 64);
    // Each failure is awaited before the next reply is set, so no request can receive the answer
    // meant for another.
    RunUntil([&] { return !TakeErrors().empty(); }, "the failure");
    EXPECT_THAT(shown, Contains("AI图片生成失败"));

    // The status is 200 and the JSON is valid, yet there is no first picture to take; this must
    // end as an error too.
    Reply(R"({"images": []})");
    LabAITools::CreatePicByAI(Picture(2, 2), AIProcessType::Pose, 64, 64);
    RunUntil([&] { return !TakeErrors().empty(); }, "the malformed answer");
    Reply("not json");
    LabAITools::CreatePicByAI(Picture(2, 2), AIProcessType::Pose, 64, 64);
    RunUntil([&] { return !TakeErrors().empty(); }, "the malformed answer");
    // The list is never cleared between the three requests, so one check at the end covers them
    // all.
    EXPECT_THAT(pictures, IsEmpty());
}

TEST_F(AIPictureClient, AFinishedPictureIsFetchedByItsAddress) {
    // The body is the PNG itself, not JSON with base64 as in the generating request.
    Reply(std::string(AsText(EncodePng(Image(5, 7)))));
    LabAITools::DownloadPic("ignored", address + "/done.png", 1, 1);
    RunUntil([&] { return !pictures.empty(); }, "the picture");
    EXPECT_EQ(pictures[0]->Size(), (Vec2Int{5, 7}));
    EXPECT_THAT(shown, Contains("AI图片下载资源完成"));
    EXPECT_THAT(shown, testing::Not(Contains("AI图片加载中:100%")));

    Reply("gone", 404);
    LabAITools::DownloadPic("ignored", address + "/gone.png", 1, 1);
    // Reading the last entry is valid from the first pass on, because the download before has
    // already left messages.
    RunUntil([&] { return shown.back() == "下载失败"; }, "the failure");
    EXPECT_EQ(pictures.size(), 1u);

    // A server that answers with a page of its own in place of the picture has failed the download too.
    shown.clear();
    // The status is 200 here, so the failure can only come to light when the body is decoded.
    Reply("<html>busy</html>");
    LabAITools::DownloadPic("ignored", address + "/busy.png", 1, 1);
    RunUntil([&] { return !TakeErrors().empty(); }, "the unreadable picture");
    // The list had to be cleared first, since the 404 left the same words in it.
    EXPECT_THAT(shown, Contains("下载失败"));
    EXPECT_EQ(pictures.size(), 1u);
}

TEST(AIRequest, TheTemplateGetsThePromptTheSizeAndThePicture) {
    // Fractions are cut off, not rounded: 512.9 becomes 512 where rounding would give 513.
    const json request = json::parse(LabAITools::CreateAIReq("QUJD", 512.9f, 300.2f));
    EXPECT_EQ(request["width"], 512);
    EXPECT_EQ(request["height"], 300);
    EXPECT_EQ(request["controlnet_units"][0]["input_image"], "QUJD");
    EXPECT_TRUE(request["prompt"].is_string());
}

TEST(AIRequest, AListTemplateGetsThePictureItsSizeAndTheControlKind) {
    // The members have no names, so they are told apart by place, type and value. One size is a
    // string and the other a number, and both must be recognised.
    const std::string kTemplate =
        R"({"data": [{"image": null}, "old prompt", null, "512", 768, "control_openpose", 20, 7]})";
    const struct {
        AIProcessType type;
        std::string_view control;
    } kKinds[] = {
        {AIProcessType::Pose, "control_openpose"},
        {AIProcessType::Depth, "control_depth"},
        {AIProcessType::Tag, "control_sd15_seg"},
    };
    for (const auto& kind : kKinds) {
        const json data = json::parse(LabAITools::CreateAIReqLocal("QUJD", 640, 480, kind.type, kTemplate))["data"];
        EXPECT_EQ(data[0]["image"], "data:image/jpeg;base64,QUJD");
        EXPECT_EQ(data[1], LabAITools::CreatePrompt());
        EXPECT_TRUE(data[2].is_null());
        // The first size is the height and the next the width; nothing further is a size.
        EXPECT_EQ(data[3], 480);
        EXPECT_EQ(data[4], 640);
        // For Pose the template already holds the right name; the other two kinds prove that it is
        // replaced.
        EXPECT_EQ(data[5], kind.control);
        EXPECT_EQ(data[6], 20);
        EXPECT_EQ(data[7], 7);
    }

    // 99 and 4000 are numbers too, but are not taken for sizes and stay. 300 is the first that is,
    // so it becomes the height, and no width is written. The plain string in the picture's place
    // is kept, while the second member still becomes the prompt.
    const json last = json::parse(
        LabAITools::CreateAIReqLocal("QUJD", 640, 480, AIProcessType::Pose, R"({"data": ["x", "p", 99, 4000, 300]})"));
    // Dumping the prompt as JSON adds its quotes and escapes, so any characters in it keep the
    // expected text valid.
    EXPECT_EQ(last["data"], json::parse(R"(["x", )" + json(LabAITools::CreatePrompt()).dump() + R"(, 99, 4000, 480])"));
}

}  // namespace
}  // namespace KuvoLab
