// Saving a scene with a figure in it, loading the file and saving again writes the same figure: its pose and the
// panel records of its bones and controls.

#include <gmock/gmock.h>

#include "actor/rig/ik/ik_component.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "reliability/scene_differences.h"
#include "scene/actors/archive_actor.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

class ActorFileRoundTrip : public SceneTest {
protected:
    void AddFigure(const std::string& id = "ch_mannequin") {
        pb::AddActor request;
        request.set_id(id);
        request.set_path(LibraryPath("ch/" + id));
        Send(request);
        RunFrames(10);
    }

    void PlayBodyPose(const std::string& pose) {
        auto request = Msg<pb::PlayPose>(R"({"id": "pose_basic", "type": "Body"})");
        request.set_path(LibraryPath("pose/ch/movable/pose_basic"));
        request.set_pose(pose);
        request.add_actors(Ring::Get().GetSingleton<ArchiveActor>()->index);
        Send(request);
        RunFrames(10);
    }

    /// The figures of a scene file, and nothing else of it.
    static pb::KuvoScene Figures(const pb::KuvoScene& scene) {
        pb::KuvoScene figures;
        for (const pb::ArchiveNode& node : scene.nodes()) {
            if (node.type() == pb::Actor) *figures.add_nodes() = node;
        }
        return figures;
    }

    /// Loads the last file and saves it again, as often as asked; the differences of each save from the one before.
    std::string SaveLoadSave(int rounds = 1) {
        pb::KuvoScene saved = SaveScene(DataPath("round0.scene"));
        std::string differences;
        for (int round = 1; round <= rounds; ++round) {
            LoadScene(DataPath("round" + std::to_string(round - 1) + ".scene"));
            RunFrames(10);
            pb::KuvoScene again = SaveScene(DataPath("round" + std::to_string(round) + ".scene"));
            const std::string found = SceneDifferences(Figures(saved), Figures(again));
            if (!found.empty()) differences += "round " + std::to_string(round) + ":\n" + found;
            saved = std::move(again);
        }
        return differences;
    }
};

// The guides below the fingers of one hand, and those below the toes of one foot, share a name and so a path.
TEST_F(ActorFileRoundTrip, EveryBoneBelowTheHipsComesBackWhereItWasEvenWhereNamesRepeat) {
    AddFigure();
    EXPECT_EQ(SaveLoadSave(2), "") << "as added";
    PlayBodyPose("sit");
    EXPECT_EQ(SaveLoadSave(), "") << "posed";

    // Raising a heel puts the guides of its toes back on their tips.
    const Ref<IKComponent> rig = Ring::Get().GetSingleton<ArchiveActor>()->Rig();
    rig->BindEvent();
    EventManager::Post(IKComponent::CHANGE_FOOTGERS, std::string("脚后跟"), 80.f, true);
    RunFrames(5);
    rig->UnBindEvent();
    EXPECT_EQ(SaveLoadSave(), "") << "with the toes driven";
}

TEST_F(ActorFileRoundTrip, ACopiedFigureWithoutKeysReadsBackAsSavedAndStaysHuman) {
    const auto keys = [this](int figure, pb::AnimationKeyOperation::Opertype type) {
        pb::AnimationKeyOperation request;
        request.set_index(figure);
        request.set_channel("localPosition.x");
        request.set_type(type);
        request.set_endframe(100);
        Send(request);
    };
    const auto copy = [this](int figure) {
        Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", figure).c_str()));
        Send<pb::CopyObject>(R"({"operType": "CopySelf"})");
        return Await<pb::CopyObject>().indexmap(0).value();
    };
    const auto copyOf = [](const pb::KuvoScene& scene, int index) {
        const auto found = std::ranges::find(scene.nodes(), index, &pb::ArchiveNode::index);
        return found == scene.nodes().end() ? pb::ArchiveNode() : *found;
    };
    AddFigure();
    const int original = Ring::Get().GetSingleton<ArchiveActor>()->index;
    keys(original, pb::AnimationKeyOperation::Add);
    const int copied = copy(original);
    // The copy brings the keys along; with them gone, it still holds an animation.
    keys(copied, pb::AnimationKeyOperation::Delete);
    RunFrames(10);

    const pb::KuvoScene saved = SaveScene(DataPath("copied.scene"));
    LoadScene(DataPath("copied.scene"));
    RunFrames(10);
    EXPECT_EQ(SceneDifferences(Figures(saved), Figures(SaveScene(DataPath("again.scene")))), "");

    keys(copied, pb::AnimationKeyOperation::Add);
    const pb::ArchiveNode keyed = copyOf(SaveScene(DataPath("keyed.scene")), copied);
    EXPECT_TRUE(keyed.anim().ishuman());
    EXPECT_EQ(keyed.anim().node_data_size(), 1);
}

/// The records of the figure's bones and controls, as "kind path" lines in file order.
std::string BoneRecords(const pb::KuvoScene& scene) {
    std::string lines;
    for (const pb::ArchiveNode& node : scene.nodes()) {
        if (node.type() != pb::Actor) continue;
        for (const pb::TranInfo& record : node.traninfo().childs()) {
            const std::string& path = record.pathname();
            lines += std::to_string(record.otype()) + " " + (path.empty() ? "(no path)" : path) + "\n";
        }
    }
    return lines;
}

// The eyes follow their gaze target and may not be rolled: their records are made before any selection, and a load
// that could not find them kept the stored ones and made fresh ones beside them, so the file grew at every save.
TEST_F(ActorFileRoundTrip, TheEyeRecordsNameTheirBonesAndAreNotAddedAgainByALoad) {
    AddFigure();
    const Ref<IKComponent> rig = Ring::Get().GetSingleton<ArchiveActor>()->Rig();
    const Ref<Transform> actor = Ring::Get().GetSingleton<ArchiveActor>()->GetTransform();
    const std::string records = BoneRecords(SaveScene(DataPath("added.scene")));
    for (const BonePath eye : {BonePath::LeftEye, BonePath::RightEye}) {
        const std::string path = KuvoUtils::GetPathNameInParent(*rig->GetBindingNode(eye), actor);
        EXPECT_THAT(records, testing::HasSubstr("16 " + path + "\n")) << EnumName(eye);
    }
    EXPECT_THAT(records, testing::Not(testing::HasSubstr("(no path)")));

    EXPECT_EQ(SaveLoadSave(3), "");
    EXPECT_EQ(BoneRecords(SaveScene(DataPath("again.scene"))), records);
}

// A file written before the eyes named their bones loads without its unnamed records, and stays as the first save.
TEST_F(ActorFileRoundTrip, AFileWithUnnamedBoneRecordsLosesThemAtItsNextSave) {
    AddFigure();
    pb::KuvoScene scene = SaveScene(DataPath("clean.scene"));
    const std::string clean = BoneRecords(scene);
    for (pb::ArchiveNode& node : *scene.mutable_nodes()) {
        if (node.type() != pb::Actor) continue;
        for (int i = 0; i < 4; ++i) node.mutable_traninfo()->add_childs()->set_otype(16);
    }
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(DataPath("grown.scene"), scene));

    LoadScene(DataPath("grown.scene"));
    RunFrames(10);
    EXPECT_EQ(BoneRecords(SaveScene(DataPath("healed.scene"))), clean);
}

}  // namespace
}  // namespace Kuvo3
