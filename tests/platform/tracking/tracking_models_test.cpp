// The tracker's networks, and on real photos. Skips when the networks have not been made, and the photos' tests when
// the build found no folder of sample photos. With KUVO3_TRACKING_LOOK set to a folder, each photo is written there
// with what was found drawn on it.

#include <chrono>

#include "platform/image/codecs.h"
#include "platform/image/resize.h"
#include "platform/tracking/landmark_pipeline.h"
#include "platform/tracking/model_landmark_tracker.h"

namespace platform::tracking {
namespace {

namespace fs = std::filesystem;

class TrackingModels : public testing::Test {
protected:
    void SetUp() override {
        models = ModelLandmarkTracker::InstalledModels();
        if (!fs::exists(models / "pose_detector.onnx")) GTEST_SKIP() << "No networks in " << models;
    }

    /// KUVO3_PHOTOS names another folder of them.
    static fs::path Photos() {
        const char* chosen = std::getenv("KUVO3_PHOTOS");
        return chosen ? chosen : KUVO3_PHOTOS_DIR;
    }

    static std::optional<fs::path> Photo(std::string_view name) {
        const fs::path file = Photos() / name;
        if (Photos().empty() || !fs::exists(file)) return std::nullopt;
        return file;
    }

    LandmarkPipeline Pipeline(LandmarkTracker::Options options = {}) const {
        return LandmarkPipeline(ModelFiles::For(models, options), options, ModelLandmarkTracker::Threads());
    }

    /// Draws the points in shares of the picture, and the body's crop.
    static void Look(std::string_view name, Image picture, const TrackedLandmarks& found, const std::vector<Vec2>& body,
                     const std::vector<Landmark>& points) {
        const char* folder = std::getenv("KUVO3_TRACKING_LOOK");
        if (!folder) return;
        const auto dot = [&](Vec2 at, Color32 colour, int radius) {
            const int x = static_cast<int>(at.x), y = picture.height - 1 - static_cast<int>(at.y);
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (picture.Contains(x + dx, y + dy)) picture.At(x + dx, y + dy) = colour;
                }
            }
        };
        const Vec2 size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
        for (size_t i = 0; i < body.size(); ++i) dot(body[i], {0, 255, 255, 255}, 3);
        for (size_t i = 0; i < points.size() && i < kPoseLandmarkCount; ++i)
            dot({points[i].x, points[i].y},
                i == 0  ? Color32{255, 255, 255, 255}
                : i % 2 ? Color32{0, 160, 0, 255}
                        : Color32{160, 0, 160, 255},
                4);
        for (const Landmark& p : found.face) dot(Vec2{p.x, p.y} * size, {255, 255, 0, 255}, 0);
        for (const Landmark& p : found.leftHand) dot(Vec2{p.x, p.y} * size, {0, 255, 0, 255}, 2);
        for (const Landmark& p : found.rightHand) dot(Vec2{p.x, p.y} * size, {255, 0, 255, 255}, 2);
        fs::create_directories(folder);
        SavePng(fs::path(folder) / fmt::format("{}.png", name), picture);
    }

    fs::path models;
};

TEST_F(TrackingModels, LookAtEveryPhoto) {
    const fs::path folder = Photos();
    if (folder.empty() || !std::getenv("KUVO3_TRACKING_LOOK")) GTEST_SKIP();
    // As capture takes a photo.
    LandmarkPipeline pipeline = Pipeline({.staticImageMode = true});
    int photos = 0, bodies = 0, faces = 0, withHands = 0, hands = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        pipeline.Forget();
        const Image photo = LoadImage(entry.path());
        const auto start = std::chrono::steady_clock::now();
        const TrackedLandmarks found = pipeline.Track(photo, 0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::vector<Vec2> body;
        if (pipeline.BodyCrop()) {
            const Crop& crop = *pipeline.BodyCrop();
            for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}, Vec2{0.5f, 0}})
                body.push_back(crop.ToPicture(corner));
        }
        fmt::print("{}: {:.0f} ms, pose {}, face {}, left {}, right {}\n", entry.path().stem().string(), ms,
                   found.pose.size(), found.face.size(), found.leftHand.size(), found.rightHand.size());
        Look(entry.path().stem().string(), photo, found, body, pipeline.BodyInPicture());
        const int handsFound = !found.leftHand.empty() + !found.rightHand.empty();
        ++photos;
        bodies += !found.pose.empty();
        faces += !found.face.empty();
        withHands += handsFound > 0;
        hands += handsFound;
    }
    fmt::print("{} photos: a body in {}, a face in {}, a hand in {} ({} hands)\n", photos, bodies, faces, withHands,
               hands);
}

