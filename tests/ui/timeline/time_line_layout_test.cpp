// The timeline panel upright on a phone and on a desktop window: the ruler with the keys of a figure and a prop, and
// the track view with an animation, a sound and a face-drive clip. With KUVO3_SCREENSHOTS set to a folder, the
// pictures are written there for a person to look at.

#include <filesystem>
#include <functional>

#include "core/preferences/preference_setting_com.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/timeline/timeline_screens.h"
#include "ui/timeline/timeline_test.h"
#include "ui/timeline/track/time_line_track_elements.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"

namespace Kuvo3 {
namespace {

class TimelineLayout : public TimelineTest, public testing::WithParamInterface<ScreenCase> {
protected:
    TimelineLayout() : TimelineTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {
        PreferenceSettingCom::Values().isAutoClip = false;
    }

    void Shoot(std::string_view what) {
        RunFrames(2);
        if (const auto path = ScreenshotPath(fmt::format("timeline_{}_{}.png", GetParam().name, what)))
            SaveScreenshot(*path);
    }

    /// Keys every channel of the object at these frames.
    void KeyAll(int index, std::initializer_list<int> frames) {
        for (const int frame : frames) {
            Model().TimeLine_Frame = frame;
            pb::AnimationKeyOperation key;
            key.set_index(index);
            key.set_type(pb::AnimationKeyOperation::Add);
            key.set_neettosaveundo(true);
            Queue(key);
            RunFrames(2);
        }
    }

    /// Everything of the panel lies on the screen.
    void ExpectOnScreen() {
        const Rect panel = Panel()->GetComponent<RectTransform>()->WorldRect();
        EXPECT_GE(panel.x, -0.5f);
        EXPECT_LE(panel.Max().x, static_cast<float>(GetParam().size.x) + 0.5f);
        EXPECT_GE(panel.y, -0.5f);
        EXPECT_LE(panel.Max().y, static_cast<float>(GetParam().size.y) + 0.5f);
        // It stands above the bottom menu's first row and covers none of its buttons.
        const Ref<ButtonGroup> row = Manager()->_labView->BottomRow(0);
        ASSERT_TRUE(row && row->buttonList);
        for (const Ref<CommonButton>& button : *row->buttonList) {
            EXPECT_GE(panel.y, button->GetComponent<RectTransform>()->WorldRect().Max().y - 0.5f) << button->GetName();
        }
    }
};

TEST_P(TimelineLayout, TheRulerMarksTheKeysOfAFigureAndAProp) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return !Ring::Get().Collect<ArchiveActor>().empty(); }, "the figure");
    RunFrames(3);
    const int actor = Ring::Get().Collect<ArchiveActor>().front()->index;
    KeyAll(prop->index, {6, 24});
    // The figure is keyed as a person does, with the panel's key button.
    Select(actor);
    for (const int frame : {0, 12, 30}) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        TapInPanel("添加Key");
        RunFrames(2);
    }
    Queue(Msg<pb::SetSelectionMode>(R"({"mode": "Multi"})"));
    Select(prop->index);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, 12);
    RunSeconds(0.2);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    RunFrames(2);
    EXPECT_TRUE(Ruler().HasKey(24));
    EXPECT_TRUE(Ruler().HasKey(12));
    ExpectOnScreen();
    Shoot("ruler");
}

