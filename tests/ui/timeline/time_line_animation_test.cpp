// An animation made in the timeline panel alone: keys added with its buttons, a sound and a face drive on the
// tracks; it plays, comes back equal from a saved scene, and bakes.

#include <filesystem>

#include "actor/rig/fk/fk_componet.h"
#include "animation/timeline/time_line_com.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/device/folders.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "ui/timeline/timeline_test.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class TimelineAnimation : public TimelineTest {
protected:
    TimelineAnimation() { PreferenceSettingCom::Values().isAutoClip = false; }

    /// Puts the prop at an x and keys it there with the panel, at a frame typed into the frame field.
    void KeyPropAt(int frame, float x) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        RunFrames(1);
        Vec3 at = prop->GetTransform().LocalPosition();
        at.x = x;
        prop->GetTransform().SetLocalPosition(at);
        TapInPanel("添加Key");
        RunSeconds(0.2);
    }

    float XAt(int frame) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        RunFrames(2);
        return prop->GetTransform().LocalPosition().x;
    }

    /// The tracks of the timeline without their indexes, which a reload may number anew.
    static std::vector<std::string> Tracks() {
        std::vector<std::string> found;
        const pb::SceneTimelineAsset asset = TimeLineCom::Get()->GetData();
        for (const auto& entry : asset.scenetracks()) {
            for (const auto& kind : entry.value().tracks()) {
                for (const auto& clip : kind.value().clips()) {
                    found.push_back(fmt::format("{} {} {} {:.3f}-{:.3f}", entry.key(), static_cast<int>(kind.key()),
                                                clip.value().clipname(), clip.value().begin(), clip.value().end()));
                }
            }
        }
        std::ranges::sort(found);
        return found;
    }
};

TEST_F(TimelineAnimation, MadeInThePanelItPlaysSavesReloadsEqualAndBakes) {
    KeyPropAt(0, 0);
    KeyPropAt(24, 3);
    KeyPropAt(48, 0);
    EXPECT_THAT(Marks(), ElementsAre(0, 24, 48));
    pb::AudioClipExt sound;
    sound.set_clippath((DataFolder() / "missing.wav").string());
    AddClip(-1, pb::SoundTrack, "voice", 0, 2, sound);
    pb::FaceDriveExt face;
    AddClip(prop->index, pb::FaceDriveTrack, "smile", 0.5f, 1, face);
    TakeErrors();
    const std::vector<std::string> tracks = Tracks();
    ASSERT_EQ(tracks.size(), 2u);

    // It plays: the prop goes out and back over the play range.
    Model().animPlayFrame = 0;
    Model().animStopFrame = 48;
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, 0);
    Panel()->controller->PlayOnTimelineUI(true);
    RunSeconds(1);
    EXPECT_GT(prop->GetTransform().LocalPosition().x, 1.5f);
    Panel()->controller->PlayOnTimelineUI(false);
    EXPECT_NEAR(XAt(24), 3, 1e-3f);

    // Saved and loaded again, the keys and clips are the same.
    const std::filesystem::path path = home.Path() / "wave.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(path.string());
    Queue(save);
    RunFrames(3);
    ASSERT_TRUE(std::filesystem::exists(path));
    const Ref<ArchiveProp> before = prop;
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(load);
    RunUntil([&] { return !before && !Ring::Get().Collect<ArchiveProp>().empty(); }, "the saved scene");
    RunFrames(3);
    TakeErrors();
    prop = Ring::Get().Collect<ArchiveProp>().front();
    Select(prop->index);
    EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, true);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    RunFrames(2);
    EXPECT_THAT(Marks(), ElementsAre(0, 24, 48));
    EXPECT_EQ(Tracks(), tracks);
    EXPECT_NEAR(XAt(24), 3, 1e-3f);

    // Baked, the motion is a clip of its own and poses the prop as the keys did.
    TapInPanel("面板样式");
    TapInPanel("面板样式");
    Tap("烘焙动画");
    RunFrames(2);
    RunUntil([] { return !TimeLineCom::Get()->IsBaking(); }, "the bake");
    RunFrames(3);
    TakeErrors();
    EXPECT_TRUE(TimeLineCom::Get()->GetTrackData(prop->index, pb::AnimationTrack));
    EXPECT_NEAR(XAt(24), 3, 0.05f);
}

