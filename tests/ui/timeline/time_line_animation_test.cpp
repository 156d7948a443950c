// An animation made in the editor alone: a figure's wave and a camera's dolly keyed with the timeline panel, a sound
// picked from a file and laid on the timeline, and a face drive that the track editor makes of it. Each key undoes;
// the whole plays, comes back equal from a saved scene, and bakes.

#include <filesystem>

#include "actor/rig/fk/fk_componet.h"
#include "animation/timeline/time_line_com.h"
#include "common/utils/names.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/device/desktop_device.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "support/sound_files.h"
#include "ui/editor_keys.h"
#include "ui/timeline/timeline_test.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

class TimelineAnimation : public TimelineTest {
protected:
    TimelineAnimation() {
        PreferenceSettingCom::Values().isAutoClip = false;
        platform::Device::Get().filePicker = picker;
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { feedback.push_back(text); });
    }

    static Ref<ArchiveActor> Figure() { return Ring::Get().Collect<ArchiveActor>().front(); }
    static Ref<Transform> Arm() {
        const Ref<FKComponet> fk = Figure()->GetComponentInChildren<FKComponet>(Inactive::Include);
        return fk ? fk->fkNodes.at(BonePath::RightArm) : nullptr;
    }
    static Ref<ArchiveCamera> Camera() { return Ring::Get().Collect<ArchiveCamera>().back(); }

    void Pick(const Ref<Transform>& part, ObjType type) {
        World::Com<ObjSelectCom>()->ClearAndAddSelectEntity(*part, type, true);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunFrames(2);
    }

    /// Keys a pose at a frame with the panel's button, and checks that one undo takes that key away and a redo puts
    /// it back.
    void KeyWithUndo(int frame, const std::function<void()>& pose) {
        GoTo(frame);
        pose();
        const std::vector<int> before = Marks();
        TapInPanel("添加Key");
        RunSeconds(0.2);
        EXPECT_TRUE(Ruler().HasKey(frame)) << frame;
        Undo();
        EXPECT_EQ(Marks(), before) << "undoing the key at " << frame;
        Redo();
        EXPECT_TRUE(Ruler().HasKey(frame)) << "redoing the key at " << frame;
    }

    /// The arm's turn and the camera's place at a frame.
    std::pair<Quat, Vec3> PoseAt(int frame) {
        GoTo(frame);
        return {Arm()->LocalRotation(), Camera()->GetTransform().LocalPosition()};
    }

    /// Picks a second of sound with the import page, as a person does, and lays it on the first sound track.
    void ImportSound() {
        const std::filesystem::path file = home.Path() / "picked" / "beep.wav";
        std::filesystem::create_directories(file.parent_path());
        WriteSound(file.string());
        // The extras are in the bottom row of an empty selection; the timeline panel is closed meanwhile, since the
        // import rows open under it.
        TapInPanel("关闭");
        Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
        RunFrames(2);
        Tap("额外功能");
        Tap("文件导入");
        Tap("音频");
        Tap("WAV");
        picker->answers.push_back(file.string());
        // The add button shows a picture and no label: it is the first of the list's row.
        const Ref<KuvoLab::ButtonGroup> list = Manager()->_labView->BottomRow(4);
        ASSERT_TRUE(list && list->buttonList && !list->buttonList->empty());
        TapAt(CentreOf(*list->buttonList->front()));
        RunUntil([&] { return std::ranges::find(feedback, "导入成功:beep.wav") != feedback.end(); }, "the import");
        Tap("beep.wav");
        Tap("添加轨1");
        RunUntil([] { return TimeLineCom::Get()->HasTrack(-1, pb::SoundTrack); }, "the sound on its track");
        RunFrames(2);
        Tap("额外功能");  // The rows close again.
        Tap("时间线");
        RunFrames(2);
    }

    /// Taps the sound's clip in the track view, which selects it or, selected, lets it go.
    void TapTheSound() {
        Tracks().Refresh();
        ASSERT_FALSE(Tracks().audioTracks.empty());
        // The clip's middle in the middle of the view; the sound rows come after the groups, at the foot of the rows.
        GoTo(12);
        Tracks().scrollRect->SetNormalizedPosition(1, 0);
        RunFrames(1);
        const auto& clips = Tracks().audioTracks.begin()->second->clips;
        ASSERT_FALSE(clips.empty());
        TapAt(CentreOf(*clips.front()->rect));
    }

    /// Lends the sound to the figure in the track editor, and makes the figure's face drive of it there.
    void DriveTheFace() {
        OpenTracks();
        TapTheSound();
        ASSERT_EQ(Tracks().curSelectedType, 2);
        Tap("绑定角色");
        Tap(KuvoStringUtils::GetArchiveNodeName(Figure()->GetObject().name, Figure()->index));
        Tap("生成驱动");
        RunUntil([] { return TimeLineCom::Get()->HasTrack(Figure()->index, pb::FaceDriveTrack); }, "the face drive");
        RunFrames(2);
    }

    /// The clips of the timeline, by object, kind, name and time.
    static std::vector<std::string> Clips() {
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

    std::shared_ptr<platform::ScriptedFilePicker> picker = std::make_shared<platform::ScriptedFilePicker>();
    std::vector<std::string> feedback;
};

