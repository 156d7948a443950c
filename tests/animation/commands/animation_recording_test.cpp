/*
 * Drives timeline recording through the animation commands and checks the result by reading back
 * the video files it leaves on disk. Recordings start in one of two ways: directly, with an
 * explicit range, rate and callback, or through the toggle, which takes its range and rate from
 * the shared animation model. A recording advances as the scene runs frames, so the tests start
 * one, run frames until an outcome, flag or tip changes, and then look in the videos folder.
 * Refusals and bad settings are checked without running any frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/device/folders.h"
#include "platform/media/video_reader.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class TimelineRecording : public DrawingSceneTest {
protected:
    AnimationCom& Commands() { return *AnimationCom::Get(); }

    /// Starts a recording and returns where its outcome will be.
    std::shared_ptr<std::optional<bool>> Record(int start, int end, int rate) {
        // Shared ownership lets the callback write the result after this function has returned. An
        // empty optional means no outcome yet, which keeps a pending recording distinct from one
        // that reported false.
        auto outcome = std::make_shared<std::optional<bool>>();
        Commands().StartRoutine(
            Commands().RecordTimeLine(start, end, rate, "2026-01-01_00-00-00", [outcome](bool ok) { *outcome = ok; }));
        return outcome;
    }

    static std::vector<std::filesystem::path> Videos() {
        std::vector<std::filesystem::path> found;
        // With an error code, a missing folder gives an empty list instead of an exception. The
        // order of entries is unspecified, so callers check for a single file before using the
        // first.
        std::error_code failure;
        for (const auto& entry : std::filesystem::directory_iterator(DataFolder() / "videos", failure)) {
            found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(TimelineRecording, FilmsTheFramesBeforeTheEndFrameIntoAVideo) {
    const auto outcome = Record(0, 12, 24);
    EXPECT_TRUE(Commands().isRecording);
    // A second recording meanwhile is refused at once, and the first goes on.
    const auto second = Record(0, 5, 24);
    // An empty optional doesn't equal false, so this also fails if the refusal were still pending.
    EXPECT_EQ(*second, false);

    RunUntil([&] { return outcome->has_value(); }, "the recording");
    EXPECT_EQ(*outcome, true);
    EXPECT_FALSE(Commands().isRecording);
    ASSERT_EQ(Videos().size(), 1u);
    platform::VideoReader video(Videos()[0]);
    EXPECT_EQ(video.Size().x % 2, 0);
    int frames = 0;
    while (video.NextFrame()) ++frames;
    // The end frame is exclusive: 0 to 12 films frames 0 through 11.
    EXPECT_EQ(frames, 12);
}

TEST_F(TimelineRecording, FilmsAtTheChosenRateAndTellsTheTimelineEachFrame) {
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animPlayFrame = 3;
    model.animStopFrame = 7;
    model.animPlayFrameRate = 60;
    std::vector<int> shown;
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE, [&](const int& frame) { shown.push_back(frame); });
    Commands().ToggleTimeLineRecording();
    RunUntil([&] { return !Commands().isRecording; }, "the recording");
    // Start 3 and stop 7 give four updates, in order and without repeats; 7 itself is never
    // announced.
    EXPECT_THAT(shown, ElementsAre(3, 4, 5, 6));
    ASSERT_EQ(Videos().size(), 1u);
    EXPECT_NEAR(platform::VideoReader(Videos()[0]).FrameRate(), 60, 0.01);
}

TEST_F(TimelineRecording, SettingsThatMakeNoVideoReportFailure) {
    const auto outcome = Record(0, 12, 0);
    EXPECT_EQ(*outcome, false);
    EXPECT_FALSE(Commands().isRecording);
    TakeErrors();
}

TEST_F(TimelineRecording, StoppingKeepsTheFramesSoFar) {
    const auto outcome = Record(0, 1000, 24);
    // Five frames fall far short of the 1000 requested, so the recording can't have ended by
    // itself before the stop.
    RunFrames(5);
    Commands().StopRecording();
    RunUntil([&] { return outcome->has_value(); }, "the recording");
    EXPECT_EQ(*outcome, true);
    ASSERT_EQ(Videos().size(), 1u);
}

TEST_F(TimelineRecording, TheRecordButtonFilmsThePlayRangeAndSaysHowItWent) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](std::string tip) { tips.push_back(tip); });
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animPlayFrame = 2;
    model.animStopFrame = 7;
    Commands().ToggleTimeLineRecording();
    EXPECT_TRUE(Commands().isRecording);
    RunUntil([&] { return !tips.empty(); }, "the recording");
    EXPECT_THAT(tips,
                ElementsAre(testing::MatchesRegex("录制成功[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}")));
    ASSERT_EQ(Videos().size(), 1u);
    platform::VideoReader video(Videos()[0]);
    int frames = 0;
    while (video.NextFrame()) ++frames;
    EXPECT_EQ(frames, 5) << "frames 2 to 6: the stop frame, which playback shows, is left out";

    // Pressed again while it runs, the button ends the recording.
    model.animStopFrame = 1000;
    Commands().ToggleTimeLineRecording();
    RunFrames(3);
    Commands().ToggleTimeLineRecording();
    // The flag drops within the toggle call, but the success tip may come later, hence the wait
    // for a second tip.
    EXPECT_FALSE(Commands().isRecording);
    RunUntil([&] { return tips.size() == 2; }, "the second recording");
    EXPECT_THAT(tips[1], testing::StartsWith("录制成功"));

    // Settings that make no video: the rate is the one chosen for recording, not the animation's.
    model.animPlayFrameRate = 0;
    Commands().ToggleTimeLineRecording();
    // The zero rate only has to last through the toggle call, since the failure tip is expected
    // before any further frame runs.
    model.animPlayFrameRate = 30;
    EXPECT_EQ(tips.back(), "录制失败");
    EXPECT_FALSE(Commands().isRecording);
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3