TEST_F(TimelineAnimation, AFigureWavesAndACameraMovesOnKeysThatEachUndo) {
    pb::AddActor add;
    add.set_id("ch_mannequin");
    add.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
    Queue(add);
    RunUntil([] { return !Ring::Get().Collect<ArchiveActor>().empty(); }, "the figure");
    RunFrames(3);
    Queue(pb::CreateCamera{});
    const size_t cameras = Ring::Get().Collect<ArchiveCamera>().size();
    RunUntil([&] { return Ring::Get().Collect<ArchiveCamera>().size() > cameras; }, "the camera");
    RunFrames(2);
    TakeErrors();
    const auto arm = [] {
        const Ref<FKComponet> fk =
            Ring::Get().Collect<ArchiveActor>().front()->GetComponentInChildren<FKComponet>(Inactive::Include);
        return fk ? fk->fkNodes.at(BonePath::RightArm) : nullptr;
    };
    const auto camera = [] { return Ring::Get().Collect<ArchiveCamera>().back(); };
    ASSERT_TRUE(arm());
    const Quat rest = arm()->LocalRotation();
    const Quat raised = rest * Quat::Euler(0, 0, 60);
    const auto pick = [this](const Ref<Transform>& part, ObjType type) {
        World::Com<ObjSelectCom>()->ClearAndAddSelectEntity(*part, type, true);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunFrames(2);
    };
    /// Keys a pose at a frame with the panel's button, and checks that one undo takes that key away again.
    const auto keyAt = [this](int frame, const std::function<void()>& pose) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        RunFrames(1);
        pose();
        const std::vector<int> before = Marks();
        TapInPanel("添加Key");
        RunSeconds(0.2);
        EXPECT_TRUE(Ruler().HasKey(frame)) << frame;
        Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
        RunFrames(3);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunFrames(2);
        EXPECT_EQ(Marks(), before) << "undoing the key at " << frame;
        Queue(Msg<pb::OperHistory>(R"({"operType": "Next"})"));
        RunFrames(3);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunFrames(2);
        EXPECT_TRUE(Ruler().HasKey(frame)) << "redoing the key at " << frame;
    };

    // The right arm goes up and down over 48 frames.
    pick(arm(), ObjType::FK);
    keyAt(0, [&] { arm()->SetLocalRotation(rest); });
    keyAt(24, [&] { arm()->SetLocalRotation(raised); });
    keyAt(48, [&] { arm()->SetLocalRotation(rest); });
    // The camera dollies 2 m along x.
    pick(&camera()->GetTransform(), ObjType::Camera);
    const Vec3 start = camera()->GetTransform().LocalPosition();
    keyAt(0, [&] { camera()->GetTransform().SetLocalPosition(start); });
    keyAt(48, [&] { camera()->GetTransform().SetLocalPosition(start + Vec3{2, 0, 0}); });

    const auto poseAt = [this, &arm, &camera](int frame) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        RunFrames(2);
        return std::pair{arm()->LocalRotation(), camera()->GetTransform().LocalPosition()};
    };
    const auto [armAt24, cameraAt24] = poseAt(24);
    EXPECT_GT(Angle(armAt24, rest), 20.0f) << "the arm is raised halfway through";
    EXPECT_NEAR(cameraAt24.x, start.x + 1, 0.05f);

    // Saved and loaded again, the figure and the camera move as they did.
    const std::filesystem::path path = home.Path() / "wave_and_dolly.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(path.string());
    Queue(save);
    RunFrames(3);
    ASSERT_TRUE(std::filesystem::exists(path));
    const Ref<ArchiveActor> figure = Ring::Get().Collect<ArchiveActor>().front();
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(load);
    RunUntil([&] { return !figure && !Ring::Get().Collect<ArchiveActor>().empty() && arm(); }, "the saved scene");
    RunFrames(3);
    TakeErrors();
    const auto [armAgain, cameraAgain] = poseAt(24);
    EXPECT_LT(Angle(armAgain, armAt24), 0.1f);
    EXPECT_NEAR(cameraAgain.x, cameraAt24.x, 1e-3f);
}

}  // namespace
}  // namespace Kuvo3