struct Joint {
    const char* name;
    int point;
    Vec2 at;  ///< Where it is in the photo, in its pixels, as marked by looking.
};

TEST_F(TrackingModels, TheStandingManIsChosenOverTheSittingOnesAndHisJointsAndHandsAreInPlace) {
    const std::optional photo = Photo("COCO_val2014_000000000241.jpg");
    if (!photo) GTEST_SKIP() << "No sample photos";
    const Image picture = LoadImage(*photo);
    // Lite, full and heavy.
    for (const int complexity : {0, 1, 2}) {
        SCOPED_TRACE(fmt::format("model complexity {}", complexity));
        LandmarkPipeline pipeline = Pipeline({.modelComplexity = complexity, .smoothLandmarks = false});
        const TrackedLandmarks found = pipeline.Track(picture, 0);
        ASSERT_EQ(found.pose.size(), size_t(kPoseLandmarkCount));
        const std::vector<Landmark>& body = pipeline.BodyInPicture();
        // His left is on the photo's right.
        for (const auto& [name, point, at] : {
                 Joint{"nose", 0, {205, 70}},
                 Joint{"left shoulder", 11, {290, 140}},
                 Joint{"right shoulder", 12, {188, 145}},
                 Joint{"left elbow", 13, {305, 255}},
                 Joint{"right elbow", 14, {183, 245}},
                 Joint{"left wrist", 15, {265, 375}},
                 Joint{"right wrist", 16, {150, 325}},
                 Joint{"left hip", 23, {270, 345}},
                 Joint{"right hip", 24, {210, 340}},
                 Joint{"left knee", 25, {270, 470}},
                 Joint{"right knee", 26, {215, 460}},
                 Joint{"left ankle", 27, {275, 590}},
                 Joint{"right ankle", 28, {222, 565}},
             }) {
            EXPECT_NEAR(body[point].x, at.x, 35) << name;
            EXPECT_NEAR(body[point].y, at.y, 35) << name;
        }
        // In metres from the middle of the hips, y downwards: a man some 1.7 m tall stands upright.
        const Landmark &nose = found.pose[0], &ankle = found.pose[27];
        EXPECT_LT(nose.y, -0.4f);
        EXPECT_GT(ankle.y, 0.6f);
        EXPECT_NEAR(nose.x, 0, 0.2f);
        EXPECT_GT(found.pose[11].visibility.value_or(0), 0.5f);

        // Hands in shares of the photo, by their wrists. The lite hand network misses the one that holds a remote,
        // but must not take the sitting man's hand for it.
        struct Side {
            const std::vector<Landmark>& hand;
            Vec2 wrist;
        };
        for (const auto& [hand, wrist] : {Side{found.leftHand, {265, 375}}, Side{found.rightHand, {150, 325}}}) {
            if (complexity == 0 && hand.empty()) continue;
            ASSERT_EQ(hand.size(), size_t(kHandLandmarkCount));
            EXPECT_NEAR(hand[0].x * picture.width, wrist.x, 30);
            EXPECT_NEAR(hand[0].y * picture.height, wrist.y, 30);
        }
        ASSERT_EQ(found.face.size(), size_t(kFaceLandmarkCount));
        EXPECT_NEAR(found.face[1].x * picture.width, 200, 20);  // The tip of the nose.
        EXPECT_NEAR(found.face[1].y * picture.height, 75, 20);
    }
}

