#include <algorithm>
#include <array>
#include <numbers>
#include <random>

#include "platform/tracking/body_facing.h"
#include "platform/tracking/crop.h"
#include "platform/tracking/detection.h"
#include "platform/tracking/landmark_filter.h"
#include "support/fails_with.h"

namespace platform::tracking {
namespace {

using testing::SizeIs;

MATCHER_P2(IsNear, point, tolerance, "") {
    return std::abs(arg.x - point.x) <= tolerance && std::abs(arg.y - point.y) <= tolerance;
}

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Anchors, GridsOfEqualStridesShareCellsAndListRowByRow) {
    const std::vector pose = MakeAnchors({224, {8, 16, 32, 32, 32}});
    ASSERT_THAT(pose, SizeIs(2254));
    // 28 by 28 cells of two, then 14 by 14 of two, then 7 by 7 of six.
    EXPECT_THAT(pose[0], IsNear(Vec2{0.5f / 28, 0.5f / 28}, 1e-6f));
    EXPECT_EQ(pose[1], pose[0]);
    EXPECT_THAT(pose[2], IsNear(Vec2{1.5f / 28, 0.5f / 28}, 1e-6f));
    EXPECT_THAT(pose[56], IsNear(Vec2{0.5f / 28, 1.5f / 28}, 1e-6f));
    EXPECT_THAT(pose[1568], IsNear(Vec2{0.5f / 14, 0.5f / 14}, 1e-6f));
    EXPECT_THAT(pose[2254 - 6], IsNear(Vec2{6.5f / 7, 6.5f / 7}, 1e-6f));
    EXPECT_EQ(pose[2254 - 6], pose.back());

    EXPECT_THAT(MakeAnchors({192, {8, 16, 16, 16}}), SizeIs(2016));
}

TEST(Detections, DecodeFromTheAnchorInSharesAndDropTheUnlikely) {
    const std::vector<Vec2> anchors{{0.25f, 0.25f}, {0.75f, 0.5f}, {0.5f, 0.5f}};
    // A box, then one keypoint, for each anchor; in input pixels of a 100-pixel input.
    const std::vector<float> boxes{10,  -5, 20, 40, 0, 10,  //
                                   -25, 0,  50, 50, 5, 5,   //
                                   0,   0,  1,  1,  0, 0};
    const std::vector<float> scores{2, 0.5f, -3};
    const std::vector found = DecodeDetections(boxes, scores, anchors, 100, 1, 0.6f);
    ASSERT_THAT(found, SizeIs(2));
    EXPECT_THAT(found[0].center, IsNear(Vec2{0.35f, 0.2f}, 1e-6f));
    EXPECT_THAT(found[0].size, IsNear(Vec2{0.2f, 0.4f}, 1e-6f));
    EXPECT_THAT(found[0].keypoints.at(0), IsNear(Vec2{0.25f, 0.35f}, 1e-6f));
    EXPECT_NEAR(found[0].score, 1 / (1 + std::exp(-2.f)), 1e-6f);
    EXPECT_THAT(found[1].center, IsNear(Vec2{0.5f, 0.5f}, 1e-6f));
    EXPECT_THAT(found[1].keypoints.at(0), IsNear(Vec2{0.8f, 0.55f}, 1e-6f));

    EXPECT_THAT([&] { DecodeDetections(boxes, scores, anchors, 100, 2, 0.5f); }, FailsWith("3 anchors"));
}

Detection Box(Vec2 center, float side, float score, Vec2 keypoint = {}) {
    return {center, {side, side}, {keypoint}, score};
}

TEST(Detections, OverlapIsSharedOverCovered) {
    const Detection unit = Box({0, 0}, 1, 1);
    EXPECT_FLOAT_EQ(Overlap(unit, unit), 1);
    EXPECT_FLOAT_EQ(Overlap(unit, Box({0.5f, 0}, 1, 1)), 0.5f / 1.5f);
    EXPECT_FLOAT_EQ(Overlap(unit, Box({0.25f, 0.25f}, 0.5f, 1)), 0.25f);
    EXPECT_FLOAT_EQ(Overlap(unit, Box({1, 0}, 1, 1)), 0);
    EXPECT_FLOAT_EQ(Overlap(unit, Box({3, 3}, 1, 1)), 0);
}

TEST(Detections, OverlappingOnesMergeWeightedByScoreAndTheBestComesFirst) {
    const std::vector<Detection> merged = MergeOverlapping(
        {
            Box({0.1f, 0.1f}, 0.1f, 0.6f, {1, 1}),
            Box({0.5f, 0.5f}, 0.2f, 0.3f, {0, 0}),
            Box({0.52f, 0.5f}, 0.2f, 0.9f, {2, 4}),
            Box({0.9f, 0.9f}, 0.1f, 0.5f),
        },
        0.3f, 2);
    ASSERT_THAT(merged, SizeIs(2));
    EXPECT_FLOAT_EQ(merged[0].score, 0.9f);
    EXPECT_THAT(merged[0].center, IsNear(Vec2{(0.5f * 0.3f + 0.52f * 0.9f) / 1.2f, 0.5f}, 1e-6f));
    EXPECT_THAT(merged[0].keypoints.at(0), IsNear(Vec2{1.5f, 3}, 1e-5f));
    EXPECT_THAT(merged[1].center, IsNear(Vec2{0.1f, 0.1f}, 1e-6f));
    EXPECT_THAT(merged[1].keypoints.at(0), IsNear(Vec2{1, 1}, 1e-6f));
}

TEST(Crops, FaceTheirTopTowardsTheSecondPoint) {
    struct Case {
        Vec2 towards;
        float rotation;
    };
    const Vec2 hips{100, 200};
    for (const auto& [towards, rotation] :
         {Case{{100, 160}, 0}, Case{{140, 200}, kPi / 2}, Case{{60, 200}, -kPi / 2}, Case{{100, 240}, kPi},
          Case{{100 + 20 * std::sqrt(2.f), 200 - 20 * std::sqrt(2.f)}, kPi / 4}}) {
        SCOPED_TRACE(fmt::format("towards {} {}", towards.x, towards.y));
        const Crop crop = SquareCrop(hips, towards, 2.5f);
        EXPECT_NEAR(std::remainder(crop.rotation - rotation, 2 * kPi), 0, 1e-5f);
        EXPECT_NEAR(crop.size.x, 100, 1e-3f);
        EXPECT_EQ(crop.size.x, crop.size.y);
        // The middle of the crop's top edge lies beyond `towards`, half a side from the hips.
        const Vec2 top = crop.ToPicture({0.5f, 0});
        EXPECT_THAT(top, IsNear(hips + (towards - hips) * (50 / 40.f), 1e-3f));
        EXPECT_THAT(crop.FromPicture(towards), IsNear(Vec2{0.5f, 0.1f}, 1e-5f));
    }
}

TEST(Crops, PointsGoThereAndBack) {
    const Crop crop{{320, 180}, {90, 140}, 0.7f};
    for (const Vec2 share : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0.3f, 0.8f}, Vec2{-0.5f, 1.5f}})
        EXPECT_THAT(crop.FromPicture(crop.ToPicture(share)), IsNear(share, 1e-5f));
    // The corners keep their distance from the centre.
    const Vec2 corner = crop.ToPicture({1, 1}) - crop.center;
    EXPECT_NEAR(Dot(corner, corner), 45 * 45 + 70 * 70, 0.1f);
}

