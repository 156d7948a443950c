#include "platform/tracking/landmark_pipeline.h"

#include <gtest/gtest.h>

#include "platform/tracking/body_facing.h"
#include "support/stand_in_networks.h"

namespace platform::tracking {
namespace {

const Image kPicture(400, 400, {90, 90, 90, 255});

TEST(LandmarkPipeline, APersonWhomTheDetectorScoresLowIsLookedForAgainDownToATenth) {
    struct Case {
        float score;
        bool found;
        int detectorRuns;
    };
    for (const Case& c : {Case{0.8f, true, 1}, Case{0.3f, true, 2}, Case{0.12f, true, 2}, Case{0.05f, false, 2}}) {
        SCOPED_TRACE(c.score);
        auto [pipeline, standIns] = StandInPipeline(c.score, {0.9f});
        const TrackedLandmarks found = pipeline->Track(kPicture, 0);
        EXPECT_EQ(found.pose.size() == kPoseLandmarkCount, c.found);
        EXPECT_EQ(standIns.detector->runs, c.detectorRuns);
    }
    // The landmarks must still bear out a person found so low.
    auto [pipeline, standIns] = StandInPipeline(0.3f, {0.2f});
    EXPECT_TRUE(pipeline->Track(kPicture, 0).pose.empty());
}

TEST(LandmarkPipeline, AStillKeepsTheReadingTheNetworkIsSurestOfAndTheCloserOfTwoAboutAsSure) {
    struct Case {
        std::vector<float> presences;  ///< On the detector's crop, then on the two closer ones.
        int kept;
        int readings;
    };
    for (const Case& c :
         {Case{{0.6f, 0.9f, 0.7f}, 1, 3}, Case{{0.9f, 0.6f, 0.7f}, 0, 3}, Case{{0.7f, 0.8f, 0.9f}, 2, 3},
          Case{{0.8f, 0.79f, 0.5f}, 1, 3}, Case{{0.8f, 0.3f, 0.99f}, 0, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(c.presences));
        auto [pipeline, standIns] = StandInPipeline(0.9f, c.presences);
        // Which reading it is, by how much further it lies than the first.
        const auto reading = [](const TrackedLandmarks& found) {
            return RoundToInt((found.pose[11].z - 0.35f * found.pose[11].x) / 0.01f);
        };
        const TrackedLandmarks found = pipeline->Track(kPicture, 0);
        ASSERT_EQ(found.pose.size(), kPoseLandmarkCount);
        EXPECT_EQ(reading(found), c.kept);
        EXPECT_EQ(standIns.body->runs, c.readings) << "a reading too unsure ends the closer passes";
        // The same still again is answered as it was, without the networks.
        EXPECT_EQ(reading(pipeline->Track(kPicture, 1)), c.kept);
        EXPECT_EQ(standIns.body->runs, c.readings);
    }
}

TEST(LandmarkPipeline, ASureFaceTurnsRoundABodyReadFromTheWrongSideAndAnUnsureOneDoesNot) {
    struct Case {
        const char* what;
        bool bodyFacesCamera, faceLooksAtCamera;
        float face;
        bool facesCamera;  ///< As the pipeline gives the body.
    };
    for (const Case& c : {Case{"read from behind, a face looks out", false, true, 0.999f, true},
                          Case{"read from the front, the face looks away", true, false, 0.999f, false},
                          Case{"read from behind, a face that the network is unsure of", false, true, 0.9f, false},
                          Case{"read from the front, a face agrees", true, true, 0.999f, true}}) {
        SCOPED_TRACE(c.what);
        auto [pipeline, standIns] = StandInPipeline(0.9f, {0.9f}, c.bodyFacesCamera, c.face, c.faceLooksAtCamera);
        const TrackedLandmarks found = pipeline->Track(kPicture, 0);
        ASSERT_EQ(found.pose.size(), kPoseLandmarkCount);
        EXPECT_EQ(ReadsFacingCamera(found.pose), c.facesCamera);
        // The sides are named alike in the picture and in metres: facing the camera, the left is on the right.
        EXPECT_EQ(found.poseInPicture[11].x > found.poseInPicture[12].x, c.facesCamera);
        EXPECT_EQ(found.pose[27].x > found.pose[28].x, c.facesCamera);
    }
}

TEST(LandmarkPipeline, RefusesToRunWithoutTheNetworksItsOptionsNeed) {
    LandmarkTracker::Options options;
    LandmarkPipeline::Networks networks;
    networks.poseDetector = std::make_unique<StandInDetector>(0.9f);
    networks.poseLandmarks = std::make_unique<StandInBody>(std::vector{0.9f}, true);
    networks.faceLandmarks = std::make_unique<StandInFace>(0.5f, true);
    EXPECT_THROW(LandmarkPipeline(std::move(networks), options), std::exception) << "hands are on";
}

}  // namespace
}  // namespace platform::tracking
