/*
 * Checks the way from tracked landmarks to a posed avatar, first in its parts (packets, body
 * solver, blinker) and then as a whole run. A whole run starts when a test sets the tracker and
 * calls the bootstrap; landmarks then arrive from the tracker or straight through the solution's
 * streams, and the avatar's bones are read after enough frames for it to follow. Which side of the
 * avatar moves depends on the source: a live camera mirrors the person, a still picture does not.
 */
#include "platform/assets/resources.h"
#include "platform/device/capture_devices.h"
#include "platform/device/folders.h"
#include "platform/humanoid/animator.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "platform/tracking/landmark_pipeline.h"
#include "posing/capture/graph_data_holder.h"
#include "posing/capture/pose_view.h"
#include "posing/capture/solutions.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using Landmarks = std::vector<Landmark>;

/// A tall person who faces the camera, with the left arm straight up and the right one hanging.
Landmarks Waving() {
    // Points that are not placed below stay at the origin, the middle of the hips, and count as
    // fully visible.
    Landmarks pose(kPoseLandmarkCount, {0, 0, 0, 1});
    // A left point has an odd index and its right partner the next one, on the other side of x =
    // 0. Since y grows downwards, the left wrist at -1.25 is above the shoulder at -0.45 and the
    // right one at 0.35 is below it.
    const auto place = [&pose](int left, float x, float leftY, float rightY) {
        pose[left] = {x, leftY, 0, 1};
        pose[left + 1] = {-x, rightY, 0, 1};
    };
    place(11, 0.25f, -0.45f, -0.45f);
    place(13, 0.35f, -0.85f, -0.05f);
    place(15, 0.35f, -1.25f, 0.35f);
    place(23, 0.12f, 0, 0);
    place(25, 0.12f, 0.6f, 0.6f);
    place(27, 0.12f, 1.2f, 1.2f);
    return pose;
}

/// An upright face whose lower lip is `ratio` times as far below the nose as its upper lip.
Landmarks Face(float ratio) {
    Landmarks face(kFaceLandmarkCount, {0.5f, 0.5f, 0, {}});
    face[10].y = 0.3f;
    face[152].y = 0.7f;
    face[234].x = 0.4f;
    face[454].x = 0.6f;
    // The nose stays at y 0.5, so for a ratio of 3.8 the upper lip lies at 0.52 and the lower one
    // at 0.5 + 0.076 = 0.576.
    face[0].y += 0.02f;
    face[17].y += 0.02f * ratio;
    return face;
}

/// A flat hand whose fingers point up.
Landmarks RaisedHand() {
    // The wrist comes first, then four joints for each finger from the knuckle to the tip: 1 + 5 *
    // 4 = 21 points. The y of a finger falls from 0.7 to 0.61, which is upwards in a picture.
    Landmarks hand{{0.5f, 0.8f, 0, {}}};
    for (int finger = 0; finger < 5; ++finger) {
        for (int joint = 0; joint < 4; ++joint) hand.push_back({0.46f + 0.02f * finger, 0.7f - 0.03f * joint, 0, {}});
    }
    return hand;
}

TEST(Landmarks, AreMirrored) {
    const TrackingPacket pose = MakePacket(TrackingPacket::Type::Pose, Waving());
    // The packet swaps the sides and turns y upwards: the person's left wrist at (0.35, -1.25) is
    // read as the right hand at (-0.35, 1.25).
    EXPECT_EQ(pose[BlazePose::RightHand].Position(), (Vec3{-0.35f, 1.25f, 0}));
    for (int i = 0; i < kPoseLandmarkCount; ++i) EXPECT_EQ(BlasePoseMirrored(BlasePoseMirrored(i)), i);

    const auto& mirror = BlaseFaceMirroredArray();
    for (int i = 0; i < kFaceLandmarkCount; ++i) EXPECT_EQ(mirror[mirror[i]], i);
    // The two cheeks trade places, while a point on the middle line is its own mirror image.
    EXPECT_EQ(std::tuple(mirror[454], mirror[17], mirror[61]), std::tuple(234, 17, 291));
    // The number of points must fit the type: a pose's points are refused as a face.
    EXPECT_THROW(MakePacket(TrackingPacket::Type::Face, Waving()), Error);
}

