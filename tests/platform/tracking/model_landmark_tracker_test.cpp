/*
 * Checks that a tracker over an empty model folder refuses unsupported options and missing
 * networks with messages that name the cause, and then takes no picture.
 */
#include "platform/tracking/model_landmark_tracker.h"

#include "support/fails_with.h"
#include "support/runtime_test.h"

namespace platform::tracking {
namespace {

TEST(ModelLandmarkTracker, StartRefusesWhatTheNetworksCannotDoAndNamesAMissingOne) {
    TemporaryFolder empty;
    ModelLandmarkTracker tracker(empty.Path());
    using Options = LandmarkTracker::Options;
    const auto start = [&](const Options& options) { return [&tracker, options] { tracker.Start(options, {}); }; };
    // The folder is empty here too, so these messages appear only if Start checks its options
    // before it looks for the networks.
    EXPECT_THAT(start({.enableSegmentation = true}), FailsWith("background"));
    EXPECT_THAT(start({.refineFaceLandmarks = true}), FailsWith("refines the face"));
    EXPECT_THAT(start({.modelComplexity = 3}), FailsWith("0, 1 or 2"));
    EXPECT_THAT(start({}), FailsWith((empty.Path() / "pose_detector.onnx").string(), "scripts/build"));
    EXPECT_FALSE(tracker.Submit(Image(4, 4))) << "not started";
}

}  // namespace
}  // namespace platform::tracking
