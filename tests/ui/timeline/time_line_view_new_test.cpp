// The small bar of an object's built-in animation, beside the timeline panel.

#include "ui/timeline/time_line_view_new.h"

#include "platform/canvas/text.h"
#include "ui/timeline/timeline_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/buttons/common_slider.h"

namespace Kuvo3 {
namespace {

using KuvoLab::TimeLineViewNew;

// Places a TimeLineViewNew beside the timeline panel, under the panel's own parent, and checks its
// texts, its disabled controls and the commands it queues. The base fixture has already added and
// selected a prop, so the bar opens with a selection. The tests then post the bar's event keys
// directly, with a control's name as payload, and read back the newest queued command.
class AnimationBar : public TimelineTest {
protected:
    AnimationBar() {
        bar = TimeLineViewNew::Create(&Panel()->GetTransform().Parent()->GetObject().GetTransform());
        bar->Show();
        RunFrames(2);
    }

    Ref<TimeLineViewNew> bar;
};

TEST_F(AnimationBar, NamesWhatIsSelectedAndSaysWhenItHasNoAnimation) {
    EXPECT_EQ(bar->assetName->GetText(), "该资源\n无动画");
    EXPECT_EQ(bar->playBtn->CurrentState(), ButtonState::Disable);
    EXPECT_FALSE(bar->slider->dragable);
    Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
    RunSeconds(0.3);
    EXPECT_EQ(bar->assetName->GetText(), "请选择资源");
}

TEST_F(AnimationBar, ItsTogglesAndSliderSendTheirOwnCommandsBesideThePanel) {
    // The panel's play button is not the bar's: the two keep their keys apart.
    bar->curData.set_index(prop->index);
    EventManager::Post(TimeLineViewNew::evtKey, true, std::any(std::string("暂停/播放")));
    EXPECT_EQ(LastQueued<pb::TimeLineOperation>().opertype(), pb::TimeLineOperation::SetPlaying);
    EXPECT_TRUE(LastQueued<pb::TimeLineOperation>().isplay());
    // The toggle only queues a command for the bar's object; the panel's own play state must stay
    // untouched.
    EXPECT_FALSE(Model().isPlaying);
    bar->curData.set_index(prop->index);
    // The slider counts in hundredths, so a posted 50 arrives in the command as progress 0.5.
    EventManager::Post(TimeLineViewNew::valueKey, 50.0f, std::any(std::string("TimelineSlider")));
    EXPECT_EQ(LastQueued<pb::TimeLineOperation>().opertype(), pb::TimeLineOperation::SetProgress);
    EXPECT_FLOAT_EQ(LastQueued<pb::TimeLineOperation>().progress(), 0.5f);
    EXPECT_EQ(LastQueued<pb::TimeLineOperation>().index(), prop->index);
}

}  // namespace
}  // namespace Kuvo3