TEST(BodySolver, KeepsTheLastDirectionOfWhatIsOutOfSight) {
    const auto limb = [](Vec3 upper, Vec3 segment) {
        return BodyTargets::Limb{upper, upper + segment, upper + segment * 2};
    };
    BodySolver solver({{0, 1.1f, 0},
                       {limb({0.2f, 1.5f, 0}, kRight * 0.3f), limb({-0.2f, 1.5f, 0}, kLeft * 0.3f)},
                       {limb({0.1f, 1, 0}, kDown * 0.4f), limb({-0.1f, 1, 0}, kDown * 0.4f)}});
    Landmarks seen = Waving();
    // The person's right elbow drives arms[0] here, because the sides are mirrored. At 0.59 the
    // left hip already counts as out of sight, so the knee pushed to z = -1 bends neither segment
    // of legs[1].
    seen[14].visibility = 0;
    seen[23].visibility = 0.59f;
    seen[25].z = -1;
    solver.Track(MakePacket(TrackingPacket::Type::Pose, seen), kLeft);

    const BodyTargets& next = solver.Targets();
    // The root goes from 1.1 to 0.05 and carries the limbs down by 1.05. The shoulder of arms[0]
    // lands at 0.45 and its two segments still point right, so the tip is at x 0.2 + 2 * 0.3 =
    // 0.8. The hip of legs[1] lands at -0.05, and two segments of 0.4 straight down end at -0.85.
    EXPECT_THAT(next.root, IsNear(Vec3{0, 0.05f, 0}));
    EXPECT_THAT(next.arms[0].tip, IsNear(Vec3{0.8f, 0.45f, 0}));
    EXPECT_THAT(next.arms[1].tip - next.arms[1].lower, IsNear(kUp * 0.3f));
    EXPECT_THAT(next.legs[1].tip, IsNear(Vec3{-0.1f, -0.85f, 0}));
}

TEST(Blinker, ClosesAndOpensAndThenPauses) {
    Blinker blinker(0.1f);
    std::vector<float> weights;
    for (int frame = 0; frame < 155; ++frame) {
        // Step gives no value between blinks, so only the blink's own frames are kept. Thirds of a
        // closed eye become whole numbers, and the 15.5 seconds must hold exactly one blink.
        if (const auto closed = blinker.Step(0.1f)) weights.push_back(Round(*closed * 3));
    }
    EXPECT_THAT(weights, testing::ElementsAre(0, 1, 2, 3, 2, 1, 0));
}

class Capture : public EngineTest {
protected:
    Capture() {
        const Ref<SceneObject> view = SceneObject::Create("view");
        view->tag = Camera::kMainTag;
        view->AddComponent<Camera>()->GetTransform().SetPosition({0, 0.6f, -3});
        // A live camera, whose user sees the avatar as a reflection.
        CaptureDevices::Get().cameras = std::make_shared<StillCameras>(std::vector{Image(64, 48)});
        object->AddComponent<WebCamSource>();
        object->AddComponent<StaticImageSource>()->picture = Image(64, 48);
        bootstrap->kuvoSolution = solution;
    }

    // Call this before the run starts. An empty frame holds no points, which leaves the avatar to
    // what a test passes to the streams itself.
    static void Record(TrackedLandmarks frame) {
        CaptureDevices::Get().tracker = std::make_shared<ReplayLandmarkTracker>(std::vector{std::move(frame)});
    }

    Vec3 Where(HumanBone bone) const { return solution->target->GetComponent<Animator>()->GetBone(bone)->Position(); }

    // Members are built in this order before the constructor's body runs, and the two below are
    // added to this object, so it must stay first.
    Ref<SceneObject> object = SceneObject::Create("capture");
    Ref<KuvoBootStrap> bootstrap = object->AddComponent<KuvoBootStrap>();
    Ref<HandCapSolution> solution = object->AddComponent<HandCapSolution>();
};

TEST_F(Capture, TheAvatarMirrorsTheUserAndKeepsThePose) {
    Record({});
    bootstrap->Init();
    // Measured before any pose arrives, to show later that the solver turns the bones and does not
    // stretch them.
    const float forearm = Distance(Where(RightLowerArm), Where(RightHand));
    solution->graphDataHolder->streams->AcceptWorldPose(Waving());
    solution->graphDataHolder->streams->AcceptFace(Face(3.8f));
    RunFrames(60);

    EXPECT_NEAR(Distance(Where(RightHand), Where(RightLowerArm)), forearm, 0.001f);
    EXPECT_LT(Angle(Where(RightHand) - Where(RightLowerArm), kUp), 15);
    EXPECT_GT(Where(RightHand).y, Where(Head).y);
    EXPECT_LT(Where(LeftHand).y, Where(LeftLowerArm).y - 0.15f);
    EXPECT_LT(Angle(Where(Head) - Where(Hips), kUp), 8);
    EXPECT_NEAR(FaceProxyWrapper(*solution->target).ReadData()["A"], 1.5f, 0.001f);

    const Vec3 hand = Where(RightHand);
    // Stopping the view must leave the last pose in place, not return the avatar to its rest pose.
    solution->poseView->OnStop();
    RunFrames(5);
    EXPECT_THAT(Where(RightHand), IsNear(hand, 0.002f));
}

