/*
 * Opens the preferences view in a started editor and checks what its controls change or request.
 * The fixture waits for the start, empties the message queue and only then creates the view. One
 * test compares the switches with the bone overlay, the other reads the orientation requests from
 * the queue.
 */
#include "ui/panels/preferences/preferences_view.h"

#include "core/events/event_manager.h"
#include "messages/Resources.pb.h"
#include "platform/canvas/button.h"
#include "support/editor_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace Kuvo3 {
namespace {

using testing::IsEmpty;

class FirstLayoutPreferences : public EditorTest {
protected:
    FirstLayoutPreferences() {
        RunUntil([] { return BaseGameControl::isInit(); }, "the editor's start");
        EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
        RunFrames(2);
        // Cleared before the view exists, so messages sent while it is being created still count
        // against the IsEmpty check.
        queued.clear();
        view = BaseView::CreateView<PreferencesView>(false, KVUILayer::UI);
        RunFrames();
    }

    Ref<PreferencesView> view;
};

// The switches start from the settings without saying anything; the limit switch then drives the bone overlay.
TEST_F(FirstLayoutPreferences, TheBoneLimitSwitchStartsFromTheOverlayAndDrivesIt) {
    const bool limits = World::Com<OptModelIkCom>()->UseRotateLimits();
    EXPECT_EQ(view->boneLimitOnTog->IsOn(), limits);
    EXPECT_EQ(view->boneLimitOffTog->IsOn(), !limits);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    // Taps whichever switch is off: with limits on, that is boneLimitOffTog, and the overlay must
    // then report false.
    Tap(limits ? "boneLimitOffTog" : "boneLimitOnTog");
    EXPECT_EQ(World::Com<OptModelIkCom>()->UseRotateLimits(), !limits);
    EXPECT_EQ(view->des[3], "磁力控制器");
}

TEST_F(FirstLayoutPreferences, TheTurnButtonAsksForLandscapeThenPortraitAndCloses) {
    Tap("横竖屏切换");
    EXPECT_EQ(LastQueued<pb::SetScreenOrientation>().oritype(), pb::SetScreenOrientation::Landscape);
    EXPECT_FALSE(view->GetObject().IsActive());
    // Called directly because the tap has hidden the view and its button.
    view->OnChangeOrientation();
    EXPECT_EQ(LastQueued<pb::SetScreenOrientation>().oritype(), pb::SetScreenOrientation::Portrait);
}

}  // namespace
}  // namespace Kuvo3
