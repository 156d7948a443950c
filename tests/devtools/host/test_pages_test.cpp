#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "platform/device/screen.h"
#include "render/layers/layer_com.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The editor without a host on the phone's screen, 1080 by 2340, once it shows its first page.
class PagesOfTheSimulator : public EditorTest {
protected:
    PagesOfTheSimulator() {
        RunUntil([] { return Kuvo3TestCom::Get() && Kuvo3TestCom::Get()->isDataLoaded; }, "the test pages");
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the first page's view");
        RunFrames(3);
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    template <class Message>
    std::vector<Message> AllQueued() const {
        std::vector<Message> messages;
        for (const pb::Command& command : queued) {
            if (command.main() == MethodOf(*Message::descriptor()))
                messages.push_back(Unpack<Message>(command.details()));
        }
        return messages;
    }

    /// Loads a scene as the host or a page does, and runs until the page that follows it has its view.
    void LoadSceneAndWaitForThePage() {
        posted.clear();
        queued.clear();
        Send(Msg<pb::LoadKuvoScene>("{}"));
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the page's view");
        RunFrames(3);
    }

    static void ExpectSize(const pb::Size& size, float width, float height) {
        EXPECT_NEAR(size.width(), width, 0.05f);
        EXPECT_NEAR(size.height(), height, 0.05f);
    }

    static void ExpectView(const pb::SetViewMode& view, pb::SetViewMode::ViewMode mode, Rect rect) {
        EXPECT_EQ(view.mode(), mode);
        EXPECT_NEAR(view.mixedstartpos().x(), rect.x, 0.05f);
        EXPECT_NEAR(view.mixedstartpos().y(), rect.y, 0.05f);
        ExpectSize(view.mixedviewsize(), rect.width, rect.height);
    }
};

// Box 0.82 × 1080 by 0.84 × 2340 = 885.6 by 1965.6; a screen-sized page is as tall as the box allows in width.
TEST_F(PagesOfTheSimulator, TheFirstPageIsBlankFittedToTheScreenAndTheViewLiesOnIt) {
    const std::vector<pb::OpenPainting> opens = AllQueued<pb::OpenPainting>();
    ASSERT_EQ(opens.size(), 1u);
    ExpectSize(opens[0].pagesize(), 885.6f, 1918.8f);
    ExpectSize(opens[0].originsize(), 885.6f, 1918.8f);
    EXPECT_EQ(opens[0].type(), pb::OpenPainting::Normal);
    EXPECT_FALSE(opens[0].isneedblend());
    EXPECT_EQ(opens[0].kuvolayer().nodes_size(), 0);
    // Fitted again from the page's own size cut to 885 by 1918: the view is that page's, not the screen's.
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {97.2f, 210.35f, 885.6f, 1919.3f});
}

// A 4:3 work: 885.6 wide and 664.2 tall, in the middle of the screen. It stays the page when a scene is loaded
// afterwards, rather than giving way to a page of the screen's size.
TEST_F(PagesOfTheSimulator, TheBlankPageOfANewWorkStaysUntilTheNextNewWork) {
    Simulator().SetOpenPaintingMsgByRestart(4, 3);
    for (int load = 0; load < 2; ++load) {
        LoadSceneAndWaitForThePage();
        const std::vector<pb::OpenPainting> opens = AllQueued<pb::OpenPainting>();
        ASSERT_EQ(opens.size(), 1u) << "load " << load;
        ExpectSize(opens[0].pagesize(), 885.6f, 664.2f);
        ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {97.2f, 837.8f, 885.6f, 664.5f});
    }
    Simulator().SetOpenPaintingMsgByRestart(1, 1);
    LoadSceneAndWaitForThePage();
    ExpectSize(LastQueued<pb::OpenPainting>().pagesize(), 885.6f, 885.6f);

    // A new work that chooses no canvas has a page of the screen's shape, not the one of the work before.
    posted.clear();
    queued.clear();
    EventManager::Post(MainEvent::SCENE_RESET);
    RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the new work's page");
    ExpectSize(LastQueued<pb::OpenPainting>().pagesize(), 885.6f, 1918.8f);
}

// The same work chosen as a person chooses it, from the start screen's landscape row; the top menu's new-work rows
// offer no 4:3 of their own.
TEST_F(PagesOfTheSimulator, AFourByThreeWorkTappedOnTheStartScreenOpensItsPageAndView) {
    RunUntil([] { return KuvoLab::KuvoLabManager::openUI() && KuvoLab::KuvoLabManager::openUI()->IsShowing(); },
             "the start screen");
    posted.clear();
    queued.clear();
    Tap("4:3", 1);  // The landscape row comes first.
    RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the new work's view");
    RunFrames(3);
    ExpectSize(LastQueued<pb::OpenPainting>().pagesize(), 885.6f, 664.2f);
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {97.2f, 837.8f, 885.6f, 664.5f});

    Tap("新建重启");
    Tap("3D插画");
    EXPECT_FALSE(Matches("横屏").empty()) << "the new-work rows are open";
    EXPECT_TRUE(Matches("4:3").empty());
}