TEST_P(TimelineLayout, TheTrackViewShowsThreeKindsOfClip) {
    AddClip(prop->index, pb::AnimationTrack, "wave", 0.5f, 1.5f, pb::AnimationClipExt{});
    pb::FaceDriveExt face;
    AddClip(prop->index, pb::FaceDriveTrack, "smile", 0.25f, 1, face);
    pb::AudioClipExt sound;
    sound.set_clippath((DataFolder() / "missing.wav").string());
    AddClip(-1, pb::SoundTrack, "voice", 0.75f, 1.75f, sound);
    TakeErrors();
    TapInPanel("面板样式");
    TapInPanel("面板样式");
    ASSERT_TRUE(Tracks().IsShowing());
    for (const auto& [index, group] : Tracks().groupTracks) {
        if (group->view->text->GetText() == "Prop") group->OnExtend();
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, 20);
    RunFrames(2);
    ASSERT_EQ(Tracks().audioTracks.size(), 1u);
    EXPECT_EQ(Tracks().tracks.size(), 2u);
    ExpectOnScreen();
    // Each box, and the ruler's bar under the selected object's clip, starts under the tick of its first frame.
    const auto leftOf = [](const Component& part) {
        if (const Ref<Canvas> canvas = Canvas::Of(part)) canvas->Refresh();
        return part.GetComponent<RectTransform>()->WorldRect().x;
    };
    const auto tickAt = [](int frame) { return CentreOf(*Ruler().timeLineElements.at(frame)); };
    std::map<std::string, float> starts;
    for (const Ref<KuvoLab::TimeLineClipElementBase>& clip : SceneObject::FindAll<KuvoLab::TimeLineClipElementBase>()) {
        if (clip->IsRunning()) starts[clip->GetObject().name] = leftOf(*clip);
    }
    EXPECT_NEAR(starts["wave"], tickAt(12).x, 1.5f);
    EXPECT_NEAR(starts["smile"], tickAt(6).x, 1.5f);
    EXPECT_NEAR(starts["voice"], tickAt(18).x, 1.5f);
    ASSERT_FALSE(Ruler().yellowLines.empty());
    EXPECT_NEAR(leftOf(*Ruler().yellowLines.front()->GetComponent<RectTransform>()), tickAt(12).x, 1.5f);
    // Each label lies in the part of its box that the row's name, pinned at the left, leaves in sight.
    for (const Ref<KuvoLab::TimeLineClipElementBase>& clip : SceneObject::FindAll<KuvoLab::TimeLineClipElementBase>()) {
        if (!clip->IsRunning()) continue;
        const Ref<Transform> header = clip->GetTransform().Parent()->Find("header");
        ASSERT_TRUE(header) << clip->GetObject().name;
        const Rect name = header->GetComponent<RectTransform>()->WorldRect();
        const Rect box = clip->GetComponent<RectTransform>()->WorldRect();
        if (box.Max().x < name.Max().x + 60) continue;
        const Rect label = clip->view->text->GetComponent<RectTransform>()->WorldRect();
        EXPECT_GE(label.x, name.Max().x - 0.5f) << clip->GetObject().name << " is labelled under its row's name";
        EXPECT_LE(label.Max().x, box.Max().x + 0.5f) << clip->GetObject().name;
    }
    Shoot("tracks");
}

INSTANTIATE_TEST_SUITE_P(Screens, TimelineLayout, TimelineScreens(), ScreenName);

/// A desktop window narrower than the panel's rows: 1000 by 700.
class TimelineInANarrowWindow : public TimelineTest {
protected:
    TimelineInANarrowWindow() : TimelineTest(Device{{1000, 700}, 96}) {}
};

// The panel stands between the side bars, narrower than its rows: they scroll within it, so that the view's own
// buttons beside it stay free and the rows' last buttons are reached.
TEST_F(TimelineInANarrowWindow, ItsRowsScrollWithinThePanelAndLeaveTheViewsButtonsFree) {
    ASSERT_TRUE(Panel()->IsShowing());
    const Rect panel = Panel()->GetComponent<RectTransform>()->WorldRect();
    for (const Ref<KuvoLab::ButtonGroup>& row : {Panel()->group1, Panel()->group3}) {
        const Rect shown = row->scrollRect->viewport->WorldRect();
        EXPECT_GE(shown.x, panel.x - 0.5f) << row->GetObject().name;
        EXPECT_LE(shown.Max().x, panel.Max().x + 0.5f) << row->GetObject().name << " runs out of the panel";
        EXPECT_GT(row->GetWidth(), shown.width) << row->GetObject().name << " is longer than the panel here";
    }
    for (const char* label : {"环绕", "卡通", "写实"}) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    TapInPanel("关闭");
    EXPECT_FALSE(Panel()->IsShowing());
}

// A row longer than the panel is dragged along by the mouse as by a finger, slowly or in one quick flick, and the
// button it was taken by is not pressed.
TEST_F(TimelineInANarrowWindow, ARowDraggedByTheMouseOrAFingerScrollsAndPressesNothing) {
    const Ref<KuvoLab::ButtonGroup> row = Panel()->group3;
    const Rect shown = row->scrollRect->viewport->WorldRect();
    const Vec2 from{shown.Max().x - 40, shown.y + shown.height / 2};
    for (const bool mouse : {true, false}) {
        for (const int stepCount : {2, 12}) {
            SCOPED_TRACE(fmt::format("{} in {} steps", mouse ? "mouse" : "finger", stepCount));
            row->scrollRect->content->SetAnchoredPosition({0, row->scrollRect->content->AnchoredPosition().y});
            RunFrames(2);
            const float before = row->scrollRect->content->AnchoredPosition().x;
            const size_t sent = queued.size();
            const std::vector<Vec2> steps(stepCount, Vec2{-240.0f / stepCount, 0});
            mouse ? MouseDrag(from, steps) : FingerDrag(from, steps);
            RunFrames(2);
            EXPECT_LT(row->scrollRect->content->AnchoredPosition().x, before - 50);
            EXPECT_EQ(queued.size(), sent) << "a button was pressed";
        }
    }
}

