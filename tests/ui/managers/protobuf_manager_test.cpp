/*
 * Posts editor events and checks what the manager makes of them: a command queued for the engine,
 * or a direct change to the scene when no command is due. A test either takes the queue before a
 * frame can run it and reads the request's fields, or runs frames and looks at the scene or at the
 * message that comes back. Both ways use the same queue, so a request left in it would be counted
 * by the next check or carried out by the next frame. The recorded gizmo events and the log lines
 * build up in the same way and are emptied between steps where the counts matter.
 */
#include "ui/managers/protobuf_manager.h"

#include <random>

#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/res_object.h"
#include "core/bus/native_bridge.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "messages/Painting.pb.h"
#include "platform/ik/full_body_ik.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/archive/archive_com.h"
#include "support/actor_test.h"
#include "ui/editor_keys.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Remembers the order in which it is undone and redone.
struct NoteCommit : IOperCommit {
    // The vector belongs to the test and is held by reference, so several commits can write to one
    // list in the order of their calls. It has to outlive every undo and redo.
    explicit NoteCommit(std::vector<std::string>& notes) : notes(notes) {}
    void Undo() override { notes.push_back("undo"); }
    void Redo() override { notes.push_back("redo"); }
    std::vector<std::string>& notes;
};

/// The editor's command sender on a client object of its own, bound and initialised as start-up does, over a new scene.
class CommandSender : public ActorTest {
protected:
    CommandSender() {
        const Ref<SceneObject> client = SceneObject::Create("client");
        // Some tests here load a scene or open a page, and the manager on this object has to go on
        // listening through that.
        client->KeepAcrossSceneLoads();
        manager = client->AddComponent<ProtobufManager>();
        manager->BindEvent();
        manager->Init();
        // Every value is appended, so a test can tell an event that was never posted (an empty
        // list) from one that carried false.
        EventManager::AddEventListener(LayerEvent::SHOW_SCENE_GIZMO, [this](bool show) { sceneGizmo.push_back(show); });
        received.clear();
    }

    /// Takes what was queued and not yet run, so that it never runs.
    static std::vector<pb::Command> TakeQueued() {
        std::vector<pb::Command> queued;
        // The loop goes by the count rather than by a single call, so it still empties the queue
        // if one call hands over only part of it. It relies on GetCommands removing what it
        // returns, or it would never end.
        while (NativeBridge::GetCMDCount() > 0) {
            for (pb::Command& command : NativeBridge::GetCommands()) queued.push_back(std::move(command));
        }
        return queued;
    }

    /// The one command queued, which must be of that method.
    template <class Message>
    static Message TakeOne(pb::Command::Method method) {
        // The whole queue is taken even when it holds too many commands, so a failure here does
        // not spill over into the next check. The checks are EXPECT because ASSERT cannot be used
        // in a function that returns a value; an empty queue therefore gives back a default
        // message.
        const std::vector<pb::Command> queued = TakeQueued();
        EXPECT_EQ(queued.size(), 1u);
        if (queued.empty()) return {};
        EXPECT_EQ(queued[0].main(), method) << pb::Command::Method_Name(queued[0].main());
        return Unpack<Message>(queued[0].details());
    }

    /// As a tap in the view does.
    static void Select(Component& object) {
        World::Com<InputCom>()->SelectTargetObject(Ring::GetGoEntity(object.GetObject()), true, true, true);
    }

    Ref<ProtobufManager> manager;
    std::vector<bool> sceneGizmo;
};