// A desktop window turned to 2340 by 1080: the same 4:3 page now fits the height, and the scene's gizmo hides while
// the camera view shows.
TEST_F(PagesOfTheSimulator, TheViewFollowsThePageWhenTheWindowTurns) {
    Simulator().SetOpenPaintingMsgByRestart(4, 3);
    LoadSceneAndWaitForThePage();
    Screen::Get().resizable = true;
    std::vector<bool> gizmo;
    EventManager::AddEventListener(LayerEvent::SHOW_SCENE_GIZMO, [&](bool shown) { gizmo.push_back(shown); });
    queued.clear();
    Screen::Get().size = {2340, 1080};
    RunSeconds(1);
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {579.8f, 97.2f, 1180.4f, 885.6f});
    ASSERT_FALSE(gizmo.empty());
    EXPECT_FALSE(gizmo.back());
}

TEST_F(PagesOfTheSimulator, TestPagesAreListedByKindAndOpenAtTheirOwnSize) {
    EXPECT_THAT(Simulator().Get2DTestFileList(pb::OpenPainting::Normal), ElementsAre("1", "2"));
    EXPECT_THAT(Simulator().Get2DTestFileList(pb::OpenPainting::Manga), ElementsAre("1"));
    EXPECT_THAT(Simulator().Get2DTestFileList(pb::OpenPainting::InteractManga), IsEmpty());

    // A comic page of 1000 by 1414 is as wide as the box: 885.6 by 1252.2.
    Simulator().Set2DTestFile(pb::OpenPainting::Manga, "1");
    queued.clear();
    Simulator().SendOpenPainting3("1");
    const pb::OpenPainting manga = LastQueued<pb::OpenPainting>();
    EXPECT_EQ(manga.type(), pb::OpenPainting::Manga);
    EXPECT_TRUE(manga.isneedblend());
    ExpectSize(manga.originsize(), 1000, 1414);
    ExpectSize(manga.pagesize(), 885.6f, 1252.2f);
    EXPECT_EQ(manga.kuvolayer().nodes_size(), 2);
    EXPECT_EQ(Simulator().pageScale, 0.5f);

    // Normal page "1" is a plain view; the others blend with their layers.
    Simulator().Set2DTestFile(pb::OpenPainting::Normal, "1");
    Simulator().SendOpenPainting3("1");
    EXPECT_FALSE(LastQueued<pb::OpenPainting>().isneedblend());
    Simulator().SendOpenPainting3("2");
    EXPECT_TRUE(LastQueued<pb::OpenPainting>().isneedblend());
    ExpectSize(LastQueued<pb::OpenPainting>().originsize(), 1080, 1920);

    // A page that is not there, or a kind without pages, opens nothing.
    queued.clear();
    EXPECT_THROW(Simulator().SendOpenPainting3("9"), Error);
    Simulator().Set2DTestFile(pb::OpenPainting::InteractManga, "1");
    EXPECT_THROW(Simulator().SendOpenPainting3("1"), Error);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

TEST_F(PagesOfTheSimulator, ATestPageNotInTheIndexIsRefusedOnceAndTheBlankPageOpensAtEveryLoad) {
    Simulator().Set2DTestFile(pb::OpenPainting::Normal, "9");
    for (const char* load : {"refused", "later"}) {
        SCOPED_TRACE(load);
        queued.clear();
        posted.clear();
        Send(Msg<pb::LoadKuvoScene>(R"({"archiveUUID": "2"})"));
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the page's view");
        ASSERT_THAT(AllQueued<pb::OpenPainting>(), testing::SizeIs(1));
        EXPECT_EQ(AllQueued<pb::OpenPainting>().front().kuvolayer().nodes_size(), 0) << "the blank page";
    }
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("\"9\"; the blank page opens instead")));
}

TEST_F(PagesOfTheSimulator, TheViewFollowsThePageOrTheWholeScreenByItsMode) {
    queued.clear();
    posted.clear();
    Simulator().AfterWaitForOrientation();
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {97.2f, 210.35f, 885.6f, 1919.3f});
    EXPECT_TRUE(Heard("SHOW_SCENE_GIZMO"));

    Send(Msg<pb::SetViewMode>(R"({"mode": "Default"})"));
    RunFrames(2);
    queued.clear();
    Simulator().AfterWaitForOrientation();
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Default, {0, 0, 1080, 2340});

    // Focus on the page changes nothing outside the camera view but the flag.
    queued.clear();
    Simulator().ChangeFocusMode();
    EXPECT_TRUE(Simulator().forcusMode);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

// In focus the camera view is fitted to the page's active panel, here the left half of a square page.
TEST_F(PagesOfTheSimulator, FocusFitsTheCameraViewToTheActivePanel) {
    Send(Msg<pb::OpenPainting>(R"({
        "pageSize": {"width": 1000, "height": 1000}, "originSize": {"width": 1000, "height": 1000},
        "isNeedBlend": true, "kuvoLayer": {"nodes": [
            {"mask": [0, 0, 1000, 0, 1000, 1000, 0, 1000], "opacity": 1, "layerType": "Normal", "visible": true,
             "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"mask": [0, 0, 500, 0, 500, 1000, 0, 1000], "opacity": 1, "shape": "Quad", "layerType": "Render",
             "visible": true}]}})"));
    RunFrames(3);
    queued.clear();
    Simulator().ChangeFocusMode();
    EXPECT_TRUE(LastQueued<pb::SetViewMode>().focusmode());
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {97.2f, 284.4f, 885.6f, 1771.2f});
    Simulator().ChangeFocusMode();
    EXPECT_FALSE(LastQueued<pb::SetViewMode>().focusmode());
    ExpectView(LastQueued<pb::SetViewMode>(), pb::SetViewMode::Camera, {97.2f, 727.2f, 885.6f, 885.6f});
}

}  // namespace
}  // namespace Kuvo3
