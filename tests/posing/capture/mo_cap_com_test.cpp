#include "posing/capture/mo_cap_com.h"

#include <set>

#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "platform/device/capture_devices.h"
#include "platform/device/folders.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "posing/capture/image_source.h"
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
        rest = Turns();
    }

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
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> found = figure->GetBone(bone)) found->SetLocalRotation(rest[bone]);
        }
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_BODY, MocapBodyType::All, true);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_HAND, MocapHandType::All, true);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_FACE, false);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_TYPE, test.type);
        test.masks();
        Open();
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
    CaptureDevices::Get().cameras =
        std::make_shared<StillCameras>(std::vector{Image(16, 12, {10, 10, 10, 255}), Image(32, 24)});
    Open();
    RunFrames(5);
    EXPECT_EQ(CaptureDevices::Get().cameras->Read().width, 32) << "the back lens is the second camera";
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, 0);
    RunFrames(5);
    EXPECT_EQ(CaptureDevices::Get().cameras->Read().width, 16);
    ASSERT_TRUE(preview->texture);
    EXPECT_EQ(preview->texture, viewer->texture);

    // A photo comes from the gallery, which on the desktop takes the newest picture put into the inbox.
    std::filesystem::create_directories(DataFolder() / "Inbox");
    SavePng(DataFolder() / "Inbox" / "me.png", Image(40, 30, {200, 0, 0, 255}));
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
    RunFrames(8);
    EXPECT_EQ(Service()->way, MocapWay::Photo);
    const Ref<StaticImageSource> photo = World::Get().GetTransform().GetComponentInChildren<StaticImageSource>();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->picture.width, 40);
    EXPECT_TRUE(Service()->IsRunning());

    EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, 7);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no lens 7")));
    EXPECT_EQ(Service()->lens, 0);
}

TEST_F(MoCapService, WithoutASelectedFigureNothingStartsAndNothingThrows) {
    MarkSelected(nullptr);
    Open();
    RunFrames(3);
    EXPECT_FALSE(Service()->IsRunning());
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("selected figure")));
}

}  // namespace
}  // namespace Kuvo3
