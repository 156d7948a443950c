// The AI picture panel, shown on its event: what a request queues and stores, closing, the picture's fit in its box,
// and the wait that ends when no picture comes.

#include "ui/panels/ai_panel/ai_panel.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include "common/ai/lab_ai_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/encodings.h"
#include "platform/io/preferences.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Joins the three sides a request touches: the commands queued for the engine, the tips shown to
// the user and the requests that reach a local server. Each test starts with the panel already
// open.
class AIPicture : public CoordinatorTest {
protected:
    // The server member is built before this body runs, so its address is known here. The tip
    // listener is added first, so tips posted while the panel opens are collected too.
    AIPicture() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        LabAITools::SetServerAddress(server.Address());
        // A request's guide pictures need the basic materials, which the editor loads in the background once the
        // library has answered; a request made before they are in is refused at once, and waits for nothing.
        RunUntil([] { return World::Com<AssetsCom>()->GetAsset("basic_mat") != nullptr; }, "the basic materials");
        EventManager::Post(UIEvent::SHOW_AI_PANEL, true);
        RunFrames();
    }

    static AIPanel& Panel() { return *Manager()->aiPanel; }

    // Returns only when the object is in the scene, since loading takes several frames. The wait
    // counts actors and props, so a request that adds any other kind of node would never satisfy
    // it.
    void Add(const google::protobuf::Message& request) {
        const size_t before = Objects().size();
        Queue(request);
        RunUntil([before] { return Objects().size() > before; }, "the object");
    }
    // The indexes come in the ring's own order. The label test relies on this, as it compares the
    // whole list with the order in which labels were queued.
    static std::vector<int> Objects() {
        std::vector<int> indexes;
        Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& archive) {
            if (archive.nodeType == pb::Actor || archive.nodeType == pb::Prop) indexes.push_back(archive.index);
        });
        return indexes;
    }
    // Picks the queued commands whose method belongs to the message type, and keeps their order.
    // The type argument alone decides what is found, so no method name has to be written out in a
    // test.
    template <class Message>
    std::vector<Message> AllQueued() const {
        std::vector<Message> messages;
        for (const pb::Command& command : queued) {
            if (command.main() == MethodOf(*Message::descriptor())) {
                messages.push_back(Unpack<Message>(command.details()));
            }
        }
        return messages;
    }

    /// Loads the guide materials, so that the engine can make the guide pictures of a request.
    void LoadGuideMaterials() {
        // Queuing the load is not enough: the guide pictures can be made only after the engine has
        // reported the load as finished, which the last line waits for.
        pb::LoadAsset load;
        pb::AssetItem& item = *load.add_list();
        item.set_id("basic_mat");
        item.set_path((Resources::InstallFolder() / "library/mat/basic/basic_mat.kvb").string());
        Queue(load);
        RunUntil([this] { return ReceivedMethodsContain("LoadAssetFinished"); }, "the guide materials");
    }
    bool ReceivedMethodsContain(const char* method) const {
        return std::ranges::count(ReceivedMethods(), std::string(method)) > 0;
    }
    // The answer has the form the panel reads: an object whose "images" list holds one PNG in
    // base64. The size is free, so a test can recognise its own picture by its width.
    static std::string PictureReply(int w, int h) {
        return nlohmann::json{{"images", {ToBase64(EncodePng(Image(w, h, {10, 200, 30, 255})))}}}.dump();
    }

    // Unless a test sets another answer, each request gets a 404. That ends the panel's wait
    // quickly and without a picture.
    StandInServer server{{"", 404}};
    std::vector<std::string> tips;
};

