// What an artist has done to a figure outlasts every way in which the figure is written to a node and rebuilt.

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/bus/protocal_tools.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/assets/assets_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

// Compares figures by the deformed vertices of their skins instead of by joint values, so a loss
// in the face or the gaze counts as much as one in the pose. The usual course is to record
// Surface(), put the actor through a rewrite, and ask Deviation() how far the furthest vertex has
// moved.
class ActorRoundTrip : public ActorTest {
protected:
    /// Every vertex of its skins in the world, which shows the pose, the shape, the face, the gaze and the clothes.
    static std::vector<Vec3> Surface(const ArchiveActor& actor) {
        std::vector<Vec3> surface;
        for (const auto& skin : actor.GetComponentsInChildren<SkinnedMeshRenderer>()) {
            // Deformed positions are local to the skin. Taken into the world, they also show a
            // figure that came back at a wrong place, turn or size.
            const Mat4 toWorld = skin->GetTransform().LocalToWorld();
            for (const Vec3 vertex : skin->Deformed()->positions) surface.push_back(toWorld.TransformPoint(vertex));
        }
        return surface;
    }

    // Lets 0.3 seconds pass for the rebuilt figure to settle, then pairs the vertices by their
    // order. A different count, as after a lost skin, gives infinity and so fails any upper bound.
    float Deviation(const ArchiveActor& actor, const std::vector<Vec3>& expected) {
        RunSeconds(0.3);
        const std::vector<Vec3> surface = Surface(actor);
        if (surface.size() != expected.size()) return kInfinity;
        float furthest = 0;
        for (size_t i = 0; i < surface.size(); ++i) furthest = std::max(furthest, Distance(surface[i], expected[i]));
        return furthest;
    }

    // The request carries no index and acts on the selection, so the actor has to be selected
    // alone first; the selection stays changed afterwards.
    void PlayExpression(const std::string& name, const ArchiveActor& actor) {
        SelectOnly(actor);
        auto request = Msg<pb::PlayPose>(R"({"id": "face_basic", "type": "PoseFace"})");
        request.set_path(LibraryPath("face/face_basic"));
        request.set_pose(name);
        Send(request);
    }

    // Holds three rebuilds against one record. The order matters: the undo must first bring the
    // actor back, because the copy is made from it and the reopened scene is saved with it.
    void ExpectToOutlastUndoCopyAndLoad(ArchiveActor& actor) {
        RunSeconds(0.3);
        const std::vector<Vec3> surface = Surface(actor);
        const pb::ArchiveNode node = actor.Archive();
        // Kept because the reopening replaces the actor, and the new one can only be looked up by
        // its index.
        const int index = actor.index;

        // Body and face are both changed, so that the undo has something to restore in each.
        Send(BodyPose("sit", actor));
        PlayExpression("angry", actor);
        actor.OnUndo(pb::Command::PlayPose, node, {});
        EXPECT_LT(Deviation(actor, surface), 1e-3f) << "undo";

        CopyIndexMap copies;
        EXPECT_LT(Deviation(*Assets().CopyAsset(actor, copies).As<ArchiveActor>(), surface), 1e-3f) << "copy";

        SaveAndReopenScene();
        EXPECT_LT(Deviation(*Ring::Get().Find<ArchiveActor>(index), surface), 1e-3f) << "load";
    }
};

TEST_F(ActorRoundTrip, ASquintAndAnExpression) {
    ArchiveActor& actor = AddActor(kBaseBody);
    // An offset, a quarter turn and a size other than 1, so that mixing up local and world values
    // moves vertices.
    actor.GetTransform().SetLocal({{3, 1, 2}, Quat::Euler(0, 90, 0), kOne * 2});
    Send(BodyPose("run", actor));
    const std::vector<Vec3> neutral = Surface(actor);
    PlayExpression("surprised", actor);
    // Makes sure that the expression moves the skin visibly; otherwise its loss would go unnoticed
    // in the checks that follow.
    EXPECT_GT(Deviation(actor, neutral), 0.005f);

    // The eyes get unequal angles, so a rebuild that gives one eye's values to both is noticed.
    actor.Rig()->fk->synchGaze = false;
    actor.Rig()->fk->SetEyeCtrlAngle(/*isLeft=*/true, 0.1f, 0.3f);
    actor.Rig()->fk->SetEyeCtrlAngle(/*isLeft=*/false, 0.9f, 0.6f);
    ExpectToOutlastUndoCopyAndLoad(actor);
}