TEST(Crops, LetterboxPutsBarsOnTheShortSides) {
    const Crop wide = Letterbox(640, 480);
    EXPECT_THAT(wide.ToPicture({0, 0}), IsNear(Vec2{0, -80}, 1e-4f));
    EXPECT_THAT(wide.ToPicture({1, 1}), IsNear(Vec2{640, 560}, 1e-4f));
    EXPECT_THAT(Letterbox(100, 300).ToPicture({0.5f, 0}), IsNear(Vec2{50, 0}, 1e-4f));
    EXPECT_THAT(Enlarged({{10, 10}, {4, 8}, 1}, 1.5f).size, IsNear(Vec2{12, 12}, 1e-6f));
}

/// A picture whose top left quarter is red, top right green, bottom left blue and bottom right white.
Image Quarters(int side) {
    Image picture(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // `Image` keeps its bottom row first.
            const bool top = y >= side / 2, right = x >= side / 2;
            picture.At(x, y) = top ? (right ? Color32{0, 255, 0, 255} : Color32{255, 0, 0, 255})
                                   : (right ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255});
        }
    }
    return picture;
}

TEST(Warps, TurnThePictureUprightAndScaleItsValues) {
    const Image picture = Quarters(64);
    const InputFormat format{8, 8, -1, 1, false};
    std::vector<float> input(8 * 8 * 3);
    const auto pixel = [&](int x, int y) {
        const float* p = &input[(y * 8 + x) * 3];
        return std::array{p[0], p[1], p[2]};
    };
    using Rgb = std::array<float, 3>;

    WarpIntoCrop(picture, {{32, 32}, {64, 64}, 0}, format, input);
    EXPECT_EQ(pixel(0, 0), (Rgb{1, -1, -1}));
    EXPECT_EQ(pixel(7, 0), (Rgb{-1, 1, -1}));
    EXPECT_EQ(pixel(0, 7), (Rgb{-1, -1, 1}));
    EXPECT_EQ(pixel(7, 7), (Rgb{1, 1, 1}));

    // A crop whose top faces the picture's right: the green quarter comes to the crop's top left.
    WarpIntoCrop(picture, {{32, 32}, {64, 64}, kPi / 2}, format, input);
    EXPECT_EQ(pixel(0, 0), (Rgb{-1, 1, -1}));
    EXPECT_EQ(pixel(7, 0), (Rgb{1, 1, 1}));
    EXPECT_EQ(pixel(0, 7), (Rgb{1, -1, -1}));

    // Beyond the picture is black; planes one after the other on request.
    WarpIntoCrop(picture, {{0, 0}, {64, 64}, 0}, {8, 8, 0, 1, true}, input);
    EXPECT_EQ(input[0], 0);
    const int last = 7 * 8 + 7;  // Inside the red quarter.
    EXPECT_EQ(input[last], 1);
    EXPECT_EQ(input[64 + last], 0);
    EXPECT_EQ(input[128 + last], 0);
}