TEST_F(CommandSender, ToolSwitchesQueueTheirCommandWithTheValueGiven) {
    const std::string tmpScene = dataFolder.Path().string() + "/Tmp/TmpKuvoScene.kuvo3d";
    struct Case {
        // The events take arguments of different types, or none, so each case wraps its own post
        // in a function without parameters.
        std::function<void()> post;
        std::string expected;  // The command that the host would send for it.
    };
    const Case cases[] = {
        {[] { EventManager::Post(MODEL_EVENT::UPDATE_GIDZM, 2); },
         ProtocalTools::PackCmd(pb::Command::SetSublineOptMode, Msg<pb::SetSublineOptMode>(R"({"mode": "Scale"})"))},
        {[] { EventManager::Post(MODEL_EVENT::UPDATE_COOR, 1); },
         ProtocalTools::PackCmd(pb::Command::SetSublineTransformSpace,
                                Msg<pb::SetSublineTransformSpace>(R"({"space": "Local"})"))},
        {[] { EventManager::Post(MODEL_EVENT::UPDATE_IK, 1); },
         ProtocalTools::PackCmd(pb::Command::SetBoneShowMode, Msg<pb::SetBoneShowMode>(R"({"mode": "Ik"})"))},
        {[] { EventManager::Post(MODEL_EVENT::UPDATE_CONTROL_STYLE, 1); },
         ProtocalTools::PackCmd(pb::Command::OptSublineControllerStyle,
                                Msg<pb::OptSublineControllerStyle>(R"({"oType": "SetData", "style": "SingleAxis"})"))},
        {[] { EventManager::Post(MODEL_EVENT::DEL_OBJ); },
         ProtocalTools::PackCmd(pb::Command::DelObject, Msg<pb::DelObject>(R"({"object": 0})"))},
        {[] { EventManager::Post(ProtoEvent::SAVE_3D); },
         ProtocalTools::PackCmd(pb::Command::SaveKuvoScene,
                                Msg<pb::SaveKuvoScene>(R"({"path": ")" + tmpScene + R"(", "archiveUUID": ""})"))},
    };
    for (const Case& c : cases) {
        c.post();
        const std::vector<pb::Command> queued = TakeQueued();
        // A wrong count ends the test here, since the next line reads the first element. Both
        // sides are then decoded and compared as JSON, which names the differing field when they
        // disagree.
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(ToJson(queued[0]), ToJson(ProtocalTools::Decode<pb::Command>(c.expected)));
    }
}

