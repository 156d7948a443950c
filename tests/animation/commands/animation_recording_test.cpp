#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/commands/animation_com.h"
#include "platform/device/folders.h"
#include "platform/media/video_reader.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

class TimelineRecording : public DrawingSceneTest {
protected:
    AnimationCom& Commands() { return *AnimationCom::Get(); }

    /// Starts a recording and returns where its outcome will be.
    std::shared_ptr<std::optional<bool>> Record(int start, int end, int rate) {
        auto outcome = std::make_shared<std::optional<bool>>();
        Commands().StartRoutine(
            Commands().RecordTimeLine(start, end, rate, "2026-01-01_00-00-00", [outcome](bool ok) { *outcome = ok; }));
        return outcome;
    }

    static std::vector<std::filesystem::path> Videos() {
        std::vector<std::filesystem::path> found;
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
    EXPECT_EQ(*second, false);

    RunUntil([&] { return outcome->has_value(); }, "the recording");
    EXPECT_EQ(*outcome, true);
    EXPECT_FALSE(Commands().isRecording);
    ASSERT_EQ(Videos().size(), 1u);
    platform::VideoReader video(Videos()[0]);
    EXPECT_EQ(video.Size().x % 2, 0);
    int frames = 0;
    while (video.NextFrame()) ++frames;
    EXPECT_EQ(frames, 12);
}

TEST_F(TimelineRecording, SettingsThatMakeNoVideoReportFailure) {
    const auto outcome = Record(0, 12, 0);
    EXPECT_EQ(*outcome, false);
    EXPECT_FALSE(Commands().isRecording);
    TakeErrors();
}

TEST_F(TimelineRecording, StoppingKeepsTheFramesSoFar) {
    const auto outcome = Record(0, 1000, 24);
    RunFrames(5);
    Commands().StopRecording();
    RunUntil([&] { return outcome->has_value(); }, "the recording");
    EXPECT_EQ(*outcome, true);
    ASSERT_EQ(Videos().size(), 1u);
}

}  // namespace
}  // namespace Kuvo3
