/*
 * Drives the capture service as the program does, by posting MoCapEvent messages, and reads the
 * outcome from the figure's bones, the preview's texture, the tips and the logged errors. Pictures
 * come from replaceable cameras, a file picker or the inbox; a tracker turns them into landmarks,
 * and the service poses the selected figure with them. The masks, the source and the lens outlast
 * a run, so tests set them before opening or change them while it runs. The later fixtures build
 * on the first: one collects the tips shown to the user, the other compares whole states of the
 * scene through undo and redo.
 */
#include "posing/capture/mo_cap_com.h"

#include <random>
#include <set>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "platform/device/capture_devices.h"
#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/media/mp4_encoder.h"
#include "platform/tracking/model_landmark_tracker.h"
#include "posing/capture/image_source.h"
#include "posing/capture/solutions.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "support/pose_measure.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

/// Tracked pictures after which the figure has long followed the recording.
constexpr int kSettled = 40;

/// The service on a figure of another skeleton than the solver's, fed by the shipped recording.
class MoCapService : public PosingTest {
protected:
    MoCapService() {
        actor = AddFigure();
        figure = actor->GetComponentInChildren<Animator>();
        // This is the figure before capture has touched it, which Moved compares with and the mask
        // test restores.
        rest = Turns();
    }

    // Local rotations are used so that a bone carried along by its parent does not count as
    // turned. A bone that the figure lacks keeps its default value, and for that reason Moved and
    // ExpectSeen ask for the bone again before they compare.
    PerBone<Quat> Turns() const {
        PerBone<Quat> turns;
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> found = figure->GetBone(bone)) turns[bone] = found->LocalRotation();
        }
        return turns;
    }

    /// The bones that turned by more than a few degrees since the figure was added.
    std::set<HumanBone> Moved() const {
        std::set<HumanBone> moved;
        const PerBone<Quat> now = Turns();
        for (const HumanBone bone : kHumanBones) {
            if (figure->GetBone(bone) && Angle(now[bone], rest[bone]) > 3) moved.insert(bone);
        }
        return moved;
    }

    // Each call makes a new pair of images and points the members at them, so a test that opens
    // capture twice reads the images of the latest run.
    void Open() {
        const Ref<SceneObject> pictures = SceneObject::Create("pictures");
        preview = SceneObject::Create("preview", pictures->GetTransform())->AddComponent<RawImage>();
        viewer = SceneObject::Create("viewer", pictures->GetTransform())->AddComponent<RawImage>();
        EventManager::Post(MoCapEvent::OPEN_MOCAP, preview, viewer);
    }

    static Ref<MoCapCom> Service() { return World::Com<MoCapCom>(); }

    Ref<ArchiveActor> actor;
    Ref<Animator> figure;
    PerBone<Quat> rest;
    Ref<RawImage> preview, viewer;
};

TEST_F(MoCapService, TheRecordingThatShipsReplaysWholeFrames) {
    const auto recording = ReplayLandmarkTracker::ReadRecording(StreamingAssetsFolder() / "Mocap" / "landmarks.json");
    // CaptureHistory takes the picture at index 2 from this recording, and the other tests pose
    // body, hands and face with it, so the frames must be there and complete.
    ASSERT_GE(recording.size(), 4u);
    EXPECT_NO_THROW(ReplayLandmarkTracker{recording});
    for (const TrackedLandmarks& frame : recording) {
        EXPECT_EQ(frame.pose.size(), size_t(kPoseLandmarkCount));
        EXPECT_EQ(frame.face.size(), size_t(kFaceLandmarkCount));
        EXPECT_EQ(frame.leftHand.size(), size_t(kHandLandmarkCount));
    }
}