TEST_F(CommandSender, AListedActorIsAddedFromTheCacheAndAUriThatLeadsOutIsRefused) {
    // Switched on before the post, because the request is expected to carry this preference along.
    PreferenceSettingCom::Values().isAutoRank = true;
    EventManager::Post(MODEL_EVENT::ADD_ACTOR, ResObject{.uri = "/ch/ch_mannequin.kvb", .file_name = "ch_mannequin"});
    const auto request = TakeOne<pb::AddActor>(pb::Command::AddActor);
    EXPECT_EQ(request.id(), "ch_mannequin");
    // The uri starts with a slash, yet it lands below the cache folder. Joining it as it stands
    // with the path operator would drop the left side and give "/ch/ch_mannequin.kvb", so the
    // slash has to go first.
    EXPECT_EQ(request.path(), (dataFolder / "file_cache/android/ch/ch_mannequin.kvb").string());
    EXPECT_EQ(request.postype(), pb::AddActor::Center);
    EXPECT_TRUE(request.isautorank());

    // Three steps up from the cache folder would leave it. The event must then queue nothing at
    // all and log exactly one error, rather than send a command with a path that was cut short.
    EventManager::Post(MODEL_EVENT::ADD_ACTOR, ResObject{.uri = "../../../etc/passwd", .file_name = "passwd"});
    EXPECT_THAT(TakeQueued(), IsEmpty());
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(CommandSender, DeletingAlwaysNamesTheSelectionAndTheEngineDeletesIt) {
    ArchiveActor& actor = AddActor();
    Select(actor);
    // Copied before the delete, because `actor` refers to an object that is gone once the frames
    // have run.
    const int index = actor.index;
    EventManager::Post(MODEL_EVENT::DEL_OBJ);
    // The line is logged during the post itself. The actor goes only when the frames below run the
    // queued command, which is why this test leaves the queue alone.
    EXPECT_THAT(log.TakeLines(), testing::Contains("Del Object"));
    RunFrames(2);
    EXPECT_FALSE(Ring::Get().Find<ArchiveBase>(index));
}

// The screen is 540 wide, so the side is 2 * 540 = 1080. The height of 960 plays no part: the
// capture is 1080 high as well, not 1920.
TEST_F(CommandSender, ACaptureIsASquareOfTwiceTheScreenWidthAndTheGalleryIsToldFirst) {
    EventManager::Post(MainEvent::SAVE_SHOT);
    const std::string path = dataFolder.Path().string() + "/Tmp/TmpCaptureTo2D.png";
    // Nothing has run yet, and the scan has been asked for.
    const std::vector<std::string> lines = log.TakeLines();
    EXPECT_THAT(lines, testing::Contains("截图保存 : " + path));
    // Exactly two lines name the path: the notice matched above and one more for the scan. Both
    // are written while the capture command still waits in the queue, so the file does not exist
    // yet.
    EXPECT_EQ(std::ranges::count_if(lines, [&](const std::string& line) { return Contains(line, path); }), 2);
    const auto capture = TakeOne<pb::CapturePainting>(pb::Command::CapturePainting);
    EXPECT_EQ(capture.size().width(), 1080);
    EXPECT_EQ(capture.size().height(), 1080);
    EXPECT_EQ(capture.shottype(), pb::CapturePainting::To2D);
    EXPECT_FALSE(capture.showguides());
    EXPECT_FALSE(capture.showbgcolor());
    EXPECT_EQ(capture.path(), path);
}

TEST_F(CommandSender, ViewModesSendTheScreenOnlyForDefaultAndHideTheGizmoOnlyForCamera) {
    using Mode = pb::SetViewMode;
    // `gizmo` lists the SHOW_SCENE_GIZMO values expected from one post. For Camera the list is
    // empty, meaning that no event is posted at all, not that one arrives with false.
    struct Case {
        Mode::ViewMode mode;
        float width, height;
        std::vector<bool> gizmo;
    };
    // No page is open, so the camera view's rectangle is empty.
    for (const Case& c :
         {Case{Mode::Default, 540, 960, {true}}, Case{Mode::Camera, 0, 0, {}}, Case{Mode::Mixed, 0, 0, {true}},
          Case{Mode::Manga, 0, 0, {true}}, Case{Mode::None, 0, 0, {true}}}) {
        // The list grows with every post, so without this the second case would also see the first
        // one's value.
        sceneGizmo.clear();
        EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, c.mode);
        const auto request = TakeOne<pb::SetViewMode>(pb::Command::SetViewMode);
        EXPECT_EQ(request.mode(), c.mode);
        // A message field can be present and still hold zeros. The modes with a 0 by 0 size must
        // send both fields all the same, and reading the numbers alone would not show a missing
        // one.
        EXPECT_TRUE(request.has_mixedstartpos() && request.has_mixedviewsize());
        EXPECT_EQ(request.mixedstartpos().x(), 0);
        EXPECT_EQ(request.mixedviewsize().width(), c.width) << Mode::ViewMode_Name(c.mode);
        EXPECT_EQ(request.mixedviewsize().height(), c.height);
        EXPECT_EQ(sceneGizmo, c.gizmo) << Mode::ViewMode_Name(c.mode);
        // The manager notes the mode during the post: the command was taken out of the queue and
        // never runs, so the engine cannot have reported it back.
        EXPECT_EQ(manager->mode, c.mode);
    }
}

TEST_F(CommandSender, TheHostHearsTheViewModeOnceTheEngineHasAppliedIt) {
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Default);
    // Here the command stays in the queue, so that the engine runs it and answers. The size in the
    // answer is the one the manager put into its request.
    const auto echo = Await<pb::SetViewMode>();
    EXPECT_EQ(echo.mode(), pb::SetViewMode::Default);
    EXPECT_EQ(echo.mixedviewsize().width(), 540);
    EXPECT_EQ(echo.mixedviewsize().height(), 960);
}