TEST_F(AIPicture, ARequestLabelsEveryActorAndPropGivesEachActorAFaceAndAsksOnce) {
    const std::string actorPath = (Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string();
    // The doubled braces are fmt's escape for the braces of the JSON text; only the single pair
    // takes the path.
    for (int i = 0; i < 2; ++i)
        Add(Msg<pb::AddActor>(fmt::format(R"({{"id": "ch_mannequin", "path": "{}"}})", actorPath).c_str()));
    pb::AddProp prop;
    prop.set_id("pro_box");
    prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
    Add(prop);
    // Adding the objects has queued commands of its own. They are dropped, so the counts below
    // belong to the button alone.
    queued.clear();

    Tap("大佬");
    Tap("AI生图");
    const std::vector<pb::AILabelOperation> labels = AllQueued<pb::AILabelOperation>();
    // Two actors and one prop make three labels, while the faces further down number two, because
    // a prop gets none.
    ASSERT_EQ(labels.size(), 3u);
    std::vector<int> colours, labelled;
    for (const pb::AILabelOperation& label : labels) {
        EXPECT_EQ(label.type(), pb::AILabelOperation::Set);
        colours.push_back(label.colorindex());
        labelled.push_back(label.objindex());
    }
    // On setting, colours count up from 0 without gaps, independent of the object indexes, which
    // need not start at 0 or be consecutive.
    EXPECT_THAT(colours, ElementsAre(0, 1, 2));
    EXPECT_EQ(labelled, Objects());
    const std::vector<pb::AIFaceOperation> faces = AllQueued<pb::AIFaceOperation>();
    ASSERT_EQ(faces.size(), 2u);
    for (const pb::AIFaceOperation& face : faces) {
        EXPECT_EQ(face.type(), pb::AIFaceOperation::Set);
        // Only the range is fixed, from 0 to 14 with both ends included; which face an actor gets
        // is left open.
        EXPECT_GE(face.faceindex(), 0);
        EXPECT_LE(face.faceindex(), 14);
    }
    const std::vector<pb::CreateAIPic> requests = AllQueued<pb::CreateAIPic>();
    ASSERT_EQ(requests.size(), 1u);
    const pb::CreateAIPic& request = requests[0];
    EXPECT_TRUE(request.ismask());
    // The folders must exist when the command is queued. The picture files themselves need not, so
    // the check goes to the parent of each path.
    for (const std::string& path : {request.posepath(), request.normalpath(), request.proppath(), request.depthpath(),
                                    request.regionpath(), request.actormaskpath(), request.bgpath()}) {
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path).parent_path())) << path;
    }
    // The fallback of -1 tells a missing entry from a stored 0, the value that a request without a
    // style leaves.
    EXPECT_EQ(Preferences::GetInt("AI_Style", -1), 2);
    EXPECT_TRUE(Panel().IsWaiting());
    // The request has to be over before the panel is closed, so that the labels removed below come
    // from closing alone.
    RunUntil([] { return !Panel().IsWaiting(); }, "the end of the request");
    TakeErrors();

    queued.clear();
    Tap("关闭");
    const std::vector<pb::AILabelOperation> removed = AllQueued<pb::AILabelOperation>();
    ASSERT_EQ(removed.size(), 3u);
    for (const pb::AILabelOperation& label : removed) {
        EXPECT_EQ(label.type(), pb::AILabelOperation::Delete);
        // A removal carries the object's index in both fields, unlike the setting above, where the
        // colour is a running number.
        EXPECT_EQ(label.colorindex(), label.objindex());
    }
    EXPECT_FALSE(Panel().IsShowing());
}

TEST_F(AIPicture, WithoutAStyleTheRequestStoresNoneAndTheUnusedStylesStayOff) {
    // With no page open the engine cannot make the guide pictures; the user hears so at once.
    World::Com<PaintingCom>()->tempPaintingMsg.reset();
    Tap("AI生图");
    EXPECT_EQ(Preferences::GetInt("AI_Style", -1), 0);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("no page")));
    EXPECT_FALSE(Panel().IsWaiting());
    EXPECT_THAT(tips, testing::Contains("当前场景无法生成AI图"));
    EXPECT_THAT(server.Requests(), testing::IsEmpty());
    // The scene holds no actor or prop in this test, so there is nothing to label, yet the picture
    // command is still queued once.
    EXPECT_THAT(AllQueued<pb::AILabelOperation>(), testing::IsEmpty());
    EXPECT_EQ(AllQueued<pb::CreateAIPic>().size(), 1u);
    for (const char* unused : {"风格3", "风格4"}) {
        // The two styles stand in the row in reverse: "风格4" at 1 and "风格3" at 2. Turning one side
        // into a std::string makes this a comparison of text and not of pointers, and the name
        // check below catches a changed order.
        const Ref<CommonButton> button = Panel().leftGroup1->GetButton(unused == std::string("风格4") ? 1 : 2);
        EXPECT_EQ(button->GetObject().name, unused);
        EXPECT_EQ(button->CurrentState(), ButtonState::Disable) << unused;
    }
    TakeErrors();
}

TEST_F(AIPicture, WithoutAServerTheUserIsToldAtOnceAndTheGuidePicturesAreStillAskedFor) {
    LabAITools::SetServerAddress("");
    Tap("AI生图");
    // The missing server is reported without any frame running in between, and the panel does not
    // start to wait.
    EXPECT_THAT(tips, testing::Contains(std::string(AIPanel::kNoServerTip)));
    EXPECT_FALSE(Panel().IsWaiting());
    EXPECT_EQ(AllQueued<pb::CreateAIPic>().size(), 1u);
    RunFrames(2);
    TakeErrors();

    // A server named in the preferences is asked.
    Preferences::SetString(LabAITools::kServerAddressKey, server.Address() + "/");
    EXPECT_EQ(LabAITools::ServerAddress(), server.Address());
    tips.clear();
    Tap("AI生图");
    EXPECT_TRUE(Panel().IsWaiting());
    RunFrames(2);
    TakeErrors();
}