TEST(Warps, AverageWhatALargePictureCrowdsIntoAPixelAndRefuseAWrongInput) {
    // A quarter of each eight columns is white: one sample in the middle of a crop pixel would see only black.
    Image stripes(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) stripes.At(x, y) = x % 8 < 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255};
    }
    std::vector<float> input(8 * 8 * 3);
    WarpIntoCrop(stripes, Letterbox(64, 64), {8, 8, 0, 1, false}, input);
    for (const float value : input) EXPECT_NEAR(value, 0.25f, 0.05f);
    EXPECT_THAT([&] { WarpIntoCrop(stripes, Letterbox(64, 64), {9, 8, 0, 1, false}, input); }, FailsWith("192"));
}

TEST(Warps, LargePicturesAreAveragedDownToFit) {
    Image picture(301, 100, {0, 0, 0, 255});
    for (int x = 0; x < 301; ++x) picture.At(x, 0) = picture.At(x, 1) = {static_cast<uint8_t>(x % 2 * 200), 0, 0, 255};
    const Image smaller = LimitSize(picture, 150);
    EXPECT_EQ(smaller.width, 100);  // Blocks of three: 150 and more must fit.
    EXPECT_EQ(smaller.height, 33);
    EXPECT_EQ(smaller.At(0, 0), (Color32{44, 0, 0, 255}));  // 0, 200 and 0 twice, among nine.
    EXPECT_EQ(smaller.At(1, 0), (Color32{88, 0, 0, 255}));  // 200, 0 and 200 twice.
    EXPECT_EQ(LimitSize(Image(1, 1), 150).width, 1);
    EXPECT_EQ(LimitSize(Image(8000, 2), 2048).height, 1);
}

TEST(LandmarkSmoothing, AStillValueBarelyJittersAndAFastOneBarelyLags) {
    const SpeedAdaptiveFilter::Settings settings{0.5f, 20, 1};
    SpeedAdaptiveFilter still(settings), moving(settings), fixed({0.5f, 0, 1});
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 0.01f);
    float stillSpread = 0, movingLag = 0, fixedLag = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const double seconds = frame / 30.0;
        stillSpread = std::max(stillSpread, std::abs(still.Apply(1 + noise(random), seconds) - 1));
        const float truth = static_cast<float>(seconds) * 2;
        movingLag = std::abs(moving.Apply(truth, seconds) - truth);
        fixedLag = std::abs(fixed.Apply(truth, seconds) - truth);
    }
    EXPECT_LT(stillSpread, 0.012f);
    EXPECT_LT(movingLag, 0.1f);
    EXPECT_GT(fixedLag, 0.5f);
}

