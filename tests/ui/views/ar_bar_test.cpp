#include "common/tools/platform_tools.h"
#include "core/events/event_manager.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/runtime/clock.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/views/ar_right_bar.h"
#include "viewport/ar/ar_event.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ArBar : public CoordinatorTest {
protected:
    ArBar() {
        EventManager::AddEventListener(UIEvent::SHOW_AR_RIGHT_BAR, [this](bool show) {
            order.push_back(show ? "show" : "hide");
            // What the queue holds when the bar is told to go.
            const std::vector<std::string> methods = QueuedMethods();
            order.insert(order.end(), methods.begin(), methods.end());
        });
    }

    /// Shows the bar as the extra page's AR button does, and forgets what that queued.
    void EnterAr() {
        EventManager::Post(UIEvent::SHOW_AR_RIGHT_BAR, true);
        RunFrames(2);
        queued.clear();
        order.clear();
    }

    static ArRightBar& Bar() { return *Manager()->arRightBar; }

    /// The `ArOperation`s queued, in order, as (type, value).
    std::vector<std::pair<int, bool>> Operations() const {
        std::vector<std::pair<int, bool>> operations;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::ArOperation) continue;
            const auto operation = Unpack<pb::ArOperation>(command.details());
            operations.emplace_back(operation.opertype(), operation.optbool());
        }
        return operations;
    }

    std::vector<std::string> order;
};

TEST_F(ArBar, EachControlSendsItsOperation) {
    EnterAr();
    Tap("拍照");
    Tap("阴影");
    Tap("动画");
    Tap("背景");
    Tap("录屏");
    EXPECT_THAT(
        Operations(),
        ElementsAre(std::pair{pb::ArOperation::Photograph, false}, std::pair{pb::ArOperation::SetIsShadow, true},
                    std::pair{pb::ArOperation::SetIsAnim, true}, std::pair{pb::ArOperation::SetIsShowBg, false},
                    std::pair{pb::ArOperation::SetIsVideo, true}));
}

TEST_F(ArBar, PlacingTheSceneAgainFirstSwitchesTheFullSizeOff) {
    EnterAr();
    Tap("大小");
    Tap("定位");
    EXPECT_THAT(Operations(),
                ElementsAre(std::pair{pb::ArOperation::SetIsMax, true}, std::pair{pb::ArOperation::SetIsMax, false},
                            std::pair{pb::ArOperation::Locator, false}));
    EXPECT_FALSE(Bar().sizeTog->IsOn());
}

TEST_F(ArBar, TheHeadStatusShowsOnTheFacingSwitchWithoutSending) {
    EnterAr();
    EventManager::Post(AREvent::AR_HEAD_STATUS, true);
    EXPECT_TRUE(Bar().dirTog->IsOn());
    EXPECT_THAT(Operations(), IsEmpty());
}

// Leaving hides the bar before AR is left; the next visit starts with the camera's picture on and all else off, and
// a recording left running is switched off aloud.
TEST_F(ArBar, QuittingHidesTheBarFirstAndTheNextVisitStartsAfresh) {
    EnterAr();
    Tap("录屏");
    Tap("阴影");
    Tap("背景");
    queued.clear();
    Tap("退出AR");
    EXPECT_THAT(order, ElementsAre("hide"));
    EXPECT_THAT(Operations(), ElementsAre(std::pair{pb::ArOperation::QuitAR, false}));
    EXPECT_FALSE(Bar().GetObject().IsActiveInHierarchy());

    queued.clear();
    EventManager::Post(UIEvent::SHOW_AR_RIGHT_BAR, true);
    RunFrames(2);
    EXPECT_THAT(Operations(), ElementsAre(std::pair{pb::ArOperation::SetIsVideo, false}));
    EXPECT_TRUE(Bar().bgTog->IsOn());
    for (const Ref<Toggle>& toggle : {Bar().sizeTog, Bar().videoTog, Bar().shadowTog, Bar().dirTog, Bar().animTog}) {
        EXPECT_FALSE(toggle->IsOn());
    }
}

// The message line stays, or fades out over seven seconds; a reply to the version request loses its quotes.
TEST_F(ArBar, TheBottomBarShowsItsMessageAndFadesItOut) {
    const Ref<BottomBar> made = BaseView::CreateView<BottomBar>(false, KVUILayer::UI);
    ASSERT_TRUE(made);
    BottomBar& bar = *made;
    bar.ShowTipsView("保存成功", false);
    RunSeconds(8);
    EXPECT_EQ(bar.cmdTe->GetText(), "保存成功");
    EXPECT_EQ(bar.cmdTe->color.a, 1);

    bar.ShowTipsView("自动保存完成", true);
    RunSeconds(3.5);
    EXPECT_NEAR(bar.cmdTe->color.a, 0.5f, 0.05f);
    // A new message stops the fade and shows at once.
    bar.ShowTipsView("再来", true);
    EXPECT_EQ(bar.cmdTe->color.a, 1);
    RunSeconds(7.5);
    EXPECT_EQ(bar.cmdTe->color.a, 0);
}

// The version comes from the lab server as a JSON string; a failure leaves the line as it was and is logged.
TEST_F(ArBar, TheBottomBarShowsTheServersVersionWithoutItsQuotes) {
    StandInServer server;
    server.Answer("/version/get/ios", {"\"2.3.1\""});
    PlatformTools::SetKuvoTestServerAddr(server.Address());
    const Ref<BottomBar> bar = BaseView::CreateView<BottomBar>(false, KVUILayer::UI);
    ASSERT_TRUE(bar);
    bar->OnShow();
    RunUntil([&] { return bar->versionTe->GetText() == "2.3.1"; }, "the version");

    server.Answer("/version/get/ios", {"busy", 503});
    bar->ReadVersion();
    std::vector<std::string> errors;
    RunUntil(
        [&] {
            for (std::string& error : TakeErrors()) errors.push_back(std::move(error));
            return std::ranges::any_of(errors, [](const std::string& e) { return e.find("Failed : 503") != e.npos; });
        },
        "the logged failure");
    EXPECT_EQ(bar->versionTe->GetText(), "2.3.1");
    PlatformTools::SetKuvoTestServerAddr("");
}

}  // namespace
}  // namespace Kuvo3
