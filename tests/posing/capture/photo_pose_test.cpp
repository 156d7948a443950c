#include <cstdlib>

#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "platform/device/capture_devices.h"
#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/graphics/gpu.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "platform/tracking/model_landmark_tracker.h"
#include "posing/capture/mo_cap_com.h"
#include "render/layers/layer_com.h"
#include "support/pose_measure.h"
#include "support/posing_test.h"
#include "support/stand_in_networks.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;
using namespace PoseMeasure;

/// A direction for each bone that is posed, in the figure's own terms: x to its right, y up, z to its front.
struct Pose {
    const char* name;
    float turn;  ///< Degrees about the vertical, of the whole figure, seen from the camera.
    std::vector<std::pair<HumanBone, Vec3>> directions;
};

/// How the head is turned on the chest.
Quat HeadOnChest(const Animator& figure) {
    return Inverse(figure.GetBone(Chest)->Rotation()) * figure.GetBone(Head)->Rotation();
}

/// What a flawless tracker would report for the figure: its joints in metres from the middle of its hips, as the
/// camera sees them.
TrackedLandmarks Seen(const Animator& figure, const Camera& camera) {
    const Transform& view = camera.GetTransform();
    const Vec3 hips = (Joint(figure, LeftUpperLeg) + Joint(figure, RightUpperLeg)) / 2;
    const auto seen = [&](Vec3 world) {
        const Vec3 local = view.InverseTransformDirection(world - hips);
        return Landmark{local.x, -local.y, local.z, 1.0f};
    };
    const Vec3 right = Normalize(Joint(figure, RightUpperArm) - Joint(figure, LeftUpperArm));
    const Vec3 front = Normalize(Cross(right, Vec3{0, 1, 0}));
    const Vec3 head = Joint(figure, Head) + Vec3{0, 0.08f, 0};
    TrackedLandmarks found;
    found.pose.resize(kPoseLandmarkCount);
    for (int eye = 0; eye < 3; ++eye) {
        found.pose[1 + eye] = seen(head + front * 0.08f - right * (0.02f + 0.015f * eye));
        found.pose[4 + eye] = seen(head + front * 0.08f + right * (0.02f + 0.015f * eye));
    }
    found.pose[0] = seen(head + front * 0.1f - Vec3{0, 0.03f, 0});
    found.pose[7] = seen(head - right * 0.08f);
    found.pose[8] = seen(head + right * 0.08f);
    found.pose[9] = seen(head + front * 0.09f - Vec3{0, 0.07f, 0} - right * 0.02f);
    found.pose[10] = seen(head + front * 0.09f - Vec3{0, 0.07f, 0} + right * 0.02f);
    // The person's left comes first in each pair.
    const HumanBone joints[][2] = {{LeftUpperArm, RightUpperArm}, {LeftLowerArm, RightLowerArm}, {LeftHand, RightHand},
                                   {LeftUpperLeg, RightUpperLeg}, {LeftLowerLeg, RightLowerLeg}, {LeftFoot, RightFoot}};
    const int places[] = {11, 13, 15, 23, 25, 27};
    for (int i = 0; i < 6; ++i) {
        for (const int side : {0, 1}) found.pose[places[i] + side] = seen(Joint(figure, joints[i][side]));
    }
    for (const int side : {0, 1}) {
        const Vec3 hand = Joint(figure, side == 0 ? LeftHand : RightHand);
        for (const int point : {17, 19, 21}) found.pose[point + side] = seen(hand);
        const Vec3 foot = Joint(figure, side == 0 ? LeftFoot : RightFoot);
        found.pose[29 + side] = seen(foot - front * 0.05f);
        found.pose[31 + side] = seen(foot + front * 0.15f);
    }
    return found;
}

/// Answers every picture with the same landmarks.
class FlawlessTracker final : public LandmarkTracker {
public:
    explicit FlawlessTracker(TrackedLandmarks found) : replay_({found}) {}