TEST_F(CommandSender, TheCameraViewFitsTheOpenPage) {
    Send(Msg<pb::OpenPainting>(R"({"pageSize": {"width": 1000, "height": 1000},
                                   "originSize": {"width": 1000, "height": 1000}})"));
    // The page has to be open before the event is posted, because the manager works out the
    // rectangle at that moment and not when the engine runs the command.
    RunFrames(2);
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Camera);
    const auto request = TakeOne<pb::SetViewMode>(pb::Command::SetViewMode);
    // A square page on a 540 by 960 portrait screen: 82 per cent of the width, centred.
    EXPECT_NEAR(request.mixedviewsize().width(), 540 * 0.82f, 1);
    EXPECT_NEAR(request.mixedviewsize().height(), request.mixedviewsize().width(), 1);
    // With a width of 540 * 0.82 = 442.8 the margins come to 48.6 at the side and 258.6 at the
    // top. They are worked out from the size in the request, so centring is checked apart from the
    // size, and the tolerance of 1 leaves room for whole pixels.
    EXPECT_NEAR(request.mixedstartpos().x(), (540 - request.mixedviewsize().width()) / 2, 1);
    EXPECT_NEAR(request.mixedstartpos().y(), (960 - request.mixedviewsize().height()) / 2, 1);
}

TEST_F(CommandSender, APresetOnShowWhosePageFillsTheScreenHidesTheBackground) {
    // Looks the layer up anew on each call, so the answer belongs to the view that is current
    // then, also after the page has been opened.
    const auto background = [] { return World::Com<LayerCom>()->layers->curView->bgLayer->GetObject().IsActive(); };
    // The page has the same 540 by 960 as the screen, so it covers the view completely.
    Send(Msg<pb::OpenPainting>(R"({"pageSize": {"width": 540, "height": 960},
                                   "originSize": {"width": 540, "height": 960}})"));
    RunFrames(2);
    ASSERT_TRUE(background());
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Default);
    EXPECT_TRUE(background()) << "no preset is on show";

    // Only this flag differs between the two posts, so the background that disappears after the
    // second one is its doing.
    World::Com<AppreciationModeCom>()->isAppreciationPreMode = true;
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Default);
    EXPECT_FALSE(background());
    // Nothing else in the test resets the flag. The check above is an EXPECT, so this line is
    // reached even when it fails.
    World::Com<AppreciationModeCom>()->isAppreciationPreMode = false;
    (void)TakeQueued();
}

TEST_F(CommandSender, TheTemporarySceneLoadsBackWithItsOwnArchiveId) {
    // Without the file: a new scene under a number from 1 to 9999.
    EventManager::Post(ProtoEvent::LOAD_3D);
    const auto fresh = TakeOne<pb::LoadKuvoScene>(pb::Command::LoadKuvoScene);
    EXPECT_EQ(fresh.path(), "");
    EXPECT_GE(std::stoi(fresh.archiveuuid()), 1);
    EXPECT_LE(std::stoi(fresh.archiveuuid()), 9999);
    // Turning the number into text again must give the same string, which rules out padding and
    // trailing characters: "0042" would be read as 42 and come back as "42".
    EXPECT_EQ(std::to_string(std::stoi(fresh.archiveuuid())), fresh.archiveuuid());
    EXPECT_THAT(sceneGizmo, ElementsAre(true));

    // The data folder is new: its "Tmp" folder is made for the save.
    const int actorIndex = AddActor().index;
    EventManager::Post(ProtoEvent::SAVE_3D);
    RunFrames();
    // The file may be read only once the engine has reported the save as done; the post merely
    // queues it.
    Await(pb::Command::SaveKuvoSceneDone);
    const std::string path = dataFolder.Path().string() + "/Tmp/TmpKuvoScene.kuvo3d";
    const auto stored = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(path);
    ASSERT_TRUE(stored);

    EventManager::Post(ProtoEvent::LOAD_3D);
    // The same event now takes the other branch, because the file exists. The line is logged
    // during the post, before the load has run.
    EXPECT_THAT(log.TakeLines(), testing::Contains("KuvoTestCom Load Exist Archive : " + path));
    RunFrames();
    Await(pb::Command::LoadKuvoSceneFinished);
    // The actor is looked up by its number, not through the reference from before the load.
    // Finding it shows that the number is kept in the file and given back on loading.
    EXPECT_TRUE(Ring::Get().Find<ArchiveActor>(actorIndex));
    EXPECT_EQ(World::Com<ArchiveCom>()->curArchiveUUID, stored->archiveuuid());
}

