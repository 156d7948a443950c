// The tracker's networks, on renders of the starter library's figures kept beside this file. The pose benchmark made
// them: KUVO3_POSE_RENDERS leaves each picture that it renders at a third of its 1080 by 1920, and a joints.txt that
// says where the renderer put each figure's joints. "base body at ease", "crouching" and "waving" are the pictures
// "front at_ease", "side crouch" and "front wave" of posing_bench's PoseFromRenderedFigures/base_body (KUVO3_POSE_ONLY
// picks them); the mannequin's show it dancing. Skips when the networks have not been made. With KUVO3_TRACKING_LOOK
// set to a folder, LookAtEveryPhoto writes each photo of the folder that KUVO3_PHOTOS names there, with what was found
// drawn on it.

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

    /// One of the renders kept beside this file, each 360 by 640.
    static Image Render(std::string_view file) { return LoadImage(fs::path(KUVO3_RENDERS_DIR) / file); }

    /// The base body standing at ease, as tall as the picture, between two of her, waving and crouching, half as tall
    /// and further off, on the renders' own backdrop: 720 by 640. The detector finds the waving one too, which a
    /// tracker that took the smaller first would choose.
    static Image Group() {
        Image picture(720, 640, {71, 71, 71, 255});
        Paste(picture, Resize(Render("base body waving.png"), 180, 320), 0, 320);
        Paste(picture, Render("base body at ease.png"), kAtEaseLeft, 0);
        Paste(picture, Resize(Render("base body crouching.png"), 180, 320), 540, 320);
        return picture;
    }

    /// Where the base body at ease stands in the group.
    static constexpr int kAtEaseLeft = 180;

    /// Copies `part` into `picture` with its top left at (`left`, `top`) from the picture's top left.
    static void Paste(Image& picture, const Image& part, int left, int top) {
        const int bottom = picture.height - top - part.height;
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) picture.At(left + x, bottom + y) = part.At(x, y);
        }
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
    const char* folder = std::getenv("KUVO3_PHOTOS");
    if (!folder || !std::getenv("KUVO3_TRACKING_LOOK")) GTEST_SKIP();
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
    Vec2 at;  ///< Where it is in the picture, in its pixels from the top left.
};

/// The base body standing at ease, arms down, facing the camera, in "base body at ease.png": the renderer's truth for
/// her joints (from joints.txt) and, for her nose, a mark by looking. Her left is on the picture's right.
constexpr Joint kAtEase[] = {
    {"nose", 0, {174, 104}},         {"left shoulder", 11, {229, 162}}, {"right shoulder", 12, {137, 171}},
    {"left elbow", 13, {246, 243}},  {"right elbow", 14, {118, 251}},   {"left wrist", 15, {251, 312}},
    {"right wrist", 16, {110, 320}}, {"left hip", 23, {207, 306}},      {"right hip", 24, {155, 301}},
    {"left knee", 25, {229, 425}},   {"right knee", 26, {165, 422}},    {"left ankle", 27, {233, 554}},
    {"right ankle", 28, {176, 546}},
};

TEST_F(TrackingModels, TheFigureWhoFillsThePictureIsChosenOverTheSmallerOnesAndHerJointsAndHandsAreInPlace) {
    const Image picture = Group();
    // Lite, full and heavy.
    for (const int complexity : {0, 1, 2}) {
        SCOPED_TRACE(fmt::format("model complexity {}", complexity));
        LandmarkPipeline pipeline = Pipeline({.modelComplexity = complexity, .smoothLandmarks = false});
        const TrackedLandmarks found = pipeline.Track(picture, 0);
        ASSERT_EQ(found.pose.size(), size_t(kPoseLandmarkCount));
        const std::vector<Landmark>& body = pipeline.BodyInPicture();
        for (const auto& [name, point, at] : kAtEase) {
            EXPECT_NEAR(body[point].x, at.x + kAtEaseLeft, 20) << name;
            EXPECT_NEAR(body[point].y, at.y, 20) << name;
        }
        // In metres from the middle of the hips, y downwards: she stands upright.
        const Landmark &nose = found.pose[0], &ankle = found.pose[27];
        EXPECT_LT(nose.y, -0.4f);
        EXPECT_GT(ankle.y, 0.6f);
        EXPECT_NEAR(nose.x, 0, 0.2f);
        EXPECT_GT(found.pose[11].visibility.value_or(0), 0.5f);

        // Hands in shares of the picture, by their wrists.
        struct Side {
            const std::vector<Landmark>& hand;
            Vec2 wrist;
        };
        for (const auto& [hand, wrist] : {Side{found.leftHand, kAtEase[5].at}, Side{found.rightHand, kAtEase[6].at}}) {
            ASSERT_EQ(hand.size(), size_t(kHandLandmarkCount));
            EXPECT_NEAR(hand[0].x * picture.width, wrist.x + kAtEaseLeft, 12);
            EXPECT_NEAR(hand[0].y * picture.height, wrist.y, 12);
        }
        // The tip of the nose.
        ASSERT_EQ(found.face.size(), size_t(kFaceLandmarkCount));
        EXPECT_NEAR(found.face[1].x * picture.width, kAtEase[0].at.x + kAtEaseLeft, 8);
        EXPECT_NEAR(found.face[1].y * picture.height, kAtEase[0].at.y, 8);
    }
}

TEST_F(TrackingModels, ABodyThatLeansInThePictureLeansAsMuchInMetresAndIsGivenInThePictureToo) {
    // The base body crouching side-on, her trunk bent forward by some 30 degrees: the body's crop is turned by about
    // that much.
    LandmarkPipeline pipeline = Pipeline({.smoothLandmarks = false});
    const Image picture = Render("base body crouching.png");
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
    LandmarkPipeline pipeline = Pipeline();
    // The base body waving with her right hand, which the renderer puts at (96, 130), over her head.
    const Image picture = Render("base body waving.png");
    const TrackedLandmarks first = pipeline.Track(picture, 0);
    ASSERT_TRUE(pipeline.BodyCrop());
    const Crop crop = *pipeline.BodyCrop();
    ASSERT_EQ(first.rightHand.size(), size_t(kHandLandmarkCount));
    EXPECT_NEAR(first.rightHand[0].x * picture.width, 96, 12);
    EXPECT_NEAR(first.rightHand[0].y * picture.height, 130, 12);
    EXPECT_EQ(first.face.size(), size_t(kFaceLandmarkCount));

    // A video's next picture starts from the crop of the last, and the figure stays where she was.
    const TrackedLandmarks next = pipeline.Track(picture, 1.0 / 30);
    ASSERT_EQ(next.pose.size(), size_t(kPoseLandmarkCount));
    EXPECT_NEAR(pipeline.BodyCrop()->center.x, crop.center.x, 10);
    EXPECT_NEAR(next.pose[16].y, first.pose[16].y, 0.05f);
    EXPECT_EQ(next.rightHand.size(), size_t(kHandLandmarkCount));

    // Losing her forgets the crop, and the one after finds her again.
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
    LandmarkPipeline pipeline = Pipeline({.smoothLandmarks = false});
    const Image group = Group();
    const TrackedLandmarks found = pipeline.Track(Resize(group, group.width * 10, group.height * 10), 0);
    ASSERT_EQ(found.rightHand.size(), size_t(kHandLandmarkCount));
    EXPECT_NEAR(found.rightHand[0].x, (kAtEase[6].at.x + kAtEaseLeft) / group.width, 0.02f);
    EXPECT_NEAR(found.rightHand[0].y, kAtEase[6].at.y / group.height, 0.02f);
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
        const TrackedLandmarks found = pipeline.Track(Render(file), 0);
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
