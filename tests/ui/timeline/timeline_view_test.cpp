// The simple timeline view: a ruler that steps and scrubs, typed time settings, and keys on the selection.

#include "ui/timeline/timeline_view.h"

#include <gmock/gmock.h>

#include "common/models/anim_model.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/timeline/track_control.h"

namespace Kuvo3 {
namespace {

using KuvoLab::TimelineView;
using KuvoLab::TrackControl;

// Drives the simple timeline view by typed text, taps and drags, and reads the outcome from its
// TrackControl, its texts and the tips it posts. The fixture opens the view itself and hides it
// again at the end. The test of opening and closing runs on the plain CoordinatorTest instead,
// because it must start with no such view open.
class SimpleTimeline : public CoordinatorTest {
protected:
    SimpleTimeline() {
        // The listener is in place before the view exists, so tips posted while it opens are
        // collected too.
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        TakeErrors();
        view = BaseView::CreateView<TimelineView>(true, KuvoLab::KVUILayer::UI);
        view->OnShow();
        RunFrames(2);
    }
    ~SimpleTimeline() override {
        if (view) view->OnHide();
    }

    TrackControl& Ruler() const { return *view->timeControl; }

    // Setting the text is followed by raising editEnded by hand, which stands for the user
    // finishing the edit. The handler receives what the field holds after SetText, not the
    // argument itself.
    void TypeInto(const Ref<TextInput>& field, std::string_view text) {
        field->SetText(std::string(text));
        field->editEnded.Raise(field->GetText());
        RunFrames();
    }

    Ref<TimelineView> view;
    std::vector<std::string> tips;
};

TEST_F(CoordinatorTest, TheSimpleTimelineOpensOnItsRequestAndItsCloseToggleDisposesOfIt) {
    const auto open = [] {
        std::vector<Ref<TimelineView>> found;
        for (const Ref<TimelineView>& view : SceneObject::FindAll<TimelineView>()) {
            // Only running views count, so one that has been closed but can still be found is not
            // taken for an open one.
            if (view->IsRunning()) found.push_back(view);
        }
        return found;
    };
    ASSERT_TRUE(open().empty());
    EventManager::Post(KuvoLab::AnimateEvent::OPEN_ANIMATE_VIEW, true);
    RunFrames();
    ASSERT_EQ(open().size(), 1u);
    EXPECT_TRUE(open().front()->isShowing);
    EventManager::Post(KuvoLab::AnimateEvent::OPEN_ANIMATE_VIEW, true);
    RunFrames();
    EXPECT_EQ(open().size(), 1u) << "a second request shows the same view";
    // The close control is a toggle, and its off value is what closes the view.
    open().front()->BtnClose(false);
    RunFrames(2);
    EXPECT_TRUE(open().empty());
    EventManager::Post(KuvoLab::AnimateEvent::OPEN_ANIMATE_VIEW, true);
    RunFrames();
    EXPECT_EQ(open().size(), 1u) << "it opens again afresh";
    open().front()->BtnClose(false);
    RunFrames(2);
}

TEST_F(SimpleTimeline, TypedFramesCountFromOneAndSettingsShowAtLeastOne) {
    // Typed numbers count from one and the index from zero, so "12" gives 11. "0" is raised to the
    // first frame, "-5" is taken as 5 and gives 4, and "999" stops at 199, the last of 200 frames.
    const struct {
        const char* typed;
        int index;
    } frames[] = {{"1", 0}, {"0", 0}, {"-5", 4}, {"12", 11}, {"999", 199}};
    for (const auto& typed : frames) {
        TypeInto(view->curFrameInput, typed.typed);
        EXPECT_EQ(Ruler().currentFrame, typed.index) << typed.typed;
        EXPECT_EQ(Ruler().curFrameText->GetText(), fmt::format("{}f", typed.index + 1)) << typed.typed;
    }
    TypeInto(view->startPointInput, "1");
    EXPECT_EQ(Ruler().startPoint, 0);
    EXPECT_EQ(view->startPointInput->GetText(), "1");
    TypeInto(view->startPointInput, "x1");
    EXPECT_EQ(Ruler().startPoint, 0) << "a text that is no integer changes nothing";
    TypeInto(view->endTimeInput, "30");
    EXPECT_EQ(TrackControl::rulerCount(), 30);
    // The last typed frame, 999, left the ruler on frame 200. Shortening the ruler to 30 does not
    // pull that frame back, hence "200/30".
    EXPECT_EQ(Ruler().frames->GetText(), "200/30");
    // The frame count is read without an instance, so it is set back to 200 rather than left short
    // for whatever runs next.
    TypeInto(view->endTimeInput, "200");
}

// Both ends are tried with a step outward: back from index 0 stays at 0, and forward from 199
// stays at 199. The last step back shows that the ruler still moves after being stopped.
TEST_F(SimpleTimeline, StepsStopAtEitherEndOfTheRuler) {
    Tap("上一帧");
    EXPECT_EQ(Ruler().currentFrame, 0);
    TypeInto(view->curFrameInput, "200");
    Tap("下一帧");
    EXPECT_EQ(Ruler().currentFrame, 199);
    Tap("上一帧");
    EXPECT_EQ(Ruler().currentFrame, 198);
}

TEST_F(SimpleTimeline, KeyingMarksTheTickAndWithoutATargetReportsTheFault) {
    // Without a target the key button is disabled, but the delete button still takes a tap and
    // answers with a logged error.
    EXPECT_FALSE(view->Key->interactable);
    Tap("删除帧");
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("场景无可K对象或者无选择K对象")));

