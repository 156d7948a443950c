/*
 * Checks the simulator's debug keys, its walks over scene trees and the commands it sends to the
 * engine. The fixture waits for the editor to start and then counts scene resets, which is how
 * most key tests see whether Ctrl+A acted. Keys are fed as input and take effect while frames run,
 * so the order of feeding, running and checking matters. Commands are read back from the queue
 * with LastQueued, and files are looked for in the simulator's output folder.
 */
#include <tuple>

#include "common/models/layer_model.h"
#include "common/models/res_object.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "platform/input/input.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "support/editor_test.h"
#include "ui/framework/base_view.h"
#include "ui/framework/game_control.h"
#include "ui/widgets/helpers/template_parts.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class TestCommands : public EditorTest {
protected:
    TestCommands() {
        RunUntil([] { return GameControl::GetInstance() && BaseGameControl::isInit(); }, "the editor's start");
        // The listener is added after the wait, so resets during the editor's start are not
        // counted and each test begins at zero.
        EventManager::AddEventListener(MainEvent::SCENE_RESET, [this] { ++resets; });
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    /// Holds Left Control and presses the keys together in one frame.
    void PressWithControl(std::initializer_list<Key> keys) {
        // Left Control gets a frame of its own and is already held when the other keys arrive.
        // Those are all fed before the next frame runs, so the editor sees them go down together,
        // whatever their order in the list.
        Input::FeedKey(Key::LeftControl, true);
        RunFrames();
        for (const Key key : keys) Input::FeedKey(key, true);
        RunFrames();
        for (const Key key : keys) Input::FeedKey(key, false);
        Input::FeedKey(Key::LeftControl, false);
        RunFrames();
    }

    int resets = 0;
};

// Ctrl+A is what a desktop user presses to select all; only a developer's switch makes it reset the scene.
TEST_F(TestCommands, DebugKeysActOnlyBehindTheDeveloperSwitchAndWithLeftControl) {
    PressWithControl({Key::A});
    EXPECT_EQ(resets, 0);
    // The page key is checked next to the reset count, because a working Ctrl+A changes both: it
    // becomes "2" further down.
    EXPECT_EQ(Simulator().fileKey, "0");

    Simulator().SetShowDebugPannel(true);
    Input::FeedKey(Key::A, true);
    RunFrames();
    Input::FeedKey(Key::A, false);
    RunFrames();
    EXPECT_EQ(resets, 0) << "A without Left Control";

    PressWithControl({Key::A});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Simulator().fileKey, "2");
    EXPECT_EQ(Simulator().paintingType, pb::OpenPainting::Normal);
}

TEST_F(TestCommands, DebugKeysAreTextWhileAFieldHasTheKeyboard) {
    Simulator().SetShowDebugPannel(true);
    RunFrames(2);
    const Ref<Transform> layer = KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::TIPS);
    ASSERT_TRUE(layer);
    TextInput& input =
        KuvoLab::TemplateParts::AddInput(layer->GetObject(), "名称", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
    RunFrames(2);
    Tap("名称");
    // The field must really have the keyboard here; otherwise the test would say nothing about
    // typing.
    ASSERT_TRUE(input.IsEditing());
    // The developer switch is on and the keys are those that reset the scene in the test above, so
    // only the open field can hold them back.
    PressWithControl({Key::A});
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Simulator().fileKey, "0");
}

TEST_F(TestCommands, OnlyTheFirstDebugKeyOfTheTableActs) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    Simulator().SetShowDebugPannel(true);
    // Loading the figure may write lines of its own. Taking them now leaves only what the key
    // press logs.
    log.TakeLines();
    // A is fed before L and L still wins, so the order of the table decides and not the order of
    // the keys.
    PressWithControl({Key::A, Key::L});
    EXPECT_EQ(resets, 0) << "A comes after L";
    EXPECT_THAT(log.TakeLines(), Contains(HasSubstr("Find Doll : "))) << "L lists the figures";
    // A second press without L shows that A was passed over and not switched off. The log was
    // emptied just before, so the missing "Find Doll" line belongs to this press.
    PressWithControl({Key::A});
    EXPECT_EQ(resets, 1) << "alone, A acts";
    EXPECT_THAT(log.TakeLines(), testing::Not(Contains(HasSubstr("Find Doll : "))));
}

TEST_F(TestCommands, LeftControlBSamplesTheReferenceSkeletonAndLogsItsClipsLength) {
    Simulator().SetShowDebugPannel(true);
    TakeErrors();
    PressWithControl({Key::B});
    // A plain string in Contains must equal a whole line, so both the skeleton's name and the
    // length have to match exactly.
    EXPECT_THAT(TakeErrors(), Contains("The clip of \"Gebulin_Gujia_ani_p\" lasts 1 s"));
}