TEST(LandmarkSmoothing, AFilterStartsAfreshWhenResetOrGivenAnotherList) {
    LandmarkFilter filter({0.5f, 0, 1});
    filter.Apply({{0, 0, 0}}, 0);
    EXPECT_GT(filter.Apply({{1, 1, 1}}, 0.1).front().x, 0);
    EXPECT_LT(filter.Apply({{1, 1, 1}}, 0.2).front().x, 1);
    filter.Reset();
    EXPECT_EQ(filter.Apply({{5, 6, 7, 0.5f}}, 0.3).front().y, 6);
    const std::vector longer = filter.Apply({{9, 9, 9}, {8, 8, 8}}, 0.4);
    EXPECT_EQ(longer.at(0).x, 9);
    EXPECT_EQ(longer.at(1).z, 8);
}

/// A person standing square to the camera and facing it, as the pose network reads one, in metres from the hips: x
/// to the right of the picture, y down, z away from the camera. Their left is on the picture's right; each point's z
/// tells the point apart.
std::vector<Landmark> FacingTheCamera() {
    std::vector<Landmark> body(kPoseLandmarkCount);
    for (int i = 0; i < kPoseLandmarkCount; ++i) body[i] = {0, -0.6f, -0.1f - 0.001f * i, 1.0f};
    for (const int side : {0, 1}) {
        const float x = side == 0 ? 1.0f : -1.0f;  // The person's left, then the right.
        body[11 + side] = {0.2f * x, -0.5f, 0.001f * side};
        body[13 + side] = {0.25f * x, -0.2f, -0.1f - 0.01f * side};
        body[23 + side] = {0.1f * x, 0, 0.002f * side};
        body[7 + side] = {0.08f * x, -0.6f, 0};
    }
    return body;
}

TEST(BodyFacing, TheReadingFacesAsTheSidesLieAndASideViewIsNeither) {
    const std::vector<Landmark> facing = FacingTheCamera();
    EXPECT_EQ(ReadsFacingCamera(facing), true);
    std::vector<Landmark> away = facing;
    for (Landmark& point : away) point.x = -point.x;
    EXPECT_EQ(ReadsFacingCamera(away), false) << "the left on the picture's left";
    std::vector<Landmark> side = facing;
    for (Landmark& point : side) std::swap(point.x, point.z);
    EXPECT_EQ(ReadsFacingCamera(side), std::nullopt) << "turned a quarter round";
}

/// A face in the picture's pixels that looks `degrees` to the picture's right of the camera, about the vertical.
std::vector<Landmark> FaceLooking(float degrees) {
    std::vector<Landmark> face(kFaceLandmarkCount, {100, 100, 0});
    const float across = std::cos(ToRadians(degrees)) * 40, deep = std::sin(ToRadians(degrees)) * 40;
    face[454] = {100 + across, 100, deep};  // The person's left, on the right of a face that looks at the camera.
    face[234] = {100 - across, 100, -deep};
    face[10] = {100, 50, 0};
    face[152] = {100, 150, 0};
    return face;
}

TEST(BodyFacing, AFaceLooksAsItsSidesLie) {
    const std::optional<Vec3> ahead = FaceForward(FaceLooking(0));
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->z, -1, 1e-5f) << "towards the camera";
    EXPECT_NEAR(FaceForward(FaceLooking(60))->x, std::sin(ToRadians(60)), 1e-5f);
    EXPECT_EQ(FaceForward(std::vector<Landmark>(kHandLandmarkCount)), std::nullopt) << "not a face";
}

