// Saving a scene with a figure in it, loading the file and saving again writes the same pose.

#include "actor/rig/ik/ik_component.h"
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

    /// The poses of the figures in a scene file, and nothing else of it.
    static pb::KuvoScene Poses(const pb::KuvoScene& scene) {
        pb::KuvoScene poses;
        for (const pb::ArchiveNode& node : scene.nodes()) {
            if (node.type() != pb::Actor) continue;
            pb::ArchiveNode& pose = *poses.add_nodes();
            pose.set_index(node.index());
            *pose.mutable_frame() = node.frame();
        }
        return poses;
    }

    std::string SaveLoadSave() {
        const pb::KuvoScene saved = SaveScene(DataPath("first.scene"));
        LoadScene(DataPath("first.scene"));
        RunFrames(10);
        return SceneDifferences(Poses(saved), Poses(SaveScene(DataPath("second.scene"))));
    }
};

// The guides below the fingers of one hand, and those below the toes of one foot, share a name and so a path.
TEST_F(ActorFileRoundTrip, EveryBoneBelowTheHipsComesBackWhereItWasEvenWhereNamesRepeat) {
    AddFigure();
    EXPECT_EQ(SaveLoadSave(), "") << "as added";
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

}  // namespace
}  // namespace Kuvo3