TEST_F(MoCapService, EachKindAndMaskMovesOnlyItsBones) {
    const struct {
        const char* what;
        // Each case lists bones that must turn and bones that must not; a bone in neither list may
        // do either. The function in masks runs after everything has been switched on, so it only
        // has to switch parts off.
        MocapType type;
        std::function<void()> masks;
        std::set<HumanBone> moves, keeps;
    } cases[] = {
        {"body", MocapType::BODY, [] {}, {LeftUpperArm, RightUpperArm, LeftLowerArm}, {LeftIndexProximal}},
        {"body without the left arm",
         MocapType::BODY,
         [] { EventManager::Post(MoCapEvent::CHANGE_MOCAP_BODY, MocapBodyType::LeftArm, false); },
         {RightUpperArm},
         {LeftUpperArm, LeftLowerArm, LeftHand}},
        {"no body part",
         MocapType::BODY,
         [] { EventManager::Post(MoCapEvent::CHANGE_MOCAP_BODY, MocapBodyType::All, false); },
         {},
         {LeftUpperArm, RightUpperArm, Spine, Head}},
        {"hands", MocapType::HAND, [] {}, {LeftIndexProximal, RightIndexProximal}, {LeftUpperArm, Head}},
        {"the right hand only",
         MocapType::HAND,
         [] { EventManager::Post(MoCapEvent::CHANGE_MOCAP_HAND, MocapHandType::LeftHand, false); },
         {RightIndexProximal},
         {LeftIndexProximal, LeftMiddleProximal}},
        {"face", MocapType::FACE, [] {}, {}, {LeftUpperArm, LeftIndexProximal}},
        {"face, fixed in place",
         MocapType::FACE,
         [] { EventManager::Post(MoCapEvent::CHANGE_MOCAP_FACE, true); },
         {},
         {Head, Neck, LeftUpperArm}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // One figure serves all the cases. Without this, a bone turned by the case before would
        // still count as moved.
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> found = figure->GetBone(bone)) found->SetLocalRotation(rest[bone]);
        }
        // The masks outlast a run as well: the left arm switched off in the second case would
        // otherwise be missing from the cases after it.
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_BODY, MocapBodyType::All, true);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_HAND, MocapHandType::All, true);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_FACE, false);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_TYPE, test.type);
        test.masks();
        Open();
        // Both conditions are needed. Waiting for the bones alone would end at once for a case
        // that moves nothing, before a wrongly moved bone had time to show; the count of pictures
        // gives each case the same time to go wrong.
        RunUntil([&] {
            const std::set<HumanBone> moved = Moved();
            return Service()->ShownPictures() >= kSettled &&
                   std::ranges::all_of(test.moves, [&](HumanBone bone) { return moved.contains(bone); });
        });
        const std::set<HumanBone> moved = Moved();
        for (const HumanBone bone : test.moves) EXPECT_TRUE(moved.contains(bone)) << BoneName(bone) << " moves";
        for (const HumanBone bone : test.keeps) EXPECT_FALSE(moved.contains(bone)) << BoneName(bone) << " keeps";
        EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    }
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(MoCapService, TheLensAndTheSourceChooseThePictures) {
    // The width tells which camera is open: 16 is lens 0 and 32 is lens 1.
    CaptureDevices::Get().cameras =
        std::make_shared<StillCameras>(std::vector{Image(16, 12, {10, 10, 10, 255}), Image(32, 24)});
    Open();
    RunFrames(5);
    EXPECT_EQ(CaptureDevices::Get().cameras->Read().width, 32) << "the back lens is the second camera";
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, 0);
    RunFrames(5);
    EXPECT_EQ(CaptureDevices::Get().cameras->Read().width, 16);
    ASSERT_TRUE(preview->texture);
    // Both images show one shared texture, not two copies.
    EXPECT_EQ(preview->texture, viewer->texture);

    // A photo comes from the gallery, which on the desktop takes the newest picture put into the inbox.
    std::filesystem::create_directories(DataFolder() / "Inbox");
    SavePng(DataFolder() / "Inbox" / "me.png", Image(40, 30, {200, 0, 0, 255}));
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
    RunFrames(8);
    EXPECT_EQ(Service()->way, MocapWay::Photo);
    const Ref<StaticImageSource> photo = World::Get().GetTransform().GetComponentInChildren<StaticImageSource>();
    ASSERT_TRUE(photo);
    // The width of 40 belongs to neither camera, so the picture can only have come from the inbox.
    EXPECT_EQ(photo->picture.width, 40);
    EXPECT_TRUE(Service()->IsRunning());

    // A lens that does not exist is reported, and the last valid choice stays.
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, 7);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no lens 7")));
    EXPECT_EQ(Service()->lens, 0);
}