/// A person turned that far from facing the camera, their left side towards it, the left knee bent forwards and both
/// feet pointing forwards; the right arm, further off, half hidden behind the body.
std::vector<Landmark> DancerFacingTheCamera(float degrees = 40) {
    std::vector<Landmark> body(kPoseLandmarkCount, {0, -0.6f, -0.1f, 0.99f});
    for (const int side : {0, 1}) {
        const float x = side == 0 ? 1.0f : -1.0f;  // The person's left, then the right.
        body[11 + side] = {0.2f * x, -0.5f, 0.02f * x, 0.99f};
        body[23 + side] = {0.1f * x, 0, 0.01f * x, 0.99f};
        body[25 + side] = {0.1f * x, 0.4f, side == 0 ? -0.15f : 0, 0.99f};
        body[27 + side] = {0.1f * x, 0.8f, 0.03f, 0.99f};
        body[29 + side] = {0.1f * x, 0.85f, 0.08f, 0.99f};
        body[31 + side] = {0.1f * x, 0.86f, -0.1f, 0.99f};
    }
    body[13] = {0.3f, -0.2f, -0.05f, 0.99f};
    body[15] = {0.3f, 0.05f, -0.1f, 0.99f};
    body[14] = {-0.25f, -0.2f, 0.1f, 0.4f};
    body[16] = {-0.2f, 0.05f, 0.12f, 0.3f};
    const float turn = ToRadians(degrees);
    for (Landmark& point : body) {
        point = {point.x * std::cos(turn) + point.z * std::sin(turn), point.y,
                 point.z * std::cos(turn) - point.x * std::sin(turn), point.visibility};
    }
    return body;
}

TEST(BodyFacing, OfTheFourReadingsOfOnePictureTheOneThatFitsABodyTheFaceAndTheHandsIsChosen) {
    const std::vector<Landmark> truth = DancerFacingTheCamera();
    EXPECT_EQ(ReadsFacingCamera(truth), true);
    const auto readAs = [&](Reading reading) {
        std::vector<Landmark> world = truth, picture = truth;
        Apply(reading, picture, world);
        return world;
    };
    const Reading asRead, swapped{true, false}, reflected{false, true}, turned{true, true};
    const std::vector<Landmark> front = FaceLooking(0), behind = FaceLooking(180), none;
    const struct {
        const char* what;
        Reading misread;  ///< How the network read the true body.
        float facePresence;
        const std::vector<Landmark>& face;
        std::array<float, 2> rightness;  ///< Of the hands at the wrists as the network named them.
        Reading chosen;
    } cases[] = {
        {"read right, nothing else", asRead, 0, none, {-1, -1}, asRead},
        {"sides named the other way round: the knee bends backwards", swapped, 0, none, {-1, -1}, swapped},
        {"depths as from behind: the hidden arm nearer", reflected, 0, none, {-1, -1}, reflected},
        {"wholly from behind: a right hand at its left wrist", turned, 0, none, {0.95f, 0.05f}, turned},
        {"wholly from behind: a sure face", turned, 0.999f, front, {-1, -1}, turned},
        {"wholly from behind: a drawn face, which the network is less sure of", turned, 0.96f, front, {-1, -1}, turned},
        {"read right, a face the network is unsure of", asRead, 0.9f, behind, {-1, -1}, asRead},
        {"read right, a sure face turned far over a shoulder", asRead, 0.999f, FaceLooking(76), {-1, -1}, asRead},
        {"read right, unsure hands", asRead, 0, none, {0.55f, 0.45f}, asRead},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        FacingEvidence evidence{test.facePresence, test.face};
        std::ranges::copy(test.rightness, evidence.handRightness);
        EXPECT_EQ(ChooseReading(readAs(test.misread), evidence), test.chosen);
    }
    // Each kind of evidence tells the right reading from the one turned round, but the limbs, which bend alike in a
    // mirror image.
    const FacingEvidence sure{0.999f, front, {0.1f, 0.9f}};
    const ReadingFit right = Fit(truth, sure, asRead), wrong = Fit(truth, sure, turned);
    EXPECT_GT(right.limbs, 0);
    EXPECT_GT(right.occlusion, 0);
    EXPECT_EQ(right.face, 0);
    EXPECT_GT(right.hands, 1.5f);
    EXPECT_EQ(wrong.face, -1);
    // A face found less surely counts for less, down to nothing as the network's doubt nears that of a cheek.
    for (const auto& [presence, face] : {std::pair{0.945f, -0.5f}, {0.9f, 0.f}, {0.5f, 0.f}, {1.f, -1.f}})
        EXPECT_NEAR(Fit(truth, {presence, front}, turned).face, face, 1e-3f) << presence;
    EXPECT_LT(wrong.hands, -1.5f);
    EXPECT_NEAR(wrong.limbs, right.limbs, 1e-5f);
    EXPECT_LT(wrong.occlusion, 0);
    EXPECT_THROW(Fit(std::vector<Landmark>(kHandLandmarkCount), sure, asRead), Error);

    // Seen square on, the legs' depths count for little: the sides as read stand.
    std::vector<Landmark> square = DancerFacingTheCamera(0), unused = square;
    Apply(swapped, unused, square);
    EXPECT_EQ(ChooseReading(square, {}), asRead);
}