TEST_F(TestCommands, TheSceneTreeReportsParentsBeforeTheirChildrenWithTheirDepth) {
    pb::ArchiveNode root;
    pb::ArchiveNode& object = *root.add_nodes();
    object.set_id("room");
    object.add_nodes()->set_id("chair");
    pb::ArchiveNode& table = *object.add_nodes();
    table.set_id("table");
    table.add_nodes()->set_id("cup");
    root.add_nodes()->set_id("lamp");

    std::vector<std::tuple<int, int, std::string>> visits;
    // The first argument is 1 for a node with children and 0 for a leaf. The root is not reported
    // itself: its children start at depth 0, so "cup", below "table" in "room", comes at depth 2.
    Kuvo3TestCom::VisitTree(root, [&](int isParent, int depth, const pb::ArchiveNode& node) {
        visits.emplace_back(isParent, depth, node.id());
    });
    EXPECT_THAT(visits, ElementsAre(std::tuple(1, 0, "room"), std::tuple(0, 1, "chair"), std::tuple(1, 1, "table"),
                                    std::tuple(0, 2, "cup"), std::tuple(0, 0, "lamp")));
}

// The walk over live objects goes from archive object to archive object: one below a plain object is not reached.
TEST_F(TestCommands, TheLiveWalkVisitsArchiveObjectsWhoseParentIsOne) {
    const auto archived = [](const char* name, const Ref<Transform>& parent) {
        return SceneObject::Create(name, parent)->AddComponent<ArchiveBase>();
    };
    const Ref<ArchiveBase> room = archived("room", nullptr);
    const Ref<ArchiveBase> chair = archived("chair", room->GetTransform());
    archived("leg", chair->GetTransform());
    // "hidden" is an archive object, but its parent "plain" is not, so the walk stops before
    // reaching it.
    archived("hidden", SceneObject::Create("plain", room->GetTransform())->GetTransform());
    // An inactive object still belongs to the scene and has to be visited like the others.
    archived("stored", room->GetTransform())->GetObject().SetActive(false);

    std::vector<std::tuple<int, int, std::string>> visits;
    // Unlike VisitTree, this walk reports the object it starts from, at the depth passed in.
    // "room" is therefore the first visit, at 0.
    Kuvo3TestCom::ScanSceneTree(
        [&](int isParent, int depth, ArchiveBase& node) { visits.emplace_back(isParent, depth, node.GetName()); },
        *room, 0);
    EXPECT_THAT(visits, ElementsAre(std::tuple(1, 0, "room"), std::tuple(1, 1, "chair"), std::tuple(0, 2, "leg"),
                                    std::tuple(0, 1, "stored")));
}

TEST_F(TestCommands, CommandsGoToTheEngineAsAHostWouldSendThem) {
    KuvoLab::ResObject item;
    item.uri = "a/b.kvb";
    item.file_name = "b";
    Simulator().AddActor(item);
    const auto actor = LastQueued<pb::AddActor>();
    EXPECT_EQ(actor.id(), "b");
    // The item's uri is appended to the cache folder below the data folder, and its file_name
    // becomes the actor's id.
    EXPECT_EQ(actor.path(), DataFolder().string() + "/file_cache/android/a/b.kvb");

    // Two steps up from file_cache/android lead out of the cache folder. Such a uri has to throw
    // instead of becoming a command.
    item.uri = "../../outside.kvb";
    EXPECT_ANY_THROW(Simulator().AddActor(item));

    // The flag chooses the left hand. The name "h_1_1" travels as the pose, while the id and the
    // file name come from the pose set "pose_cp1_006".
    Simulator().PlayHand("h_1_1", true);
    const auto hand = LastQueued<pb::PlayPose>();
    EXPECT_EQ(hand.type(), pb::PlayPose::LeftHand);
    EXPECT_EQ(hand.id(), "pose_cp1_006");
    EXPECT_EQ(hand.pose(), "h_1_1");
    EXPECT_NE(hand.path().find("Kuvo3TestRes/pose/pose_cp1_006.kvp"), std::string::npos) << hand.path();
    Simulator().PlayPose("p_2_2");
    EXPECT_NE(LastQueued<pb::PlayPose>().path().find("Kuvo3TestRes/Pose/"), std::string::npos);
    EXPECT_EQ(LastQueued<pb::PlayPose>().type(), pb::PlayPose::Body);

    Simulator().SwitchFace();
    EXPECT_EQ(LastQueued<pb::PlayPose>().type(), pb::PlayPose::PoseFace);
    EXPECT_EQ(LastQueued<pb::PlayPose>().pose(), "2");
    EXPECT_EQ(LastQueued<pb::PlayPose>().path(), "");
}