TEST_F(MoCapService, ThePreviewDrawsTheBodyWhereThePictureShowsIt) {
    CaptureDevices::Get().cameras = std::make_shared<StillCameras>(std::vector{Image(320, 240, {30, 30, 30, 255})});
    // A body whose points all lie a quarter of the way across the picture and a fifth of the way down.
    TrackedLandmarks found;
    // The body in metres lies at the origin while its points in the picture lie elsewhere, so the
    // place of the drawing shows which of the two sets was used.
    found.pose.assign(kPoseLandmarkCount, {0, 0, 0, 1});
    found.poseInPicture.assign(kPoseLandmarkCount, {0.25f, 0.2f, 0, 1});
    found.pictureAspect = 4.0f / 3;
    CaptureDevices::Get().tracker = std::make_shared<ReplayLandmarkTracker>(std::vector{found});
    Open();
    RunUntil([&] { return Service()->ShownPictures() > 3; }, "the tracked pictures");
    const auto* shown = dynamic_cast<const Texture2D*>(preview->texture.get());
    ASSERT_NE(shown, nullptr);
    const Image& pixels = shown->Pixels();
    // The pixel positions below hold only at this size: 0.25 * 320 = 80 across and 0.2 * 240 = 48
    // down, which is row 240 - 48 when counted from the bottom.
    ASSERT_EQ(pixels.width, 320);
    const Color32 body{120, 255, 120, 255}, background{30, 30, 30, 255};
    // The rows run from the bottom.
    EXPECT_EQ(pixels.At(80, 240 - 48), body);
    EXPECT_EQ(pixels.At(160, 120), background) << "nothing in the middle, where the body's metres would go";
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

/// A tracker that cannot be set up, as one whose model files are missing.
class BrokenTracker final : public LandmarkTracker {
public:
    void Start(const Options&, Report) override {
        throw Error("The pose model /m/pose.onnx is missing: run scripts/build");
    }
    void Stop() override {}
    // Nothing is ever taken on, so the tracker is never busy and there is nothing to wait for.
    bool Submit(Image) override { return false; }
    bool IsBusy() const override { return false; }
    bool WaitUntilIdle(std::chrono::milliseconds) override { return true; }
};

class CaptureTips : public MoCapService {
protected:
    // The texts are kept in the order in which they arrive, so a test can check both how many
    // there were and their sequence.
    CaptureTips() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
    }

    std::vector<std::string> tips;
};