    void Start(const Options& options, Report report) override { replay_.Start(options, std::move(report)); }
    void Stop() override { replay_.Stop(); }
    bool Submit(Image picture) override { return replay_.Submit(std::move(picture)); }
    bool IsBusy() const override { return replay_.IsBusy(); }
    bool WaitUntilIdle(std::chrono::milliseconds timeout) override { return replay_.WaitUntilIdle(timeout); }

private:
    ReplayLandmarkTracker replay_;
};

/// Answers as that one does, but only after a while, as the networks do, and counts the pictures and the answers.
class SlowTracker final : public LandmarkTracker {
public:
    explicit SlowTracker(TrackedLandmarks found) : replay_({found}) {}

    void Start(const Options& options, Report report) override {
        replay_.Start(options, [this, report = std::move(report)](const TrackedLandmarks& found) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            report(found);
            ++answered;
        });
    }
    void Stop() override { replay_.Stop(); }
    bool Submit(Image picture) override {
        if (!replay_.Submit(std::move(picture))) return false;
        ++submitted;
        return true;
    }
    bool IsBusy() const override { return replay_.IsBusy(); }
    bool WaitUntilIdle(std::chrono::milliseconds timeout) override { return replay_.WaitUntilIdle(timeout); }

    std::atomic<int> submitted = 0, answered = 0;

private:
    ReplayLandmarkTracker replay_;
};

const Pose kPoses[] = {
    {"arms out",
     0,
     {{LeftUpperArm, {-1, 0, 0}}, {RightUpperArm, {1, 0, 0}}, {LeftLowerArm, {-1, 0, 0}}, {RightLowerArm, {1, 0, 0}}}},
    {"one arm up and a knee bent",
     0,
     {{LeftUpperArm, {-0.2f, 1, 0}},
      {LeftLowerArm, {-0.1f, 1, 0}},
      {RightUpperArm, {0.3f, -1, 0}},
      {RightLowerArm, {0.3f, -1, 0.6f}},
      {RightUpperLeg, {0.1f, -0.5f, 1}},
      {RightLowerLeg, {0, -1, 0}}}},
    {"side-on stance",
     90,
     {{LeftUpperArm, {0, -0.3f, 1}},
      {LeftLowerArm, {0, 0.5f, 1}},
      {RightUpperArm, {0, -1, -0.3f}},
      {LeftUpperLeg, {0, -1, 0.4f}},
      {RightUpperLeg, {0, -1, -0.4f}},
      {RightLowerLeg, {0, -1, -0.7f}}}},
};

class PhotoPose : public PosingTest {
protected:
    explicit PhotoPose(Drawing drawing = Drawing::On) : PosingTest(drawing), draws_(drawing == Drawing::On) {}

    /// Turns the figure, and points each bone as the pose says, from the body outwards.
    static void Apply(ArchiveActor& actor, const Pose& pose) {
        actor.GetTransform().SetRotation(Quat::AngleAxis(pose.turn, {0, 1, 0}) * actor.GetTransform().Rotation());
        Animator& figure = *actor.GetComponentInChildren<Animator>();
        const Vec3 right = Normalize(Joint(figure, RightUpperArm) - Joint(figure, LeftUpperArm));
        const Vec3 up{0, 1, 0};
        const Vec3 front = Normalize(Cross(right, up));
        for (const auto& [bone, direction] : pose.directions) {
            Transform& moved = *figure.GetBone(bone);
            const Vec3 now = Joint(figure, ChildOf(bone)) - moved.Position();
            const Vec3 wanted = right * direction.x + up * direction.y + front * direction.z;
            moved.SetRotation(Quat::FromTo(now, wanted) * moved.Rotation());
        }
    }

    /// A mannequin posed directly by its bones.
    Ref<ArchiveActor> AddPosable() {
        const Ref<ArchiveActor> actor = AddFigure();
        if (const Ref<IKComponent> ik = actor->GetComponentInChildren<IKComponent>(Inactive::Include)) ik->OnFKUpdate();
        return actor;
    }

