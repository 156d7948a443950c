#include "posing/capture/limb_depth.h"

#include <gtest/gtest.h>

namespace KuvoLab {
namespace {

/// A person standing square to the camera, in metres from the middle of the hips: x to the right, y down, z away.
/// Arms hang and legs stand straight, each segment 0.3 m (arms) or 0.4 m (legs) long.
std::vector<Vec3> Standing() {
    std::vector<Vec3> body(kPoseLandmarkCount, Vec3{0, -0.7f, 0});  // The head's points.
    for (const int side : {0, 1}) {
        const float x = side == 0 ? -1.0f : 1.0f;
        body[11 + side] = {0.2f * x, -0.5f, 0};
        body[13 + side] = {0.2f * x, -0.2f, 0};
        body[15 + side] = {0.2f * x, 0.1f, 0};
        for (const int finger : {17, 19, 21}) body[finger + side] = {0.2f * x, 0.15f, 0};
        body[23 + side] = {0.1f * x, 0, 0};
        body[25 + side] = {0.1f * x, 0.4f, 0};
        body[27 + side] = {0.1f * x, 0.8f, 0};
        body[29 + side] = {0.1f * x, 0.85f, 0.05f};
        body[31 + side] = {0.1f * x, 0.85f, -0.1f};
    }
    return body;
}

std::vector<Landmark> Measured(const std::vector<Vec3>& body) {
    std::vector<Landmark> points;
    for (const Vec3 p : body) points.push_back({p.x, p.y, p.z, 1});
    return points;
}

/// The picture of a body whose hips are at the middle of a picture `aspect` times as wide as high, taken from afar, 0.4
/// picture heights to the metre. Depth does not show.
std::vector<Landmark> Pictured(const std::vector<Vec3>& body, float aspect) {
    std::vector<Landmark> points;
    for (const Vec3 p : body) points.push_back({0.5f + 0.4f * p.x / aspect, 0.5f + 0.4f * p.y, 0.123f, 1});
    return points;
}

Vec3 At(const std::vector<Landmark>& points, int i) { return {points[i].x, points[i].y, points[i].z}; }

TEST(LimbDepth, ThePictureScaleComesFromTheLongerSideOfTheTrunk) {
    std::vector<Vec3> body = Standing();
    EXPECT_NEAR(PictureScale(Measured(body), Pictured(body, 1), 1), 0.4f, 1e-5f);
    EXPECT_NEAR(PictureScale(Measured(body), Pictured(body, 2.5f), 2.5f), 0.4f, 1e-5f) << "a wide picture";

    // The left side leans towards the camera and looks shorter; the right still gives the measure.
    std::vector<Vec3> leaning = body;
    leaning[11].z = -0.3f;
    EXPECT_NEAR(PictureScale(Measured(leaning), Pictured(body, 1), 1), 0.4f, 1e-5f);

    EXPECT_EQ(PictureScale(Measured(body), {}, 1), 0) << "no picture";
    std::vector<Vec3> flat(kPoseLandmarkCount);
    EXPECT_EQ(PictureScale(Measured(flat), Pictured(flat, 1), 1), 0) << "a trunk of no length";
}

TEST(LimbDepth, FromAfarALimbReachesOutOfThePictureOnlyAsFarAsItsShorteningThereAllows) {
    // The true pose: the left arm straight out to the side, the right forearm pointing 60 degrees towards the camera
    // from the picture's plane, the left thigh raised 60 degrees towards the camera and the right shin bent 30 degrees
    // away from it.
    std::vector<Vec3> truth = Standing();
    const auto towards = [](float length, float degrees, Vec3 across) {
        const float turn = ToRadians(degrees);
        return across * (length * std::cos(turn)) + Vec3{0, 0, -length * std::sin(turn)};
    };
    truth[13] = truth[11] + Vec3{-0.3f, 0, 0};
    truth[15] = truth[13] + Vec3{-0.3f, 0, 0};
    truth[16] = truth[14] + towards(0.3f, 60, {0, 1, 0});
    truth[25] = truth[23] + towards(0.4f, 60, {0, 1, 0});
    truth[27] = truth[25] + Vec3{0, 0.4f, 0};
    truth[28] = truth[26] + towards(0.4f, -30, {0, 1, 0});
    for (const int finger : {17, 19, 21}) truth[finger] = truth[15] + Vec3{-0.05f, 0, 0};

    // The guesses of depth, each with the segment's true length: the straight arm is bent 30 degrees towards the
    // camera at the elbow, the forearm reaches 80 degrees towards it, the thigh is lowered to 30 degrees and the shin
    // bent back only 10.
    std::vector<Vec3> guessed = truth;
    guessed[15] = guessed[13] + towards(0.3f, 30, {-1, 0, 0});
    guessed[16] = guessed[14] + towards(0.3f, 80, {0, 1, 0});
    guessed[25] = guessed[23] + towards(0.4f, 30, {0, 1, 0});
    guessed[27] = guessed[25] + Vec3{0, 0.4f, 0};
    guessed[28] = guessed[26] + towards(0.4f, -10, {0, 1, 0});
    for (const int finger : {17, 19, 21}) guessed[finger] = guessed[15] + Vec3{-0.05f, 0, 0};

    for (const float aspect : {1.0f, 0.75f, 16.0f / 9}) {
        SCOPED_TRACE(aspect);
        const std::vector<Landmark> body = RebuildLimbDepths(Measured(guessed), Pictured(truth, aspect), aspect, 0);
        ASSERT_EQ(body.size(), truth.size());
        // Worked out. The arm out looks its full length, so it lies flat: z 0 at elbow and wrist, to within the float
        // of its lengths, a millimetre.
        EXPECT_NEAR(body[13].z, 0, 1e-3f);
        EXPECT_NEAR(body[15].z, 0, 1e-3f);
        // The forearm looks 0.15 long, which leaves room for sqrt(0.3^2 - 0.15^2) = 0.2598 towards the camera, less
        // than the 0.3 sin 80 = 0.2954 guessed.
        EXPECT_NEAR(body[16].z, -0.2598f, 1e-3f);
        // Guesses within what the picture allows stay: the thigh's 0.4 sin 30 = 0.2 towards the camera, the shin
        // below it flat, and the shin's 0.4 sin 10 = 0.0695 away from it.
        EXPECT_NEAR(body[25].z, -0.2f, 1e-3f);
        EXPECT_NEAR(body[27].z, -0.2f, 1e-3f);
        EXPECT_NEAR(body[28].z, 0.0695f, 1e-3f);
        // The fingers move with the wrist: the guess put them 0.15 towards the camera, and they come back to flat.
        for (const int finger : {17, 19, 21}) EXPECT_NEAR(body[finger].z, 0, 1e-3f);
        // Across the picture, each point is where the picture shows it, and the trunk keeps its guessed depth.
        for (int i = 0; i < kPoseLandmarkCount; ++i) {
            EXPECT_NEAR(body[i].x, truth[i].x, 1e-5f) << i;
            EXPECT_NEAR(body[i].y, truth[i].y, 1e-5f) << i;
        }
        EXPECT_EQ(body[11].z, 0);
        EXPECT_EQ(body[0].z, 0);
        EXPECT_EQ(body[14].visibility, 1);
    }
}

TEST(LimbDepth, ALimbThatLooksLongerThanItIsLiesFlat) {
    // The guessed forearm is 10% shorter than the picture shows it.
    std::vector<Vec3> truth = Standing();
    std::vector<Vec3> guessed = truth;
    guessed[15] = guessed[13] + Vec3{0, 0.27f, 0.05f};
    const std::vector<Landmark> body = RebuildLimbDepths(Measured(guessed), Pictured(truth, 1), 1, 0);
    EXPECT_NEAR(body[15].z, 0, 1e-3f);
    EXPECT_NEAR(Distance(At(body, 13), At(body, 15)), 0.3f, 1e-5f) << "the length that the picture shows";
}

/// The picture of a body whose hips are 2 m before a camera that sees 60 degrees across the height of a portrait
/// picture of 1080 by 1920, a little to the right of and below the middle: a nearer point looks further from the
/// middle.
constexpr float kPortrait = 1080.0f / 1920;
std::vector<Landmark> ThroughALens(const std::vector<Vec3>& body) {
    const float focal = 0.5f / std::tan(ToRadians(30));  // In picture heights.
    std::vector<Landmark> points;
    for (const Vec3 p : body) {
        const Vec3 seen = p + Vec3{0.1f, 0.05f, 2};
        points.push_back({(kPortrait / 2 + focal * seen.x / seen.z) / kPortrait, 0.5f + focal * seen.y / seen.z, 0, 1});
    }
    return points;
}

/// How far a segment leans towards the camera out of the picture's plane, in degrees.
float Lean(const std::vector<Landmark>& body, int from, int to) {
    const Vec3 along = At(body, to) - At(body, from);
    return ToDegrees(std::asin(-along.z / Length(along)));
}

TEST(LimbDepth, ThroughALensALimbThatReachesTowardsTheCameraKeepsItsReach) {
    // The right forearm reaches 60 degrees towards the camera, the left upper arm 40 degrees away from it, and the left
    // thigh is raised 50 degrees towards it.
    std::vector<Vec3> truth = Standing();
    const auto towards = [](float length, float degrees, Vec3 across) {
        const float turn = ToRadians(degrees);
        return across * (length * std::cos(turn)) + Vec3{0, 0, -length * std::sin(turn)};
    };
    const auto move = [&](int joint, Vec3 to, std::initializer_list<int> with) {
        const Vec3 by = to - truth[joint];
        for (const int point : with) truth[point] = truth[point] + by;
        truth[joint] = to;
    };
    move(16, truth[14] + towards(0.3f, 60, {0, 1, 0}), {18, 20, 22});
    move(13, truth[11] + towards(0.3f, -40, {0, 1, 0}), {15, 17, 19, 21});
    move(25, truth[23] + towards(0.4f, 50, {0, 1, 0}), {27, 29, 31});

    // A flawless reading of depth comes back as it is: every point where it truly lies, to a tenth of a millimetre.
    const std::vector<Landmark> picture = ThroughALens(truth);
    const std::vector<Landmark> body = RebuildLimbDepths(Measured(truth), picture, kPortrait, 60);
    ASSERT_EQ(body.size(), truth.size());
    for (int i = 0; i < kPoseLandmarkCount; ++i) {
        EXPECT_NEAR(Distance(At(body, i), truth[i]), 0, 1e-4f) << i;
    }
    EXPECT_NEAR(PictureScale(Measured(truth), picture, kPortrait), 0.5f / std::tan(ToRadians(30)) / 2, 1e-5f)
        << "the trunk lies 2 m off";

    // Taken as if from afar, the same picture flattens the limbs that reach out of it: the raised thigh comes back at
    // some 39 degrees and the upper arm at 34.
    const std::vector<Landmark> flattened = RebuildLimbDepths(Measured(truth), picture, kPortrait, 0);
    EXPECT_LT(Lean(flattened, 23, 25), 42);
    EXPECT_GT(Lean(flattened, 11, 13), -36);

    // A guess that reaches further towards the camera than the picture leaves room for comes back to where the line of
    // sight through the wrist lies the forearm's length from the elbow; one that reaches away is kept.
    std::vector<Vec3> guessed = truth;
    guessed[16] = truth[14] + towards(0.3f, 80, {0, 1, 0});
    guessed[13] = truth[11] + towards(0.3f, -20, {0, 1, 0});
    guessed[15] = guessed[13] + (truth[15] - truth[13]);
    const std::vector<Landmark> held = RebuildLimbDepths(Measured(guessed), picture, kPortrait, 60);
    EXPECT_NEAR(Lean(held, 14, 16), 60, 0.1f);
    EXPECT_NEAR(Distance(At(held, 14), At(held, 16)), 0.3f, 1e-4f);
    EXPECT_LT(Lean(held, 11, 13), -15) << "within what the picture allows, the guessed lean away";
    EXPECT_GT(Lean(held, 11, 13), -25);
}

TEST(LimbDepth, WithoutThePicturesPointsTheMeasuredBodyStays) {
    TrackedLandmarks found;
    found.pose = Measured(Standing());
    // The forearm is guessed bent 30 degrees away from the camera.
    found.pose[15] = {-0.2f, -0.2f + 0.3f * std::sqrt(3.0f) / 2, 0.15f, 1};
    EXPECT_EQ(BodyWithDepthFromPicture(found)[15].z, 0.15f) << "no points in the picture";
    found.poseInPicture = Pictured(std::vector<Vec3>(kPoseLandmarkCount), 1);
    EXPECT_EQ(BodyWithDepthFromPicture(found)[15].z, 0.15f) << "a picture that gives no measure";
    found.poseInPicture = Pictured(Standing(), 1);
    EXPECT_NEAR(BodyWithDepthFromPicture(found)[15].z, 0, 1e-3f) << "and with them";
    EXPECT_TRUE(BodyWithDepthFromPicture(TrackedLandmarks{}).empty());
}

}  // namespace
}  // namespace KuvoLab