TEST_F(CommandSender, NewScenesAreNotNumberedAlikeInEveryRun) {
    // A generator left with its default seed would hand out this sequence in every run.
    std::mt19937 unseeded;
    std::vector<std::string> given, everyRunAlike;
    // One number could agree by chance once in 9999 runs. For three in a row the chance is about
    // one in 10^12.
    for (int i = 0; i < 3; ++i) {
        EventManager::Post(ProtoEvent::LOAD_3D);
        given.push_back(TakeOne<pb::LoadKuvoScene>(pb::Command::LoadKuvoScene).archiveuuid());
        // The range has to be the one the manager draws from. With another range the two lists
        // would differ whatever the seed, and the test would prove nothing.
        everyRunAlike.push_back(std::to_string(std::uniform_int_distribution(1, 9999)(unseeded)));
    }
    EXPECT_NE(given, everyRunAlike);
}

TEST_F(CommandSender, OnlyZeroUndoesTheSceneOrTheCamera) {
    std::vector<std::string> scene, camera;
    OperStackCom& stack = *World::Com<OperStackCom>();
    // Two commits allow two undos in a row, after which the redo has something to bring back. The
    // camera's commit goes to a history of its own, under the current camera's id.
    for (int i = 0; i < 2; ++i) stack.AddCommit(MakeShared<NoteCommit>(scene));
    stack.AddCameraCommit(MakeShared<NoteCommit>(camera), stack.GetCameraID());

    EventManager::Post(MainEvent::HISTORY_CONTROL, 0);
    EventManager::Post(MainEvent::HISTORY_CONTROL, 0);
    // A negative number redoes here and a positive one does so for the camera below. Its size is
    // no count of steps: -3 brings back a single commit.
    EventManager::Post(MainEvent::HISTORY_CONTROL, -3);
    EventManager::Post(MainEvent::VIEW_ANGLE, 0);
    EventManager::Post(MainEvent::VIEW_ANGLE, 9);
    EXPECT_THAT(scene, ElementsAre("undo", "undo", "redo"));
    EXPECT_THAT(camera, ElementsAre("undo", "redo"));
    // The history is worked on during the post itself, so nothing is left for the engine to run.
    EXPECT_THAT(TakeQueued(), IsEmpty());
}

TEST_F(CommandSender, ShowHideTogglesTheSelectedObjectAndNothingWithoutOne) {
    // Nothing is selected yet, so this post must pass without an effect or a command.
    EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR);
    ArchiveActor& actor = AddActor();
    EXPECT_TRUE(actor.GetObject().IsActive());
    Select(actor);
    OptModelIkCom& rig = *OptModelIkCom::Get();
    ModelSublineCom& gizmo = *ModelSublineCom::Get();
    ASSERT_TRUE(rig.IsTargetObj(actor.GetTransform()));
    // A figure's gizmo sits on the handle picked on it.
    gizmo.SetTarget(actor.Rig()->bipedReferences.pelvis);
    // Makes sure there is a target to lose. Otherwise the empty target checked after hiding would
    // prove nothing.
    ASSERT_TRUE(gizmo.targetObj);
    EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR);
    EXPECT_FALSE(actor.GetObject().IsActive());
    // A hidden figure can be neither posed nor dragged.
    EXPECT_FALSE(rig.ikCom);
    EXPECT_FALSE(gizmo.targetObj);
    // Hiding drops the rig and the gizmo target but keeps the selection, so the second post still
    // finds the actor and shows it again.
    EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR);
    EXPECT_TRUE(actor.GetObject().IsActive());
    EXPECT_THAT(TakeQueued(), IsEmpty());
}