    Image Render() {
        RunFrames(3);
        Image picture = Gpu::ScreenTarget()->Read();
        for (Color32& pixel : picture.pixels) pixel.a = 255;
        return picture;
    }

    static const Camera& View() { return *World::Com<LayerCom>()->mainCamera(); }

    /// Puts the view's camera level with the figure's chest, before it and far enough back for outstretched arms, as a
    /// photo of a standing person is taken.
    static void LevelCamera(const Animator& figure) {
        const Vec3 right = Normalize(Joint(figure, RightUpperArm) - Joint(figure, LeftUpperArm));
        const Vec3 front = Normalize(Cross(right, Vec3{0, 1, 0}));
        const Vec3 chest = (Joint(figure, Hips) + Joint(figure, Neck)) / 2;
        Transform& camera = World::Com<LayerCom>()->mainCamera()->GetTransform();
        camera.SetPosition(chest + front * 6.5f);
        camera.SetRotation(Dot(kForward, front) > 0.9999f ? Quat::AngleAxis(180, kUp) : Quat::FromTo(kForward, -front));
    }

    /// Poses a second mannequin from the photo through capture, as the capture view does, and gives it.
    Ref<ArchiveActor> PoseFromPhoto(const std::filesystem::path& photo, int tracked) {
        const Ref<ArchiveActor> posed = AddPosable();
        // The desktop's camera asks for a file when capture first starts on it; either question gets the photo.
        Device::Get().filePicker = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{photo, photo});
        const Ref<SceneObject> pictures = SceneObject::Create("pictures");
        const Ref<RawImage> preview =
            SceneObject::Create("preview", pictures->GetTransform())->AddComponent<RawImage>();
        EventManager::Post(MoCapEvent::OPEN_MOCAP, preview, Ref<RawImage>());
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
        RunFrames(3);  // The picker answers in a later frame, and capture starts again on the photo.
        EXPECT_EQ(World::Com<MoCapCom>()->way, MocapWay::Photo);
        const int start = World::Com<MoCapCom>()->ShownPictures();
        RunUntil([&] { return World::Com<MoCapCom>()->ShownPictures() >= start + tracked; }, "the tracked photo");
        // The solver eases the figure a fifth of the way towards the answer each frame.
        RunFrames(30);
        return posed;
    }

    /// `degrees` bounds the angles at the joints, and `pointing` the directions of the upper arms and thighs.
    void PoseEach(bool isFlawless, float degrees, float pointing);

    const bool draws_;

    void Compare(const Pose& pose, const Animator& posed, const JointAngles& expected, const Vec3& facing,
                 float degrees, float pointing) {
        SCOPED_TRACE(pose.name);
        const JointAngles found = Measure(posed);

        for (size_t i = 0; i < found.degrees.size(); ++i) {
            EXPECT_NEAR(found.degrees[i], expected.degrees[i], degrees) << JointAngles::kNames[i];
        }
        for (size_t i = 0; i < found.directions.size(); ++i) {
            EXPECT_LT(Angle(found.directions[i], expected.directions[i]), pointing) << JointAngles::kLimbs[i];
        }
        EXPECT_LT(Angle(Facing(posed, View()), facing), 20) << "faces the way the figure in the picture faces";
    }
};