    pb::AddProp add;
    add.set_id("pro_box");
    add.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
    Queue(add);
    // The prop arrives some frames after its command, so the test waits for it before using it as
    // the target.
    RunUntil([] { return !Ring::Get().Collect<ArchiveProp>().empty(); }, "the prop");
    const Ref<ArchiveProp> prop = Ring::Get().Collect<ArchiveProp>().back();
    EventManager::Post(MODEL_EVENT::SELECT_TARGET, Ref<Transform>(prop->GetTransform()));
    // Frame 11 as typed is index 10, which is the number in both tips and the position of the tick
    // among the ruler's children.
    TypeInto(view->curFrameInput, "11");
    Tap("K帧");
    EXPECT_THAT(tips, testing::Contains("添加动画通道:10"));
    const auto tick = Ruler().content->GetTransform().Children()[10]->GetObject().GetComponent<RawImage>();
    EXPECT_EQ(tick->color, (Color{1, 0, 0, 0.5f}));
    Tap("删除帧");
    EXPECT_THAT(tips, testing::Contains("删除动画通道:10"));
    // The same tick is looked at again after the deletion: it must have lost the half-transparent
    // red that marks a key.
    EXPECT_NE(tick->color, (Color{1, 0, 0, 0.5f}));
    TakeErrors();
}

TEST_F(SimpleTimeline, DraggingTheRulerPicksTheFrameUnderTheMarkAndPlayStartsThere) {
    Canvas::Of(Ruler())->Refresh();
    const Rect strip = Ruler().timeline->WorldRect();
    // One frame's width in ruler units times the canvas scale gives its width in screen pixels,
    // the unit of the drag.
    const float perFrame = Ruler().thresold * Canvas::Of(Ruler())->ScaleFactor();
    // The two moves add up to 12.4 frames to the left, which brings index 12 under the mark. The
    // play time keeps the fraction: 12.4 / 24 is about 0.52 seconds.
    FingerDrag(strip.Center(), {{-6 * perFrame, 0}, {-6.4f * perFrame, 0}});
    EXPECT_EQ(Ruler().currentFrame, 12);
    EXPECT_NEAR(view->playTime, 12.4f / 24, 0.05f);
    const Vec2 play = view->playToggle->GetComponent<RectTransform>()->WorldRect().Center();
    // A drag without moves is a tap. Half a second at 24 frames a second adds about 12 frames to
    // 12.4, so the bound of 20 leaves room for slow starts.
    FingerDrag(play, {});
    RunSeconds(0.5);
    EXPECT_GE(Ruler().currentFrame, 20);
    FingerDrag(play, {});
    EXPECT_FALSE(view->isPlaying);
}

}  // namespace
}  // namespace Kuvo3
