#include "core/events/event_manager.h"
#include "messages/Operation.pb.h"
#include "platform/ar/ar_session.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/runtime/clock.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/views/ar_right_bar.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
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

// The view is shaded from entering until the device finds a surface to stand the scene on, and again while it looks
// anew after the scene is taken up to be placed elsewhere; leaving takes the shade away.
TEST_F(ArBar, TheViewIsShadedWhileTheDeviceLooksForASurface) {
    const auto device = std::make_shared<ScriptedArSession>();
    device->rediscoverAfterReset = false;
    ArDevices::Get().session = device;
    const auto shaded = [] { return Manager()->_labView->arMask->GetObject().IsActiveInHierarchy(); };

    pb::ArOperation enter;
    enter.set_opertype(pb::ArOperation::EnterAR);
    Queue(enter);
    EnterAr();
    RunFrames(2);
    EXPECT_TRUE(shaded());
    // Over the view's picture, and nothing beside it.
    const Rect picture = World::Com<LayerCom>()
                             ->layers->curView->mainCameraLayer->GetObject()
                             .GetComponent<RectTransform>()
                             ->WorldRect();
    const Rect shade = Manager()->_labView->arMask->WorldRect();
    EXPECT_THAT(shade.Min(), IsNear(picture.Min(), 0.5f));
    EXPECT_THAT(shade.Size(), IsNear(picture.Size(), 0.5f));
    device->ShowPlane({.id = 3, .pose = {}, .size = {4, 4}});
    RunFrames(2);
    EXPECT_FALSE(shaded());

    Tap("定位");
    RunFrames(2);
    EXPECT_TRUE(shaded());
    device->ShowPlane({.id = 3, .pose = {}, .size = {4, 4}});
    RunFrames(2);
    EXPECT_FALSE(shaded());

    Tap("定位");
    RunFrames(2);
    EXPECT_TRUE(shaded());
    Tap("退出AR");
    RunFrames(2);
    EXPECT_FALSE(shaded());
}

}  // namespace
}  // namespace Kuvo3
