/*
 * Replays small recordings through a tracker on another thread and follows the results back to the
 * main thread. Record writes one JSON frame per value and reads the file again; the tracker's
 * callback publishes into the stream, and RunFrames lets the subscribers on the main thread
 * receive it.
 */
#include "platform/device/landmark_tracker.h"

#include "platform/device/latest_value_stream.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;

class LandmarkTrackerTest : public RuntimeTest {
protected:
    /// A frame for each value, whose left hand has all its points at that x.
    std::vector<TrackedLandmarks> Record(std::vector<int> values, int points = kHandLandmarkCount) const {
        std::vector<std::string> frames;
        for (const int x : values) {
            const std::vector hand(points, fmt::format(R"({{"x": {}}})", x));
            frames.push_back(fmt::format(R"({{"leftHand": [{}]}})", fmt::join(hand, ",")));
        }
        WriteFile(folder / "take.json", fmt::format("[{}]", fmt::join(frames, ",")));
        return ReplayLandmarkTracker::ReadRecording(folder / "take.json");
    }

    TemporaryFolder folder;
};

TEST_F(LandmarkTrackerTest, ResultsCrossToTheMainThreadInOrderAndLateSubscribersGetTheLatest) {
    const auto mainThread = std::this_thread::get_id();
    LatestValueStream<float> stream;
    std::vector<float> early, late;
    const auto earlyOwner = SceneObject::Create(), lateOwner = SceneObject::Create();
    stream.Subscribe(*earlyOwner, [&](float x) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        early.push_back(x);
    });

    ReplayLandmarkTracker tracker(Record({1, 2}));
    tracker.Start({}, [&](const TrackedLandmarks& found) {
        EXPECT_NE(std::this_thread::get_id(), mainThread);
        EXPECT_FALSE(found.leftHand.at(20).visibility);
        stream.Publish(found.leftHand.at(20).x);
    });
    const auto track = [&] {
        // Waiting here means that each result is published before the next step, so the late
        // subscriber finds 2 as the latest.
        EXPECT_TRUE(tracker.Submit({}));
        EXPECT_TRUE(tracker.WaitUntilIdle(std::chrono::seconds(10)));
    };
    track();
    track();
    stream.Subscribe(*lateOwner, [&](float x) { late.push_back(x); });
    track();
    RunFrames();

    track();
    earlyOwner->DestroyNow();
    stream.Unsubscribe(*lateOwner);
    RunFrames();
    // The recording starts over at its end, so four submissions give 1, 2, 1, 2. Early begins with
    // the stream's initial 0. The last 2 reaches neither list, because both subscriptions end
    // before RunFrames.
    EXPECT_THAT(early, ElementsAre(0, 1, 2, 1));
    EXPECT_THAT(late, ElementsAre(2, 1));

    tracker.Stop();
    EXPECT_FALSE(tracker.Submit({}));
}

TEST_F(LandmarkTrackerTest, RefusesRecordingsThatAreEmptyOrIncomplete) {
    EXPECT_THROW(ReplayLandmarkTracker(Record({})), Error);
    // Twenty points stop at index 19, so the hand lacks its point 20.
    EXPECT_THROW(ReplayLandmarkTracker(Record({1}, 20)), Error);
}

}  // namespace
}  // namespace platform