/// A desktop window resized with the panel open, as the window's own resize does it: the screen's size changes and the
/// editor lays itself out again.
class TimelineInAResizedWindow : public TimelineTest {
protected:
    TimelineInAResizedWindow() : TimelineTest(Device{{1400, 900}, 96}) { Screen::Get().resizable = true; }

    void ResizeTo(Vec2Int size) {
        Screen::Get().size = size;
        RunSeconds(0.5);
    }

    /// Drags the second row by the mouse from near its right end, 240 pixels to the left.
    float DragRow() {
        const Ref<KuvoLab::ButtonGroup> row = Panel()->group3;
        const Rect shown = row->scrollRect->viewport->WorldRect();
        const float before = row->scrollRect->content->WorldRect().x;
        MouseDrag({shown.Max().x - 40, shown.y + shown.height / 2}, std::vector<Vec2>(12, Vec2{-20, 0}));
        RunFrames(2);
        return row->scrollRect->content->WorldRect().x - before;
    }
};

// A window made narrower than the panel's rows with the panel open: the rows scroll under the mouse. Scrolled there,
// a row comes back whole when the window is made wide enough for it, and scrolls again when it is made narrow once
// more.
TEST_F(TimelineInAResizedWindow, ARowScrolledAndThenWideEnoughShowsItsFirstButtonsAndScrollsWhenNarrowAgain) {
    const Ref<KuvoLab::ButtonGroup> row = Panel()->group3;
    ResizeTo({1000, 700});
    EXPECT_LT(DragRow(), -50);
    EXPECT_TRUE(Matches("剪切帧").empty()) << "the drag scrolled the row's first button out of sight";

    ResizeTo({1400, 900});
    ASSERT_LE(row->GetWidth(), row->scrollRect->viewport->Size().x) << "the row fits this window";
    const Rect shown = row->scrollRect->viewport->WorldRect();
    const Rect whole = row->scrollRect->content->WorldRect();
    EXPECT_GE(whole.x, shown.x - 0.5f) << "the row's start stays out of sight";
    EXPECT_EQ(Matches("剪切帧").size(), 1u);

    ResizeTo({1000, 700});
    const size_t sent = queued.size();
    EXPECT_LT(DragRow(), -50);
    EXPECT_EQ(queued.size(), sent) << "a button was pressed";
}

// A value field stops the rows' scrolling while it is held, so that a drag along it moves the value. The rows scroll
// again however the hold ends: also when the panel closes under the finger, which then lifts off nothing, and when the
// window is resized while it is held.
TEST_F(TimelineInAResizedWindow, TheRowsScrollAgainAfterTheFrameFieldIsLetGoWhereverTheFingerLifts) {
    ResizeTo({1000, 700});
    const auto frameField = [] {
        for (const Ref<CommonButton>& button : Panel()->group1->buttonList.value()) {
            if (button->refreshID == "跳帧") return button;
        }
        throw Error("The panel has no frame field");
    };
    const auto holdTheFieldWhile = [&](const std::function<void()>& meanwhile) {
        Panel()->group1->scrollRect->SetNormalizedPosition(0, 1);
        Panel()->group3->scrollRect->SetNormalizedPosition(0, 0);
        RunFrames(1);
        const Vec2 held = CentreOf(*frameField());
        Input::FeedTouch(0, TouchPhase::Began, held);
        RunFrames(2);
        meanwhile();
        Input::FeedTouch(0, TouchPhase::Ended, held);
        RunFrames(2);
    };

    holdTheFieldWhile([&] {
        // A second finger closes the panel.
        const Vec2 close = KuvoLab::UiProbe::Locate("关闭");
        Input::FeedTouch(1, TouchPhase::Began, close);
        RunFrames(1);
        Input::FeedTouch(1, TouchPhase::Ended, close);
        RunFrames(2);
        ASSERT_FALSE(Panel()->IsShowing());
    });
    // Opened again, as the top menu's switch does, and dragged.
    EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, true);
    RunFrames(2);
    ASSERT_TRUE(Panel()->IsShowing());
    Panel()->group3->scrollRect->SetNormalizedPosition(0, 0);
    EXPECT_LT(DragRow(), -50) << "the closed panel's field kept the rows from scrolling";

    holdTheFieldWhile([&] {
        ResizeTo({1100, 760});
        ResizeTo({1000, 700});
    });
    EXPECT_LT(DragRow(), -50) << "the field held through a resize kept the rows from scrolling";
}

}  // namespace
}  // namespace Kuvo3