TEST_F(CaptureTips, FilesThatCannotBeReadAreRefusedWithATipAndTheSourceStays) {
    const std::filesystem::path broken = DataFolder() / "broken.mp4", clip = DataFolder() / "walk.mp4";
    // The names have the right endings and only the contents are wrong, so the failure comes when
    // the file is opened.
    WriteFile(broken, "not a video");
    WriteFile(DataFolder() / "broken.png", "not a picture");
    Mp4Encoder encoder(clip, {48, 64, 12});
    // Times are in nanoseconds, and 83'333'333 is a twelfth of a second to match the 12 frames per
    // second. The product is an int, which holds it up to i = 25; a longer clip needs a wider
    // type. The shade rises by 40 with each frame and reaches 200, within a byte.
    for (int i = 0; i < 6; ++i) encoder.AddFrame(Image(48, 64, {uint8_t(40 * i), 90, 90, 255}), i * 83'333'333);
    // The clip must be complete before the picker hands it out.
    encoder.Finish().Take();
    // The desktop's camera asks for its file first, then the video and the photo are asked for in turn.
    Device::Get().filePicker = std::make_shared<ScriptedFilePicker>(
        std::deque<std::string>{(DataFolder() / "broken.png").string(), broken.string(),
                                (DataFolder() / "broken.png").string(), clip.string()});
    Open();
    // The picker gives its answers strictly in order, so each request needs its frames to take its
    // answer before the next one is posted.
    RunFrames(4);
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Video);
    RunFrames(4);
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
    RunFrames(4);
    EXPECT_THAT(tips, testing::ElementsAre("无法打开这个文件", "无法播放这个视频", "无法读取这张照片"));
    // Neither refused file changed the source: the way is still the one that was set before both
    // requests.
    EXPECT_EQ(Service()->way, MocapWay::Camera);
    EXPECT_TRUE(Service()->IsRunning());

    // This takes the fourth and last answer, the clip that can be played.
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Video);
    const int before = Service()->ShownPictures();
    // The clip holds 6 pictures, so showing each of them once is not enough to get here.
    RunUntil([&] { return Service()->ShownPictures() > before + 30; }, "the video's pictures");
    EXPECT_EQ(Service()->way, MocapWay::Video);
    const auto* shown = dynamic_cast<const Texture2D*>(preview->texture.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Pixels().width, 320) << "enlarged";
    // At a width of 320 the height should be 320 * 64 / 48 = 426.7. The tolerance leaves room for
    // rounding to whole pixels.
    EXPECT_NEAR(shown->Pixels().height / 320.0, 64 / 48.0, 0.01) << "in the video's shape";
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(MoCapService, APictureOnTheDesktopCameraIsTrackedAsAStillAndAVideoAsPicturesThatMove) {
    // The wrapper keeps the options that the tracker was started with, which is all this test
    // reads; the empty frame behind it poses nobody.
    const auto tracker = std::make_shared<PoseMeasure::RecordingTracker>(
        std::make_shared<ReplayLandmarkTracker>(std::vector<TrackedLandmarks>{TrackedLandmarks{}}));
    CaptureDevices::Get().tracker = tracker;
    const auto camera = std::make_shared<FileCamera>();
    CaptureDevices::Get().cameras = camera;
    const std::filesystem::path photo = DataFolder() / "me.png", clip = DataFolder() / "walk.mp4";
    SavePng(photo, Image(40, 30, {200, 0, 0, 255}));
    Mp4Encoder encoder(clip, {48, 64, 12});
    for (int i = 0; i < 6; ++i) encoder.AddFrame(Image(48, 64, {uint8_t(40 * i), 90, 90, 255}), i * 83'333'333);
    encoder.Finish().Take();
    // There is a single answer, for the first opening. The later files are put on the camera
    // directly with Show.
    Device::Get().filePicker = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{photo.string()});
    Open();
    RunFrames(5);
    ASSERT_EQ(camera->File(), photo);
    EXPECT_TRUE(tracker->options.staticImageMode) << "the chosen photo is one picture";

    camera->Show(clip);
    // The options are read after a lens event and a few frames, not straight after Show.
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, 1);
    RunFrames(5);
    EXPECT_FALSE(tracker->options.staticImageMode) << "each picture of a video follows from the last";

    camera->Show(photo);
    // Going back to the photo shows that the mode follows the current file and does not stick once
    // a video has been seen.
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, 0);
    RunFrames(5);
    EXPECT_TRUE(tracker->options.staticImageMode);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(CaptureTips, ATrackerThatCannotStartIsExplainedOnScreenAndTheEngineRunsOn) {
    CaptureDevices::Get().tracker = std::make_shared<BrokenTracker>();
    Open();
    RunFrames(5);
    // Five frames have passed and there is still one tip: the failed start is not repeated and
    // reported in every frame. The test stops here if the list is empty, because the next line
    // reads its first entry.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_THAT(tips[0], testing::HasSubstr("/m/pose.onnx is missing: run scripts/build"));
    EXPECT_EQ(Service()->ShownPictures(), 0);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("pose.onnx")));
    // The errors have been taken by now, and the engine still has to get through further frames
    // with capture failed.
    RunFrames(5);
}

TEST_F(MoCapService, PicturesWithNobodyInThemOrOfAnySizeAreAnsweredWithoutAFault) {
    // With the networks built, the engine's own tracker looks at them; without, the recording answers.
    const bool tracks =
        std::filesystem::exists(tracking::ModelLandmarkTracker::InstalledModels() / "pose_detector.onnx");
    // With no tracker set, the service makes its own from the installed networks.
    if (tracks) CaptureDevices::Get().tracker = nullptr;
    Image noise(640, 480);
    // A fixed seed gives the same noise in every run. The values in the braces are evaluated from
    // left to right, so the order of the draws is fixed too, and each cast keeps the lowest 8
    // bits.
    std::minstd_rand random(3);
    for (Color32& pixel : noise.pixels) pixel = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 255};
    Image sky(1200, 800);
    for (int y = 0; y < sky.height; ++y) {
        // The shades stay within a byte down to the last row: at y = 799 they are 80 + 99 = 179
        // and 120 + 79 = 199.
        for (int x = 0; x < sky.width; ++x) sky.At(x, y) = {uint8_t(80 + y / 8), uint8_t(120 + y / 10), 230, 255};
    }
    const struct {
        const char* name;
        Image picture;
    } cases[] = {
        {"black.png", Image(640, 480, {0, 0, 0, 255})},
        {"one pixel.png", Image(1, 1, {200, 180, 160, 255})},
        {"noise.png", noise},
        {"sky.png", sky},
        {"huge.jpg", Image(8000, 8000, {90, 110, 70, 255})},
    };
    const auto picker = std::make_shared<ScriptedFilePicker>();
    Device::Get().filePicker = picker;
    Open();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::filesystem::path file = DataFolder() / test.name;
        if (file.extension() == ".jpg") {
            WriteFile(file, EncodeJpeg(test.picture));
        } else {
            SavePng(file, test.picture);
        }
        // The answer has to be in place before the event that asks for it.
        picker->answers = {file.string()};
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
        // These frames let the new photo take over first. A count left from the picture before
        // could already satisfy the wait below.
        RunFrames(3);
        RunUntil([] { return Service()->ShownPictures() >= 4; }, "the tracked pictures");
        EXPECT_TRUE(Service()->IsRunning());
        const auto* shown = dynamic_cast<const Texture2D*>(preview->texture.get());
        ASSERT_NE(shown, nullptr);
        // The 8000 by 8000 picture must be shrunk for this bound, and the single pixel enlarged
        // for the one after it.
        EXPECT_LE(std::max(shown->Pixels().width, shown->Pixels().height), 1280) << "the preview stays small";
        EXPECT_GE(shown->Pixels().width, 320);
        // This holds only for the real networks. The recording shows a person whatever the picture
        // is, so with it the figure does move.
        if (tracks) {
            EXPECT_THAT(Moved(), testing::IsEmpty()) << "nobody was found, so the figure keeps its pose";
        }
    }
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