TEST_F(AIPicture, TheChosenGuidePictureGoesToTheServerAndItsPictureIsShown) {
    LoadGuideMaterials();
    pb::AddProp prop;
    prop.set_id("pro_box");
    prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
    Add(prop);
    server.AnswerOtherwise({PictureReply(300, 200), 200, "application/json"});

    // Selects which of the guide pictures is uploaded; the comparison with depthpath() below
    // depends on this tap.
    Tap("深度");
    Tap("AI生图");
    RunUntil([&] { return !Panel().IsWaiting(); }, "the AI picture");
    // The time limit also ends a wait, with a tip of its own. Its absence shows that the server's
    // answer ended this one.
    EXPECT_THAT(tips, testing::Not(testing::Contains(std::string(AIPanel::kNoAnswerTip))));
    EXPECT_TRUE(Panel().targetImage->GetObject().IsActive());
    ASSERT_TRUE(Panel().targetImage->texture);
    EXPECT_EQ(Panel().targetImage->texture->Width(), 300);

    // The depth picture went up, at the page's proportions within the server's area.
    const std::vector<StandInServer::Request> sent = server.Requests("/controlnet/txt2img");
    ASSERT_EQ(sent.size(), 1u);
    const nlohmann::json request = nlohmann::json::parse(sent[0].body);
    // The path is taken from the queued command, so the file compared here is the one the engine
    // was told to write.
    const std::string depthPath = AllQueued<pb::CreateAIPic>().at(0).depthpath();
    const Image depth = LoadImage(depthPath);
    // The requested size comes from the depth picture's proportions and the area limit, and is cut
    // to whole numbers before it is sent.
    const auto [w, h] = LabAITools::GetWH(float(depth.width), float(depth.height), LabAITools::limit);
    EXPECT_EQ(request["width"], int(w));
    EXPECT_EQ(request["height"], int(h));
    // The uploaded picture keeps its own width; only the width and height fields of the request
    // carry the fitted size.
    EXPECT_EQ(DecodeImage(FromBase64(request["controlnet_units"][0]["input_image"].get<std::string>())).width,
              depth.width);

    // A server that fails ends the wait with its own line.
    server.AnswerOtherwise({"", 500});
    Tap("AI生图");
    RunUntil([&] { return !Panel().IsWaiting(); }, "the failed request");
    EXPECT_THAT(tips, testing::Not(testing::Contains(std::string(AIPanel::kNoAnswerTip))));

    // So does one whose answer holds no picture.
    for (const char* answer : {R"({"images": []})", R"({"images": ["bm90IGEgcGljdHVyZQ=="]})"}) {
        server.AnswerOtherwise({answer, 200, "application/json"});
        Tap("AI生图");
        RunUntil([&] { return !Panel().IsWaiting(); }, "the answer without a picture");
        EXPECT_THAT(tips, testing::Not(testing::Contains(std::string(AIPanel::kNoAnswerTip)))) << answer;
    }
    TakeErrors();
}

/// A server that takes connections and never answers.
class SilentServer {
public:
    // The port is left at 0, so the system picks a free one, and getsockname can read it only
    // after bind. The kernel completes connections for a listening socket by itself, so a client
    // gets through although accept is never called, and then waits for an answer.
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("no loopback port for the silent server");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    std::string Address() const { return fmt::format("http://127.0.0.1:{}", port_); }

private:
    int socket_ = -1;
    int port_ = 0;
};

TEST_F(AIPicture, NoPanelWaitsForEverForAServerThatNeverAnswers) {
    // Lives until the end of the test, so the port stays open during the whole wait.
    const SilentServer silent;
    LabAITools::SetServerAddress(silent.Address());
    Tap("AI生图");
    RunFrames(30);
    EXPECT_TRUE(Panel().IsWaiting()) << "the guide pictures are written and the server is asked";
    // No guide picture is awaited any more, so what the panel still waits for is the server. This
    // separates the server's limit from the one for the engine.
    EXPECT_TRUE(Panel().awaitedPass.empty());
    // One second past the limit, so the check does not fall on the limit itself.
    RunSeconds(AIPanel::kServerWaitSeconds + 1);
    EXPECT_FALSE(Panel().IsWaiting());
    EXPECT_THAT(tips, testing::Contains(std::string(AIPanel::kNoAnswerTip)));
    TakeErrors();
}