/// Renders the mannequin in each pose, and poses a second one from each picture. With a flawless tracker this checks
/// the way from landmarks to a figure; with the engine's own, the whole of it.
void PhotoPose::PoseEach(bool isFlawless, float degrees, float pointing) {
    for (const Pose& pose : kPoses) {
        const Ref<ArchiveActor> model = AddPosable();
        LevelCamera(*model->GetComponentInChildren<Animator>());
        Apply(*model, pose);
        RunFrames(3);
        const Animator& figure = *model->GetComponentInChildren<Animator>();
        const JointAngles expected = Measure(figure);
        const Vec3 facing = Facing(figure, View());
        const Quat head = HeadOnChest(figure);
        if (isFlawless) CaptureDevices::Get().tracker = std::make_shared<FlawlessTracker>(Seen(figure, View()));
        const std::filesystem::path photo = DataFolder() / fmt::format("{}.png", pose.name);
        SavePng(photo, draws_ ? Render() : Image(64, 48, {90, 90, 90, 255}));

        const Ref<ArchiveActor> posed = PoseFromPhoto(photo, isFlawless ? 30 : 10);
        Compare(pose, *posed->GetComponentInChildren<Animator>(), expected, facing, degrees, pointing);
        // The flawless tracker finds no face, and the head has nothing to follow but the neck.
        if (isFlawless) {
            EXPECT_LT(Angle(HeadOnChest(*posed->GetComponentInChildren<Animator>()), head), 15)
                << pose.name << ": the head turns with the body";
        }
        if (const char* folder = std::getenv("KUVO3_SCREENSHOTS"); folder && draws_) {
            const std::string name = fmt::format("{} {}", isFlawless ? "flawless" : "tracked", pose.name);
            std::filesystem::copy_file(photo, std::filesystem::path(folder) / (name + " photo.png"),
                                       std::filesystem::copy_options::overwrite_existing);
            model->GetObject().SetActive(false);
            SavePng(std::filesystem::path(folder) / (name + ".png"), Render());
        }
        EventManager::Post(MoCapEvent::CLOSE_MOCAP);
        for (const Ref<ArchiveActor>& actor : {model, posed}) actor->GetObject().DestroyNow();
        RunFrames(2);
    }
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

/// The flawless tracker ignores the pictures, so nothing needs drawing.
class FlawlessPhotoPose : public PhotoPose {
protected:
    FlawlessPhotoPose() : PhotoPose(Drawing::Off) {}
};

TEST_F(FlawlessPhotoPose, LandmarksOfAFigurePoseAnotherAlike) { PoseEach(/*isFlawless=*/true, 6, 6); }

TEST_F(FlawlessPhotoPose, OnAClockThatIsSteppedEachFrameTakesTheAnswerForItsPictureAndPosesAlike) {
    Clock::SetStepped(true);
    const Ref<ArchiveActor> model = AddPosable();
    LevelCamera(*model->GetComponentInChildren<Animator>());
    Apply(*model, kPoses[1]);
    RunFrames(3);
    const JointAngles expected = Measure(*model->GetComponentInChildren<Animator>());
    const auto tracker = std::make_shared<SlowTracker>(Seen(*model->GetComponentInChildren<Animator>(), View()));
    CaptureDevices::Get().tracker = tracker;
    const std::filesystem::path photo = DataFolder() / "photo.png";
    SavePng(photo, Image(64, 48, {90, 90, 90, 255}));

    const Ref<ArchiveActor> posed = PoseFromPhoto(photo, 1);
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        ASSERT_EQ(tracker->answered, tracker->submitted) << "frame " << frame;
    }
    EXPECT_GE(tracker->submitted, 30) << "each frame hands over a picture";
    // However slowly the tracker answers, the figure is posed within the frames that a quick one needs.
    Compare(kPoses[1], *posed->GetComponentInChildren<Animator>(), expected,
            Facing(*model->GetComponentInChildren<Animator>(), View()), 6, 6);
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(FlawlessPhotoPose, AReadingThatASureFaceTurnsRoundPosesTheFigureFacingTheWayTheFaceLooks) {
    // The tracker's own pipeline, on networks that read a person standing with their arms down, from behind or from
    // the front, with a face that looks out of the picture or into it.
    struct Case {
        const char* what;
        bool bodyFacesCamera, faceLooksAtCamera;
        float face;
        bool facesCamera;
    };
    for (const Case& c : {Case{"read from behind, a sure face looks out", false, true, 0.999f, true},
                          Case{"read from the front, a sure face looks in", true, false, 0.999f, false},
                          Case{"read from behind, no face found", false, true, 0.3f, false},
                          Case{"read from the front, no face found", true, true, 0.3f, true}}) {
        SCOPED_TRACE(c.what);
        auto [pipeline, standIns] =
            tracking::StandInPipeline(0.9f, {0.9f}, c.bodyFacesCamera, c.face, c.faceLooksAtCamera);
        const TrackedLandmarks found = pipeline->Track(Image(400, 400, {90, 90, 90, 255}), 0);
        ASSERT_EQ(found.pose.size(), static_cast<size_t>(kPoseLandmarkCount));
        const Ref<ArchiveActor> model = AddPosable();
        LevelCamera(*model->GetComponentInChildren<Animator>());
        model->GetObject().DestroyNow();
        CaptureDevices::Get().tracker = std::make_shared<FlawlessTracker>(found);
        const std::filesystem::path photo = DataFolder() / "photo.png";
        SavePng(photo, Image(64, 48, {90, 90, 90, 255}));

        const Ref<ArchiveActor> posed = PoseFromPhoto(photo, 10);
        const Vec3 facing = Facing(*posed->GetComponentInChildren<Animator>(), View());
        // The view's camera looks along its own +z.
        EXPECT_LT(Angle(facing, {0, 0, c.facesCamera ? -1.f : 1.f}), 45)
            << facing.x << " " << facing.y << " " << facing.z;
        EventManager::Post(MoCapEvent::CLOSE_MOCAP);
        posed->GetObject().DestroyNow();
        RunFrames(2);
    }
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(PhotoPose, TheTrackerPosesAFigureAsTheRenderedMannequinStands) {
    if (!std::filesystem::exists(tracking::ModelLandmarkTracker::InstalledModels() / "pose_detector.onnx")) {
        GTEST_SKIP() << "The tracking networks are not built";
    }
    CaptureDevices::Get().tracker = nullptr;
    // The comparison is of angles between bones and of directions from the trunk, which a twist about a bone leaves
    // alone. What keeps it above 15 is the networks' reading of one picture, which capture cannot tell from the truth:
    // - Straight arms and legs across the picture come back bent by 14 to 19 degrees: the networks lean the forearms
    //   towards the camera and the shins away, and place the joints so that those segments look 3 to 17 % shorter than
    //   the networks' own lengths for them, which leaves room for just such a lean.
    // - A thigh raised straight at the camera looks about half its length, but the networks' knee sits where it looks
    //   four fifths of it, and their depth is half the truth: that hip is lowered by some 23 degrees, and the thigh
    //   points some 30 degrees off.
    // - An arm hidden behind the body in a side view is guessed, and bent by some 22 degrees at the elbow.
    // - A shoulder point 15 pixels off turns a raised upper arm by some 17 degrees. Seen from the side, an arm held
    //   forwards across the picture looks a quarter shorter than it is, and the networks lean it towards the camera:
    //   it keeps its angle with the trunk but points some 53 to 57 degrees off, out to the side, by how the figure's
    //   lines happen to fall across it.
    PoseEach(/*isFlawless=*/false, 25, 58);
}

/// The engine's tracker on rendered pictures, with a record of what it reports.
class TrackedPhotoPose : public PhotoPose {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(tracking::ModelLandmarkTracker::InstalledModels() / "pose_detector.onnx")) {
            GTEST_SKIP() << "The tracking networks are not built";
        }
        CaptureDevices::Get().tracker = tracker;
    }

    /// A picture of the base body, which has a face, in a pose of its own turned by `pose.turn`.
    std::filesystem::path RenderedFigure(const Pose& pose, JointAngles& expected, Vec3& facing) {
        const Ref<ArchiveActor> model = AddFigure("ch_vriod_002");
        if (const Ref<IKComponent> ik = model->GetComponentInChildren<IKComponent>(Inactive::Include)) ik->OnFKUpdate();
        LevelCamera(*model->GetComponentInChildren<Animator>());
        Apply(*model, pose);
        RunFrames(3);
        expected = Measure(*model->GetComponentInChildren<Animator>());
        facing = Facing(*model->GetComponentInChildren<Animator>(), View());
        const std::filesystem::path photo = DataFolder() / fmt::format("{}.png", pose.name);
        SavePng(photo, Render());
        model->GetObject().DestroyNow();
        RunFrames(1);
        return photo;
    }

    const std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>(
        std::make_shared<tracking::ModelLandmarkTracker>(tracking::ModelLandmarkTracker::InstalledModels()));
};