/// Capture from a photo beside other edits, and the scene's history over them.
class CaptureHistory : public MoCapService {
protected:
    CaptureHistory() {
        // A photo shows one person, always the same, as one picture of the recording does.
        const auto recording =
            ReplayLandmarkTracker::ReadRecording(StreamingAssetsFolder() / "Mocap" / "landmarks.json");
        // Repeating one frame gives the solver a fixed goal, so the figure can come to rest and
        // its state can be compared later.
        CaptureDevices::Get().tracker = std::make_shared<ReplayLandmarkTracker>(std::vector{At(recording, 2)});
    }

    /// What the user sees of the scene: the figure's bones and where it stands, and the light.
    struct Seen {
        PerBone<Quat> bones;
        Vec3 place;
        float intensity;
    };

    Seen Look() const {
        return {Turns(), actor->GetTransform().Position(),
                World::Com<LightCom>()->GetLightIds()[0]->curNode().intensity()};
    }

    // Half a degree per bone is allowed, ten times the movement that PoseFromPhoto still accepts
    // as settled, so a state read after it can be found again.
    void ExpectSeen(const Seen& expected, const std::string& what) const {
        SCOPED_TRACE(what);
        const Seen now = Look();
        for (const HumanBone bone : kHumanBones) {
            if (!figure->GetBone(bone)) continue;
            EXPECT_LT(Angle(now.bones[bone], expected.bones[bone]), 0.5f) << BoneName(bone);
        }
        EXPECT_THAT(now.place, IsNear(expected.place));
        EXPECT_FLOAT_EQ(now.intensity, expected.intensity);
    }

    /// As the light's slider does, which lets go of it at the end.
    void EditLight(float intensity) {
        // The request carries the whole node, so it starts from the current one; otherwise the
        // light's other values would be overwritten with defaults.
        pb::EditLightNode request;
        *request.mutable_node() = World::Com<LightCom>()->GetLightIds()[0]->curNode();
        request.mutable_node()->set_intensity(intensity);
        Send(request);
        ReleasePointer();
    }

    /// Chooses a photo, opens capture on it and runs until the figure has long followed it.
    void PoseFromPhoto() {
        std::filesystem::create_directories(DataFolder() / "Inbox");
        SavePng(DataFolder() / "Inbox" / "crouch.png", Image(40, 30, {200, 0, 0, 255}));
        // The source is chosen while capture is closed, and the frames after it let the photo be
        // picked, so the run starts on the photo and never on a camera.
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
        RunFrames(3);
        Open();
        RunUntil([] { return Service()->ShownPictures() >= kSettled; }, "the tracked photo");
        // The tracker answers on its own thread, and the solver eases into the pose that it finds.
        RunUntil(
            [this] {
                // The condition itself runs 5 frames and compares the bones before and after. It
                // ends only when no bone turned by 0.05 degrees or more in that time.
                const PerBone<Quat> before = Turns();
                RunFrames(5);
                const PerBone<Quat> after = Turns();
                return std::ranges::all_of(kHumanBones,
                                           [&](HumanBone bone) { return Angle(before[bone], after[bone]) < 0.05f; });
            },
            "the figure to settle on the photo");
    }
};