TEST_F(CommandSender, DuplicatingCopiesASelectedActorAndSelectsTheCopy) {
    ArchiveActor& actor = AddActor();
    actor.GetTransform().SetPosition({1, 0, 2});
    // Raised by 0.1 so that the pose differs from that of a freshly added figure. A copy built
    // from the archive alone, without the pose, would fail the pelvis check below.
    const Vec3 pelvis = actor.Rig()->bipedReferences.pelvis->LocalPosition() + Vec3{0, 0.1f, 0};
    actor.Rig()->bipedReferences.pelvis->SetLocalPosition(pelvis);
    const size_t before = Ring::Get().GetGoEntityList<ArchiveActor>().size();
    Select(actor);
    EventManager::Post(MODEL_EVENT::ON_COPY_OBJ);
    RunFrames();
    const std::vector<Ref<GoEntity>> actors = Ring::Get().GetGoEntityList<ArchiveActor>();
    ASSERT_EQ(actors.size(), before + 1);
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    ASSERT_TRUE(selected);
    ArchiveActor& copy = *selected->GetObject().GetComponent<ArchiveActor>();
    // The copy is an object with a number of its own but made from the same archive entry, so the
    // index must differ while the archive id agrees.
    EXPECT_NE(copy.index, actor.index);
    EXPECT_EQ(copy.Archive().id(), actor.Archive().id());
    EXPECT_THAT(copy.GetTransform().Position(), testing::Eq(actor.GetTransform().Position()));
    EXPECT_THAT(copy.Rig()->bipedReferences.pelvis->LocalPosition(), IsNear(pelvis));
    EXPECT_TRUE(copy.Rig()->fik->IsEnabled());
    (void)TakeQueued();
    received.clear();
}

TEST_F(CommandSender, AnAnimatedCopyStandsOnTheOriginalsPelvisUntilItsPoseIsBack) {
    ArchiveActor& actor = AddActor();
    // The key is recorded before the pelvis is raised and so holds the old height. The raised
    // height found on the copy cannot have come from the animation.
    AnimCom::CheckAnimation(actor.GetTransform())->OnKeyAll(0, actor.GetTransform(), 0);
    const Vec3 pelvis = actor.Rig()->bipedReferences.pelvis->LocalPosition() + Vec3{0, 0.1f, 0};
    actor.Rig()->bipedReferences.pelvis->SetLocalPosition(pelvis);
    Select(actor);
    EventManager::Post(MODEL_EVENT::ON_COPY_OBJ);
    // Read straight after the post, without running a frame, because the state before the pose
    // comes back is the one in question.
    ArchiveActor& copy = *Ring::Get().GetGoEntity<SelectedTarget>()->GetObject().GetComponent<ArchiveActor>();
    ASSERT_NE(copy.index, actor.index);
    ASSERT_TRUE(copy.GetComponent<AnimCom>()) << "the pose of an animated figure comes back a moment later";
    EXPECT_THAT(copy.Rig()->bipedReferences.pelvis->LocalPosition(), IsNear(pelvis));
    (void)TakeQueued();
    received.clear();
}

TEST_F(CommandSender, TheLabViewsPlaneIsAddedAtOnceWithoutACommand) {
    const size_t before = Ring::Get().GetGoEntityList<ArchiveBase>().size();
    EventManager::Post(ProtoEvent::CREATE_PLANE);
    // No frame runs between the post and this count, so the plane must have been made within the
    // event itself.
    EXPECT_EQ(Ring::Get().GetGoEntityList<ArchiveBase>().size(), before + 1);
    EXPECT_THAT(TakeQueued(), IsEmpty());
}

TEST_F(CommandSender, DuplicatingAPropOrNothingChangesNothing) {
    EventManager::Post(MODEL_EVENT::ON_COPY_OBJ);
    const Ref<SceneObject> box = Cube("box");
    // The mark is put on directly. The box is then selected but has no ArchiveActor, a case that
    // the copy has to turn down just like an empty selection.
    Ring::Get().AddGoComponent<SelectedTarget>(*box);
    EventManager::Post(MODEL_EVENT::ON_COPY_OBJ);
    EventManager::Post(ProtoEvent::OPEN_MANGA);
    EXPECT_THAT(Ring::Get().GetGoEntityList<ArchiveActor>(), IsEmpty());
    EXPECT_THAT(TakeQueued(), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