TEST_F(TrackingModels, ABodyThatLeansInThePictureLeansAsMuchInMetresAndIsGivenInThePictureToo) {
    // A boy crouching side-on, bent forward by some 30 degrees: the body's crop is turned by about that much.
    const std::optional photo = Photo("COCO_val2014_000000000474.jpg");
    if (!photo) GTEST_SKIP() << "No sample photos";
    LandmarkPipeline pipeline = Pipeline({.smoothLandmarks = false});
    const Image picture = LoadImage(*photo);
    const TrackedLandmarks found = pipeline.Track(picture, 0);
    ASSERT_EQ(found.pose.size(), size_t(kPoseLandmarkCount));
    ASSERT_TRUE(pipeline.BodyCrop());
    EXPECT_GT(std::abs(pipeline.BodyCrop()->rotation), ToRadians(15));

    const std::vector<Landmark>& body = pipeline.BodyInPicture();
    ASSERT_EQ(found.poseInPicture.size(), size_t(kPoseLandmarkCount));
    EXPECT_FLOAT_EQ(found.pictureAspect, static_cast<float>(picture.width) / static_cast<float>(picture.height));
    for (int i = 0; i < kPoseLandmarkCount; ++i) {
        EXPECT_NEAR(found.poseInPicture[i].x * picture.width, body[i].x, 0.01f) << i;
        EXPECT_NEAR(found.poseInPicture[i].y * picture.height, body[i].y, 0.01f) << i;
    }
    // Across the picture, the body's segments in metres point as they do in its pixels.
    const auto mid = [](const std::vector<Landmark>& points, int a, int b) {
        return Vec2{points[a].x + points[b].x, points[a].y + points[b].y} * 0.5f;
    };
    const auto direction = [&](const std::vector<Landmark>& points, int from, int to) {
        const Vec2 v = from < 0 ? mid(points, 11, 12) - mid(points, 23, 24)
                                : Vec2{points[to].x - points[from].x, points[to].y - points[from].y};
        return ToDegrees(std::atan2(v.y, v.x));
    };
    for (const auto& [name, from, to] : {std::tuple{"trunk", -1, -1}, std::tuple{"left thigh", 23, 25},
                                         std::tuple{"left upper arm", 11, 13}, std::tuple{"left shin", 25, 27}}) {
        EXPECT_NEAR(DeltaAngle(direction(found.pose, from, to), direction(body, from, to)), 0, 10) << name;
    }
}

TEST_F(TrackingModels, AHandHeldUpIsFoundAndTheNextPictureFollowsFromTheLast) {
    const std::optional photo = Photo("COCO_val2014_000000000294.jpg");
    if (!photo) GTEST_SKIP() << "No sample photos";
    LandmarkPipeline pipeline = Pipeline();
    const Image picture = LoadImage(*photo);
    const TrackedLandmarks first = pipeline.Track(picture, 0);
    ASSERT_TRUE(pipeline.BodyCrop());
    const Crop crop = *pipeline.BodyCrop();
    // The raised right hand, around the handle of a pan.
    ASSERT_EQ(first.rightHand.size(), size_t(kHandLandmarkCount));
    EXPECT_NEAR(first.rightHand[9].x * picture.width, 290, 30);
    EXPECT_NEAR(first.rightHand[9].y * picture.height, 170, 30);
    EXPECT_EQ(first.face.size(), size_t(kFaceLandmarkCount));

    // A video's next picture starts from the crop of the last, and the person stays where he was.
    const TrackedLandmarks next = pipeline.Track(picture, 1.0 / 30);
    ASSERT_EQ(next.pose.size(), size_t(kPoseLandmarkCount));
    EXPECT_NEAR(pipeline.BodyCrop()->center.x, crop.center.x, 10);
    EXPECT_NEAR(next.pose[15].y, first.pose[15].y, 0.05f);
    EXPECT_EQ(next.rightHand.size(), size_t(kHandLandmarkCount));

    // Losing him forgets the crop, and the one after finds him again.
    EXPECT_TRUE(pipeline.Track(Image(picture.width, picture.height, {0, 0, 0, 255}), 2.0 / 30).pose.empty());
    EXPECT_FALSE(pipeline.BodyCrop());
    EXPECT_EQ(pipeline.Track(picture, 3.0 / 30).pose.size(), size_t(kPoseLandmarkCount));
}

TEST_F(TrackingModels, PicturesOfNobodyOrOfOddSizesFindNothingWithoutFailing) {
    LandmarkPipeline pipeline = Pipeline();
    Image noise(320, 240);
    for (size_t i = 0; i < noise.pixels.size(); ++i) {
        const auto v = static_cast<uint8_t>((i * 2654435761u) >> 24);
        noise.pixels[i] = {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 255};
    }
    for (const Image& picture : {Image(640, 480, {0, 0, 0, 255}), Image(1, 1, {200, 200, 200, 255}), Image(), noise,
                                 Image(8000, 8000, {90, 90, 90, 255})}) {
        SCOPED_TRACE(fmt::format("{} by {}", picture.width, picture.height));
        const TrackedLandmarks found = pipeline.Track(picture, 0);
        EXPECT_TRUE(found.pose.empty());
        EXPECT_TRUE(found.leftHand.empty() && found.rightHand.empty() && found.face.empty());
    }
}