TEST_F(CaptureHistory, UndoAndRedoGoBackThroughExactlyTheStatesThatWereSeen) {
    // The list holds what was seen before the first step and after each one: the start, the
    // photo's pose, the light, the move. Three steps therefore give four states, and undoing step
    // n must show seen[n - 1].
    std::vector<Seen> seen = {Look()};
    PoseFromPhoto();
    // Closing capture makes the whole pose one step in the history, however many pictures it took.
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    RunFrames(2);
    // If the photo had moved nothing, the comparisons below would pass without proving anything;
    // the check on the place guards the move in the same way.
    ASSERT_FALSE(Moved().empty()) << "the photo posed the figure";
    seen.push_back(Look());
    EditLight(3.5f);
    seen.push_back(Look());
    Channel(Edit::SetCurValue, pb::MoveX, 1.5f);
    ReleasePointer();
    seen.push_back(Look());
    ASSERT_THAT(seen.back().place, testing::Not(IsNear(seen[2].place)));

    for (int step = 3; step > 0; --step) {
        Undo();
        ExpectSeen(seen[step - 1], fmt::format("undo to state {}", step - 1));
    }
    // Three steps have been undone, so a fourth undo finds nothing and must leave the scene at the
    // start.
    Undo();
    ExpectSeen(seen[0], "nothing more to undo");
    for (int step = 1; step <= 3; ++step) {
        Redo();
        ExpectSeen(seen[step], fmt::format("redo to state {}", step));
    }
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(CaptureHistory, EditsBesideARunningCaptureAndAnUndoDuringItKeepTheOrderOfWhatWasSeen) {
    std::vector<Seen> seen = {Look()};
    PoseFromPhoto();
    // The light is edited while the photo still poses the figure: the pose so far is a step before the light's.
    seen.push_back(Look());
    EditLight(0.5f);
    RunFrames(3);
    seen.push_back(Look());
    // An undo while capture runs ends it, and takes the light back; the figure stays posed by the photo.
    Undo();
    // The undo itself ends the capture: no close event has been posted.
    EXPECT_FALSE(Service()->IsRunning());
    ExpectSeen(seen[1], "the light undone");
    // These frames would show a late answer from the tracker that still reached the figure.
    RunFrames(5);
    ExpectSeen(seen[1], "and capture does not pose the figure again");
    Undo();
    ExpectSeen(seen[0], "the photo's pose undone");
    // The first redo brings back the photo's pose and the second the light, in the order in which
    // they were seen.
    Redo();
    Redo();
    ExpectSeen(seen[2], "both redone");

    // A capture that changed nothing is no step: the undo after it takes back the light.
    Open();
    RunFrames(3);
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
    Undo();
    ExpectSeen(seen[1], "the light undone again");
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(MoCapService, WithoutASelectedFigureNothingStartsAndNothingThrows) {
    // The figure is still in the scene; only the selection is gone, and the service poses the
    // selected figure.
    MarkSelected(nullptr);
    Open();
    RunFrames(3);
    EXPECT_FALSE(Service()->IsRunning());
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("selected figure")));
}

TEST_F(MoCapService, AFigureDeletedWhileCaptureRunsLeavesTheTrackerClosedAndTheNextRunStarts) {
    Open();
    RunUntil([] { return Service()->ShownPictures() >= 3; }, "the tracked pictures");
    // Inactive objects are searched too, so the solution is found whatever its state. It is kept
    // here because the tracker has to be asked again after the figure is gone.
    const Ref<HandCapSolution> solution = Service()->GetComponentInChildren<HandCapSolution>(Inactive::Include);
    ASSERT_TRUE(solution && solution->IsTracking());

    pb::DelObject remove;
    remove.set_object(actor->index);
    // The deletion is queued and takes effect during the frames that follow, while capture is
    // still running.
    Queue(remove);
    RunFrames(3);
    EXPECT_FALSE(Service()->IsRunning());
    EXPECT_FALSE(solution->IsTracking()) << "the tracker is closed with its figure gone";
    EXPECT_NO_THROW(Service()->Stop()) << "a second stop has nothing left to close";

    AddFigure();
    Open();
    RunUntil([] { return Service()->ShownPictures() >= 3; }, "the next run's pictures");
    // The same solution tracks again for the new figure, so closing it after the deletion left it
    // fit for another run.
    EXPECT_TRUE(solution->IsTracking());
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