TEST_F(ActorRoundTrip, AnUndoReachesMaskedLimbsAndLeavesThemMasked) {
    ArchiveActor& actor = AddActor();
    Send(BodyPose("kneel", actor));
    const std::vector<Vec3> kneeling = Surface(actor);
    const pb::ArchiveNode node = actor.Archive();

    Send(BodyPose("jump", actor));
    // Masked after the jump, so the foot has already left its kneeling place. The node was written
    // before the mask and must restore the foot without lifting the mask.
    actor.Rig()->GetIK(IKtype::LeftFoot)->poseWeight = 0;
    actor.OnUndo(pb::Command::PlayPose, node, {});
    EXPECT_LT(Deviation(actor, kneeling), 1e-3f);
    EXPECT_TRUE(actor.Rig()->IsMask(IKtype::LeftFoot));
}

TEST_F(ActorRoundTrip, ATemplateInstanceKeepsAnExpressionThatItsTemplateLacks) {
    auto save = Msg<pb::SaveKuvoPose>(R"({"operTarget": "Actor"})");
    // Saved before an expression is played, so the template file has none and the instance's
    // expression has to come from the scene file.
    save.set_optindex(AddActor(kBaseBody).index);
    save.set_path(dataFolder / "mine.bytes");
    Send(save);
    Assets().CreatePrefab("mine", save.path());
    // Looked up anew on each call, since the instance from before the reopening is gone after it.
    const auto content = []() -> ArchiveActor& {
        return *Ring::Get().GetSingleton<ArchivePrefab>()->prefab.As<ArchiveActor>();
    };

    PlayExpression("surprised", content());
    RunSeconds(0.3);
    const std::vector<Vec3> surprised = Surface(content());
    SaveAndReopenScene();
    EXPECT_LT(Deviation(content(), surprised), 1e-3f);
}

TEST_F(ActorRoundTrip, AnActorThatWasLoadedHiddenShowsUpInItsPose) {
    ArchiveActor& actor = AddActor(kBaseBody);
    actor.GetTransform().SetPosition({2, 0, 1});
    Send(BodyPose("crouch", actor));
    RunSeconds(0.3);
    const std::vector<Vec3> crouching = Surface(actor);
    const Vec3 handControl = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform().Position();
    actor.SetArchiveActive(false);

    SaveAndReopenScene();
    // Time passes while the figure is still hidden; it has to show the right pose once it is
    // activated.
    RunSeconds(0.3);
    ArchiveActor& loaded = *Ring::Get().GetSingleton<ArchiveActor>();
    loaded.SetArchiveActive(true);
    EXPECT_LT(Deviation(loaded, crouching), 1e-3f);
    // The vertices do not tell where a control stands, so the hand's control is compared on its
    // own.
    EXPECT_LT(Distance(loaded.Rig()->GetIK(IKtype::LeftHand)->GetTransform().Position(), handControl), 1e-3f);
}

// The hand tips are placed a fixed distance beyond the fingers in the world, so their place below the hand depends on
// the size at which the figure stands; augmented reality shrinks the whole scene, but a save writes it at its own size.
TEST_F(ActorRoundTrip, AFigureShrunkInAugmentedRealityIsSavedAtItsOwnSize) {
    ArchiveActor& actor = AddActor();
    const int index = actor.index;
    Send(BodyPose("run", actor));
    const auto root = Assets().AddAiRoot("AiRootTran")->GetComponent<ArchiveArRoot>();
    root->SetArModel();
    root->GetTransform().SetLocal({{1, 0, -2}, Quat::Euler(0, 40, 0), kOne / 10});
    RunSeconds(0.3);

    // A figure that is not among the top nodes gives an empty frame, which the count of two tips
    // then turns into a failure.
    const auto poseInFile = [index](const std::filesystem::path& path) {
        const pb::KuvoScene scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(path).value();
        const auto node = std::ranges::find(scene.nodes(), index, &pb::ArchiveNode::index);
        return node == scene.nodes().end() ? pb::Frame() : node->frame();
    };
    // Keeps the order of the frame's nodes, by which the two saves are paired below.
    const auto tips = [](const pb::Frame& frame) {
        std::vector<Vec3> found;
        for (const pb::NodeTransform& node : frame.nodes()) {
            if (node.path().ends_with("HandTip_IKBinding"))
                found.push_back(ProtocalTools::StructToVector3(node.position()));
        }
        return found;
    };
    pb::SaveKuvoScene save;
    save.set_path(dataFolder / "shrunk.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    const pb::Frame shrunk = poseInFile(save.path());
    ASSERT_THAT(tips(shrunk), testing::SizeIs(2));

    OpenScene(save.path());
    RunSeconds(0.3);
    save.set_path(dataFolder / "again.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    const pb::Frame again = poseInFile(save.path());
    ASSERT_THAT(tips(again), testing::SizeIs(2));
    // A fixed world distance d below a root at a tenth of the size is 10 * d in local units, so a
    // tip saved at the shrunken size would miss by far more than the tolerance.
    for (size_t i = 0; i < 2; ++i) EXPECT_LT(Distance(tips(shrunk)[i], tips(again)[i]), 1e-4f) << i;
}

}  // namespace
}  // namespace Kuvo3