TEST_F(TestCommands, LeftControlCCapturesTheOpenPageIntoTheOutputFolder) {
    // The wait is for the page message and not just the component, because the page size compared
    // below is read from that message.
    RunUntil([] { return World::Com<PaintingCom>() && World::Com<PaintingCom>()->tempPaintingMsg; }, "the first page");
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    // With the folder gone, finding it later proves that the key press made it.
    std::filesystem::remove_all(Kuvo3TestCom::OutputFolder());
    Simulator().SetShowDebugPannel(true);
    // Empties the queue so that the capture found below was sent by this press.
    queued.clear();
    PressWithControl({Key::C});
    const auto shot = LastQueued<pb::CapturePainting>();
    EXPECT_EQ(shot.shottype(), pb::CapturePainting::Shotcut);
    EXPECT_EQ(shot.path(), (Kuvo3TestCom::OutputFolder() / "Shotcut.png").string());
    EXPECT_TRUE(std::filesystem::is_directory(Kuvo3TestCom::OutputFolder())) << "made before the engine writes there";
    EXPECT_EQ(shot.size().width(), painting->tempPaintingMsg->pagesize().width());
    EXPECT_EQ(shot.size().height(), painting->tempPaintingMsg->pagesize().height());
    EXPECT_FALSE(shot.showguides());
    EXPECT_TRUE(shot.showbgcolor());
}

// Z puts the feet of one skeleton where those of the other stand; the other bones stay.
TEST_F(TestCommands, LeftControlZMovesTheFeetOfTheSkeletonOntoTheOthers) {
    const auto bone = [](const char* name, const Ref<SceneObject>& parent, Vec3 at) -> Ref<Transform> {
        const Ref<SceneObject> object = SceneObject::Create(name, parent->GetTransform());
        // SetPosition works in world space, and the checks below read Position() as well.
        object->GetTransform().SetPosition(at);
        return object->GetTransform();
    };
    Simulator().SetShowDebugPannel(true);
    PressWithControl({Key::Z});  // Without the skeletons, which only a test scene sets, nothing happens.

    const Ref<SceneObject> feet = SceneObject::Create("feet"), skeleton = SceneObject::Create("skeleton");
    bone("LeftFoot", feet, {1, 0, 0});
    // "Knee" exists in both skeletons at different places. A tool that matched every shared name
    // would move it to (5, 5, 5), and the check below would catch that.
    bone("Knee", feet, {5, 5, 5});
    const Ref<Transform> foot = bone("LeftFoot", skeleton, {}), knee = bone("Knee", skeleton, {});
    Simulator().footSkeleton = feet->GetTransform();
    Simulator().curSkeleton = skeleton->GetTransform();
    PressWithControl({Key::Z});
    EXPECT_EQ(foot->Position(), Vec3(1, 0, 0));
    EXPECT_EQ(knee->Position(), Vec3());
    // ElementsAre allows exactly one line for both presses: the first Z, without skeletons, wrote
    // none, and the second reports the foot but not the knee.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("LeftFoot : ")));
}

TEST_F(TestCommands, TheSelectedFiguresPoseIsWrittenBesideTheDataFolderWithoutAName) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
    // The SelectedTarget on the figure's entity is set by hand, without the selection component,
    // and is enough for both tools called below.
    Ring::Get().AddGoComponent<SelectedTarget>(Ring::GetGoEntity(actor->GetObject()));
    // Removes any earlier PoseTmp.pose, so the file read back must come from this save, which also
    // has to make the folder again.
    std::filesystem::remove_all(Kuvo3TestCom::OutputFolder());

    Simulator().SaveCurActorPose();
    const auto pose = ProtocalTools::ReadMsgFromFile<pb::PoseLibItem>(Kuvo3TestCom::OutputFolder() / "PoseTmp.pose");
    ASSERT_TRUE(pose);
    EXPECT_EQ(pose->name(), "");
    EXPECT_GT(pose->pose().nodes_size(), 0);
    // Run after the save, it stores the marked entity in curEntity, where the test below expects
    // none.
    Simulator().DetectSelectTarget();
    EXPECT_EQ(Simulator().curEntity, Ring::GetGoEntity(actor->GetObject()));
}

// Neither tool may fail without a selection: no entity is remembered and no pose file appears.
TEST_F(TestCommands, WithNothingSelectedThePoseToolsDoNothing) {
    Simulator().SaveCurActorPose();
    Simulator().DetectSelectTarget();
    EXPECT_FALSE(Simulator().curEntity);
    EXPECT_FALSE(std::filesystem::exists(Kuvo3TestCom::OutputFolder() / "PoseTmp.pose"));
}

}  // namespace
}  // namespace Kuvo3