TEST_F(TrackedPhotoPose, AFigureSeenFromBehindIsPosedFacingAway) {
    JointAngles expected;
    Vec3 facing;
    const Pose fromBehind{"arms out, from behind", 180, kPoses[0].directions};
    const std::filesystem::path photo = RenderedFigure(fromBehind, expected, facing);
    ASSERT_GT(facing.z, 0.9f) << "the rendered figure faces away from the camera";

    const Ref<ArchiveActor> posed = PoseFromPhoto(photo, 10);
    const Animator& figure = *posed->GetComponentInChildren<Animator>();
    EXPECT_LT(Angle(Facing(figure, View()), facing), 30) << "faces away, as the figure in the picture does";
    EXPECT_LT(Angle(Measure(figure).directions[0], expected.directions[0]), 30) << "the left arm poses the left arm";
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(TrackedPhotoPose, AFigureSeenFromBehindThatLooksBackOverItsShoulderIsStillPosedFacingAway) {
    // The face network finds a face on the turned head, though it sees the cheek and the ear rather than the eyes.
    const Ref<ArchiveActor> model = AddFigure("ch_vriod_002");
    if (const Ref<IKComponent> ik = model->GetComponentInChildren<IKComponent>(Inactive::Include)) ik->OnFKUpdate();
    Animator& figure = *model->GetComponentInChildren<Animator>();
    LevelCamera(figure);
    Apply(*model, {"arms out, from behind", 210, kPoses[0].directions});
    for (const auto& [bone, degrees] : {std::pair{Chest, -30.f}, {Neck, -55.f}, {Head, -55.f}}) {
        Transform& turned = *figure.GetBone(bone);
        turned.SetRotation(Quat::AngleAxis(degrees, kUp) * turned.Rotation());
    }
    RunFrames(3);
    const Vec3 facing = Facing(figure, View());
    ASSERT_GT(facing.z, 0.9f) << "the rendered body faces away from the camera";
    const std::filesystem::path photo = DataFolder() / "over the shoulder.png";
    SavePng(photo, Render());
    model->GetObject().DestroyNow();
    RunFrames(1);

    const Ref<ArchiveActor> posed = PoseFromPhoto(photo, 10);
    ASSERT_FALSE(tracker->Reports().empty());
    EXPECT_EQ(tracker->Reports().back().face.size(), static_cast<size_t>(kFaceLandmarkCount)) << "a face is found";
    EXPECT_LT(Angle(Facing(*posed->GetComponentInChildren<Animator>(), View()), facing), 30)
        << "faces away, as the body in the picture does";
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(TrackedPhotoPose, AStillPhotoGetsOneAnswerHoweverOftenItIsShown) {
    JointAngles expected;
    Vec3 facing;
    const std::filesystem::path photo = RenderedFigure(kPoses[1], expected, facing);
    PoseFromPhoto(photo, 8);
    const std::vector<TrackedLandmarks> reports = tracker->Reports();
    EXPECT_TRUE(tracker->options.staticImageMode);
    ASSERT_GE(reports.size(), 8u);
    ASSERT_EQ(reports[0].poseInPicture.size(), static_cast<size_t>(kPoseLandmarkCount)) << "the figure is found";
    // Each later showing is the same picture, not a new one tracked from where the last answer put the person.
    for (size_t i = 1; i < reports.size(); ++i) {
        for (int point = 0; point < kPoseLandmarkCount; ++point) {
            ASSERT_EQ(reports[i].poseInPicture[point].x, reports[0].poseInPicture[point].x) << i << " " << point;
            ASSERT_EQ(reports[i].pose[point].z, reports[0].pose[point].z) << i << " " << point;
        }
    }
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