TEST_F(Capture, TheHeadTurnsAsTheFaceWhereverTheViewsCameraIs) {
    // The person's left cheek, on the picture's right, lies `depth` further from the camera than the right one.
    const auto turned = [](float depth) {
        Landmarks face = Face(1);
        face[454].z = depth / 2;
        face[234].z = -depth / 2;
        return face;
    };
    Record({});
    bootstrap->_defaultImageSource = ImageSourceType::Image;
    bootstrap->Init();
    for (const float depth : {0.0f, 0.2f}) {
        // The list starts afresh for each depth, so a nose is compared only with the one seen from
        // the first camera position at that same depth.
        std::vector<Vec3> noses;
        for (const Vec3 camera : {Vec3{0, 0.6f, -3}, Vec3{0, 4, 3}, Vec3{3, 1, 0}}) {
            SCOPED_TRACE(fmt::format("the camera at {}, the cheeks {} apart in depth", camera, depth));
            Camera::Main()->GetTransform().SetPosition(camera);
            solution->graphDataHolder->streams->AcceptWorldPose(Waving());
            solution->graphDataHolder->streams->AcceptFace(turned(depth));
            RunFrames(60);
            noses.push_back(solution->target->GetComponent<Animator>()->GetBone(Head)->Rotation() * kForward);
            EXPECT_LT(Angle(noses.back(), noses.front()), 2) << "the view's camera plays no part";
        }
        // The avatar faces the tracker's camera, along -z, and the person who turns to the left brings the nose to
        // the picture's right.
        EXPECT_LT(std::abs(noses.front().y), 0.1f) << "upright";
        if (depth == 0) {
            EXPECT_LT(Angle(noses.front(), kBack), 5);
        } else {
            // The direction has length 1, so an x above 0.25 means a turn of more than about 14
            // degrees to the side.
            EXPECT_GT(noses.front().x, 0.25f) << noses.front();
        }
    }
}

TEST_F(Capture, APhotoIsTakenAsItIsAndThePersonsLeftArmIsTheAvatarsLeftArm) {
    Record({});
    bootstrap->_defaultImageSource = ImageSourceType::Image;
    bootstrap->Init();
    solution->graphDataHolder->streams->AcceptWorldPose(Waving());
    solution->graphDataHolder->streams->AcceptHand(RaisedHand(), /*isLeft=*/true);
    RunFrames(60);
    EXPECT_GT(Where(LeftHand).y, Where(Head).y);
    EXPECT_LT(Where(RightHand).y, Where(RightLowerArm).y - 0.15f);
    EXPECT_LT(Angle(Where(LeftMiddleDistal) - Where(LeftMiddleProximal), kUp), 15) << "the left hand is the left";
}

TEST_F(Capture, TheTrackersHandsReachTheAvatarUntilCaptureCloses) {
    Record({{}, {}, RaisedHand(), {}});
    bootstrap->Init();
    const auto tilt = [this](HumanBone from, HumanBone to) { return Angle(Where(to) - Where(from), kUp); };
    // The tracker answers in its own time, so this waits for the pose and not for a fixed number
    // of frames.
    RunUntil(
        [&] { return tilt(RightMiddleProximal, RightMiddleDistal) < 2 && tilt(RightHand, RightMiddleProximal) < 15; });
    EXPECT_GT(tilt(LeftMiddleProximal, LeftMiddleDistal), 80);

    const Ref<SceneObject> avatar = solution->target;
    bootstrap->Close();
    RunFrames(2);
    // The reference reads as empty once its object is destroyed; holding it does not keep the
    // avatar alive.
    EXPECT_FALSE(avatar);
}

TEST_F(Capture, ChangingCamerasCyclesAndKeepsTheUsersOwnAvatar) {
    Record({});
    CaptureDevices::Get().cameras = std::make_shared<StillCameras>(std::vector{Image(4, 4), Image(8, 8)});
    const Ref<SceneObject> own = Resources::Instantiate(kCaptureAvatarPath);
    own->name = "my_vroid";
    solution->targetAnim = own->GetComponent<Animator>();
    // The widths tell the two cameras apart. The third change wraps round to the first camera, and
    // however often capture restarts, the user's avatar carries a single PoseView.
    for (const int width : {4, 8, 4}) {
        bootstrap->ChangeCamera();
        RunFrames(5);
        EXPECT_EQ(CaptureDevices::Get().cameras->Read().width, width);
        EXPECT_EQ(own->GetComponents<PoseView>().size(), 1u);
    }
    EXPECT_FALSE(solution->moCapSke);
}

TEST_F(Capture, MissingOrDamagedNetworksStopTheRunWithAnErrorThatSaysHowToMakeThem) {
    // Without a tracker set here, the run has to build its own from the model folder.
    CaptureDevices::Get().tracker = nullptr;
    const std::filesystem::path folder = DataFolder() / "models";
    bootstrap->modelFolder = folder;
    bootstrap->RestartSolution();
    EXPECT_THAT(TakeErrors(),
                ElementsAre(AllOf(HasSubstr("pose_detector.onnx"), HasSubstr("missing"), HasSubstr("scripts/build"))));
    EXPECT_FALSE(solution->target);

    const tracking::ModelFiles files = tracking::ModelFiles::For(folder, solution->options);
    std::filesystem::create_directories(folder);
    for (const auto* file :
         {&files.poseDetector, &files.poseLandmarks, &files.palmDetector, &files.handLandmarks, &files.faceLandmarks})
        WriteFile(*file, "not a network");
    // Now that the files exist, the same first network fails for its content, and again only one
    // error is reported.
    bootstrap->RestartSolution();
    EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("pose_detector.onnx"), HasSubstr("cannot be read"),
                                                HasSubstr("scripts/build"))));
    EXPECT_FALSE(solution->target);
}

}  // namespace
}  // namespace Kuvo3