TEST(BodyFacing, ARightAndALeftHandTogetherTurnRoundAReadingThatOneHandAloneCannot) {
    // Read wholly from behind, with every joint seen alike, so that only the hands tell the readings apart.
    std::vector<Landmark> world = DancerFacingTheCamera(), unused = world;
    for (Landmark& point : world) point.visibility = 0.99f;
    const Reading asRead, turned{true, true};
    Apply(turned, unused, world);
    const struct {
        const char* what;
        std::array<float, 2> rightness;
        Reading chosen;
    } cases[] = {
        {"one sure hand", {0.95f, -1}, asRead},
        {"two sure right hands", {0.95f, 0.95f}, asRead},
        {"a right hand and a left one, each fairly sure", {0.9f, 0.1f}, turned},
        {"a right hand and a barely left one", {0.9f, 0.45f}, asRead},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        FacingEvidence evidence;
        std::ranges::copy(test.rightness, evidence.handRightness);
        EXPECT_EQ(ChooseReading(world, evidence), test.chosen);
    }
}

TEST(BodyFacing, TurningRoundSwapsTheSidesAndReflectsTheDepths) {
    const std::vector<Landmark> before = FacingTheCamera();
    std::vector<Landmark> world = before, picture = before;
    world.push_back({1, 2, 3, 1});  // The points past the body's 33 stay.
    picture.push_back({1, 2, 3, 1});
    TurnRound(picture, world);
    EXPECT_EQ(ReadsFacingCamera(world), false);
    // Left and right change places; the nose keeps its own.
    for (const auto& [from, to] : {std::pair{11, 12}, {12, 11}, {1, 4}, {6, 3}, {7, 8}, {31, 32}, {0, 0}}) {
        EXPECT_EQ(world[to].x, before[from].x) << from << " to " << to;
        EXPECT_EQ(picture[to].y, before[from].y) << from << " to " << to;
        EXPECT_EQ(world[to].z, -before[from].z) << from << " to " << to;
        EXPECT_EQ(picture[to].z, -before[from].z) << from << " to " << to;
    }
    EXPECT_EQ(world[33].z, 3);
    TurnRound(picture, world);
    for (int i = 0; i < kPoseLandmarkCount; ++i) EXPECT_EQ(world[i].z, before[i].z) << "twice is none";
    std::vector<Landmark> hands(kHandLandmarkCount);
    EXPECT_THROW(TurnRound(hands, world), Error) << "too few points";
}

TEST(BodyFacing, AHandBelongsToTheWristOfItsOwnSideAsTheReadingNamesIt) {
    // The pose network's left wrist on the picture's right, as for a person who faces the camera.
    std::vector<Landmark> body(kPoseLandmarkCount);
    body[15] = {300, 400, 0};
    body[16] = {100, 400, 0};
    const Vec2 byTheRightWrist{105, 395}, byTheLeftWrist{298, 410};
    const struct {
        Vec2 at;
        float rightness;
        bool turnsRound;
        std::optional<int> side;
    } cases[] = {
        {byTheRightWrist, 0.9f, false, 1},
        {byTheLeftWrist, 0.1f, false, 0},
        {byTheLeftWrist, 0.9f, false, std::nullopt},  // A right hand at the left wrist is someone else's.
        // Read turned round, the network's left wrist is the person's right.
        {byTheLeftWrist, 0.9f, true, 0},
        {byTheRightWrist, 0.1f, true, 1},
        {byTheRightWrist, 0.9f, true, std::nullopt},
        {{200, 400}, 0.9f, false, std::nullopt},  // Between the two, out of reach of either.
    };
    for (const auto& test : cases) {
        EXPECT_EQ(WristOfHand(body, test.at, test.rightness, test.turnsRound, 20), test.side)
            << test.at.x << " " << test.rightness << " " << test.turnsRound;
    }
    EXPECT_THROW(WristOfHand(std::vector<Landmark>(kHandLandmarkCount), {0, 0}, 0.9f, false, 20), Error);
}

}  // namespace
}  // namespace platform::tracking