TEST_F(AIPicture, APictureFitsItsBoxWholeWithoutBeingEnlarged) {
    struct Case {
        Vec2 picture, box, expected;
    };
    // The smaller of the two ratios decides, and never more than 1. For 1024 × 2048 in 400 × 600
    // the height allows 600 / 2048, about 0.29, which gives 300 × 600; 200 × 100 would have room
    // to grow and stays as it is.
    const Case cases[] = {
        {{1024, 2048}, {400, 600}, {300, 600}},
        {{1024, 512}, {400, 600}, {400, 200}},
        {{200, 100}, {400, 600}, {200, 100}},
        {{3000, 1000}, {400, 600}, {400, 400.0f / 3}},
    };
    for (const Case& c : cases) {
        const Vec2 fitted = AIPanel::FitInto(c.picture, c.box);
        EXPECT_NEAR(fitted.x, c.expected.x, 0.01f) << c.picture.x << "x" << c.picture.y;
        EXPECT_NEAR(fitted.y, c.expected.y, 0.01f) << c.picture.x << "x" << c.picture.y;
    }

    // Through the panel: the box it was made with, and the picture shown in place of the waiting line.
    Tap("AI生图");
    TakeErrors();
    const Vec2 box = Panel().beginSize;
    // Three times as wide as the box and just as high, so the width is what limits it, and it
    // appears at about a third of the box's height.
    const Shared<Texture2D> wide = MakeShared<Texture2D>(Image(static_cast<int>(box.x) * 3, static_cast<int>(box.y)));
    EventManager::Post(UIEvent::AI_PANEL_REFRESH_PICTURE, Shared<Texture>(wide));
    EXPECT_FALSE(Panel().IsWaiting());
    EXPECT_TRUE(Panel().targetImage->GetObject().IsActive());
    EXPECT_EQ(Panel().targetImage->texture, wide);
    const Vec2 shown = Panel().targetImage->GetRect().SizeDelta();
    EXPECT_NEAR(shown.x, box.x, 0.01f);
    // Computed from the texture's own size, because the box's size was cut to whole pixels when
    // the texture was made.
    EXPECT_NEAR(shown.y, static_cast<float>(wide->Height()) * box.x / static_cast<float>(wide->Width()), 0.01f);
    // Runs beyond the time limit to show that the arrival of the picture has ended the wait for
    // good, and no late tip follows.
    RunSeconds(AIPanel::kWaitSeconds + 1);
    EXPECT_THAT(tips, testing::Not(testing::Contains("AI生图没有回应，请稍后再试")));
}

// Needs no panel and no engine, so it runs without the fixture. 100 × 50 is 5000, below the area
// of 10000, and comes back unchanged. 400 × 100 is 40000, four times too much, so each side is
// halved to 200 × 50.
TEST(AIPictureSize, KeepsTheAspectAtTheGivenArea) {
    EXPECT_EQ(AIPanel::GetWH(100, 50, 10000), Vec2(100, 50));
    const Vec2 large = AIPanel::GetWH(400, 100, 10000);
    EXPECT_NEAR(large.x * large.y, 10000, 0.1f);
    EXPECT_NEAR(large.x / large.y, 4, 0.001f);
}

TEST_F(AIPicture, TheTemplateCarriesTwoRowsAPictureBoxAndAWaitingLine) {
    const AIPanel& panel = Panel();
    // These checks are fatal because the lines below dereference the same members.
    ASSERT_TRUE(panel.leftGroupArea) << AIPanel::templatePath << " lacks leftGroup";
    ASSERT_TRUE(panel.leftGroup1Area) << AIPanel::templatePath << " lacks leftGroup1";
    ASSERT_TRUE(panel.targetImage) << AIPanel::templatePath << " lacks targetImage";
    ASSERT_TRUE(panel.loadingText) << AIPanel::templatePath << " lacks loadingText";
    EXPECT_EQ(panel.leftGroupArea->GetObject().name, "leftGroup");
    EXPECT_EQ(panel.leftGroup1Area->GetObject().name, "leftGroup1");
    EXPECT_EQ(panel.targetImage->GetObject().name, "targetImage");
    EXPECT_EQ(panel.loadingText->name, "loadingText");
    EXPECT_TRUE(panel.leftGroup->group) << "the pass choices are exclusive";
    EXPECT_EQ(panel.leftGroup->buttonList->size(), 4u);
    EXPECT_EQ(panel.leftGroup1->buttonList->size(), 5u);
    // The picture box stays hidden until a picture arrives, so an opened panel shows no empty
    // frame.
    EXPECT_FALSE(panel.targetImage->GetObject().IsActive());
}

}  // namespace
}  // namespace Kuvo3