TEST_F(TrackingModels, AHugePictureIsScaledDownAndItsPersonStillFound) {
    const std::optional photo = Photo("COCO_val2014_000000000241.jpg");
    if (!photo) GTEST_SKIP() << "No sample photos";
    LandmarkPipeline pipeline = Pipeline({.smoothLandmarks = false});
    const TrackedLandmarks found = pipeline.Track(Resize(LoadImage(*photo), 6000, 8000), 0);
    ASSERT_EQ(found.rightHand.size(), size_t(kHandLandmarkCount));
    EXPECT_NEAR(found.rightHand[0].x, 150 / 480.f, 0.06f);
    EXPECT_NEAR(found.rightHand[0].y, 325 / 640.f, 0.06f);
}

/// Which way the body faces, as the tracker gives it: x to the right, z away from the camera.
Vec3 BodyFront(const std::vector<Landmark>& body) {
    const auto at = [&](int i) { return Vec3{body[i].x, body[i].y, body[i].z}; };
    const Vec3 left = at(11) - at(12) + at(23) - at(24), up = at(11) + at(12) - at(23) - at(24);
    return Normalize(Cross(left, up));
}

TEST_F(TrackingModels, AFacelessFigureIsReadTheRightWayRoundFromTheFrontFromBehindAndFromTheSide) {
    // The library's mannequin, which has no face, dancing, as the pose benchmark renders it, at a third of the size.
    const struct {
        const char* file;
        Vec2 facing;  ///< Where it truly faces, about the vertical: x to the picture's right, z away from the camera.
    } renders[] = {
        {"mannequin front.png", {-0.02f, -0.99f}},
        {"mannequin behind.png", {0.02f, 0.99f}},
        {"mannequin left.png", {-1, 0.04f}},
        {"mannequin right.png", {0.97f, -0.03f}},
    };
    for (const auto& [file, facing] : renders) {
        SCOPED_TRACE(file);
        LandmarkPipeline pipeline = Pipeline({.staticImageMode = true, .smoothLandmarks = false});
        const TrackedLandmarks found = pipeline.Track(LoadImage(fs::path(KUVO3_RENDERS_DIR) / file), 0);
        ASSERT_EQ(found.pose.size(), size_t(kPoseLandmarkCount));
        const Vec3 front = BodyFront(found.pose);
        EXPECT_GT(front.x * facing.x + front.z * facing.y, 0.5f) << front.x << " " << front.z;
        // Facing the picture's right, the figure shows the camera its right side: its right hip, shoulder and knee
        // are the nearer, and read so, not mirrored left for right.
        if (std::abs(facing.x) > 0.9f) {
            float nearer = 0;
            for (const int left : {11, 23, 25}) nearer += found.pose[left].z - found.pose[left + 1].z;
            EXPECT_EQ(nearer > 0, facing.x > 0) << nearer;
        }
    }
}

TEST_F(TrackingModels, TheTrackerReportsOnItsOwnThreadAndNothingAfterItStops) {
    ModelLandmarkTracker tracker(models);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> reports = 0;
    std::atomic<bool> elsewhere = true;
    tracker.Start({}, [&](const TrackedLandmarks&) {
        elsewhere = elsewhere && std::this_thread::get_id() != caller;
        ++reports;
    });
    ASSERT_TRUE(tracker.Submit(Image(64, 48, {0, 0, 0, 255})));
    EXPECT_FALSE(tracker.Submit(Image(64, 48))) << "busy with the first";
    ASSERT_TRUE(tracker.WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(elsewhere);

    ASSERT_TRUE(tracker.Submit(Image(640, 480, {0, 0, 0, 255})));
    tracker.Stop();
    const int stopped = reports;
    EXPECT_FALSE(tracker.IsBusy());
    EXPECT_FALSE(tracker.Submit(Image(64, 48)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(reports, stopped);
}

}  // namespace
}  // namespace platform::tracking