TEST_F(TimelineAnimation, AWaveADollyASoundAndAFaceDrivePlaySaveReloadEqualAndBake) {
    pb::AddActor add;
    add.set_id("ch_mannequin");
    add.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
    Queue(add);
    RunUntil([] { return !Ring::Get().Collect<ArchiveActor>().empty() && Arm(); }, "the figure");
    RunFrames(3);
    Queue(pb::CreateCamera{});
    const size_t cameras = Ring::Get().Collect<ArchiveCamera>().size();
    RunUntil([&] { return Ring::Get().Collect<ArchiveCamera>().size() > cameras; }, "the camera");
    RunFrames(2);
    TakeErrors();

    // The right arm goes up and down over 48 frames.
    const Quat rest = Arm()->LocalRotation();
    const Quat raised = rest * Quat::Euler(0, 0, 60);
    Pick(Arm(), ObjType::FK);
    KeyWithUndo(0, [&] { Arm()->SetLocalRotation(rest); });
    KeyWithUndo(24, [&] { Arm()->SetLocalRotation(raised); });
    KeyWithUndo(48, [&] { Arm()->SetLocalRotation(rest); });
    // The camera dollies 2 m along x.
    Pick(&Camera()->GetTransform(), ObjType::Camera);
    const Vec3 start = Camera()->GetTransform().LocalPosition();
    KeyWithUndo(0, [&] { Camera()->GetTransform().SetLocalPosition(start); });
    KeyWithUndo(48, [&] { Camera()->GetTransform().SetLocalPosition(start + Vec3{2, 0, 0}); });

    // A sound from the first frame, and the figure's face driven by it.
    GoTo(0);
    ImportSound();
    DriveTheFace();
    TakeErrors();
    const std::vector<std::string> clips = Clips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_TRUE(clips[0].starts_with("-1 3 beep 0.000-1.000")) << clips[0];
    EXPECT_EQ(clips[1], fmt::format("{} 12 beep 0.000-1.000", Figure()->index));

    const auto [armAt24, cameraAt24] = PoseAt(24);
    EXPECT_GT(Angle(armAt24, rest), 20.0f) << "the arm is raised halfway through";
    EXPECT_NEAR(cameraAt24.x, start.x + 1, 0.05f);

    // It plays: the play button runs the frames, and the arm rises on the way.
    Model().animPlayFrame = 0;
    Model().animStopFrame = 48;
    GoTo(0);
    TapInPanel("面板样式");  // Back to the ruler, whose row holds the play button.
    for (const Ref<CommonButton>& button : *Panel()->group1->buttonList) {
        if (button->refreshID == "暂停/播放") TapAt(CentreOf(*button));
    }
    ASSERT_TRUE(Model().isPlaying);
    RunSeconds(0.5);
    EXPECT_GT(Model().TimeLine_Frame, 5);
    EXPECT_GT(Angle(Arm()->LocalRotation(), rest), 5.0f);
    Panel()->controller->PlayOnTimelineUI(false);

    // Saved and loaded again, the keys and clips are the same.
    const std::filesystem::path path = home.Path() / "wave.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(path.string());
    Queue(save);
    RunFrames(3);
    ASSERT_TRUE(std::filesystem::exists(path));
    const Ref<ArchiveActor> figure = Figure();
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(load);
    RunUntil([&] { return !figure && !Ring::Get().Collect<ArchiveActor>().empty() && Arm(); }, "the saved scene");
    RunFrames(3);
    TakeErrors();
    EXPECT_EQ(Clips(), clips);
    const auto [armAgain, cameraAgain] = PoseAt(24);
    EXPECT_LT(Angle(armAgain, armAt24), 0.1f);
    EXPECT_NEAR(cameraAgain.x, cameraAt24.x, 1e-3f);

    // Baked, the motions are clips of their own and pose the figure and the camera as the keys did.
    Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
    EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, true);
    RunFrames(2);
    OpenTracks();
    if (Tracks().curSelectedType == 2) TapTheSound();
    ASSERT_EQ(Tracks().curSelectedType, 0);
    Tap("烘焙动画");
    RunFrames(2);
    RunUntil([] { return !TimeLineCom::Get()->IsBaking(); }, "the bake");
    RunFrames(3);
    TakeErrors();
    EXPECT_TRUE(TimeLineCom::Get()->HasTrack(Figure()->index, pb::AnimationTrack));
    EXPECT_TRUE(TimeLineCom::Get()->HasTrack(Camera()->index, pb::AnimationTrack));
    const auto [armBaked, cameraBaked] = PoseAt(24);
    EXPECT_LT(Angle(armBaked, armAt24), 1.0f);
    EXPECT_NEAR(cameraBaked.x, cameraAt24.x, 0.05f);
}

}  // namespace
}  // namespace Kuvo3
