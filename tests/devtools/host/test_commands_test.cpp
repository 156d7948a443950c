#include <tuple>

#include "common/control/game_control.h"
#include "common/models/layer_model.h"
#include "common/models/res_object.h"
#include "common/views/base_view.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "platform/input/input.h"
#include "scene/actors/archive_actor.h"
#include "support/editor_test.h"
#include "ui/widgets/helpers/template_parts.h"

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
        EventManager::AddEventListener(MainEvent::SCENE_RESET, [this] { ++resets; });
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    /// Holds Left Control and presses the keys together in one frame.
    void PressWithControl(std::initializer_list<Key> keys) {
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
    ASSERT_TRUE(input.IsEditing());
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
    log.TakeLines();
    PressWithControl({Key::A, Key::L});
    EXPECT_EQ(resets, 0) << "A comes after L";
    EXPECT_THAT(log.TakeLines(), Contains(HasSubstr("Find Doll : "))) << "L lists the figures";
    PressWithControl({Key::A});
    EXPECT_EQ(resets, 1) << "alone, A acts";
    EXPECT_THAT(log.TakeLines(), testing::Not(Contains(HasSubstr("Find Doll : "))));
}

TEST_F(TestCommands, LeftControlBSamplesTheReferenceSkeletonAndLogsItsClipsLength) {
    Simulator().SetShowDebugPannel(true);
    TakeErrors();
    PressWithControl({Key::B});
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
    Kuvo3TestCom::VisitTree(root, [&](int isParent, int depth, const pb::ArchiveNode& node) {
        visits.emplace_back(isParent, depth, node.id());
    });
    EXPECT_THAT(visits, ElementsAre(std::tuple(1, 0, "room"), std::tuple(0, 1, "chair"), std::tuple(1, 1, "table"),
                                    std::tuple(0, 2, "cup"), std::tuple(0, 0, "lamp")));
}

TEST_F(TestCommands, CommandsGoToTheEngineAsAHostWouldSendThem) {
    KuvoLab::ResObject item;
    item.uri = "a/b.kvb";
    item.file_name = "b";
    Simulator().AddActor(item);
    const auto actor = LastQueued<pb::AddActor>();
    EXPECT_EQ(actor.id(), "b");
    EXPECT_EQ(actor.path(), DataFolder().string() + "/file_cache/android/a/b.kvb");

    item.uri = "../../outside.kvb";
    EXPECT_ANY_THROW(Simulator().AddActor(item));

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

TEST_F(TestCommands, WithNothingSelectedThePoseToolsDoNothing) {
    Simulator().SaveCurActorPose();
    Simulator().DetectSelectTarget();
    EXPECT_FALSE(Simulator().curEntity);
    EXPECT_FALSE(std::filesystem::exists(Kuvo3TestCom::OutputFolder() / "PoseTmp.pose"));
}

}  // namespace
}  // namespace Kuvo3
