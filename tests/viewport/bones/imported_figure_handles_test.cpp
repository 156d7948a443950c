/*
 * Imports a written PMX figure as a host would, selects it by a click on its spine, then touches
 * the screen along the spine and checks that the bone handle there takes the gizmo. The fixture
 * does the import, the view setup and the first selection; the test adds a physics body around the
 * chest, so the touch has to reach the bone through it.
 */
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "import/mmd/model/pmx_writer.h"
#include "import/service/import_test.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3::test {
namespace {

/// An MMD figure brought in by the user, seen from the front in the free view and tapped into the selection.
class ImportedFigureHandles : public ImportTest {
protected:
    ArchiveActor& Bring(const PmxModel& model) {
        Import(pb::MMD_Actor, Picked("figure.pmx", WritePmx(model)));
        Load(pb::MMD_Actor, "figure");
        RunUntil([&] { return Actors() == 1; }, "the figure to be added");
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        Send<pb::SetCamera>(R"({"id": "c_0"})");
        RunFrames(10);
        ArchiveActor& actor = Newest();
        // The click goes straight to the camera handler, so the control layer is set to Camera by
        // hand first. The half second after it lets the selection settle before the actor is
        // returned.
        World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::Camera);
        World::Com<InputCom>()->CameraOnClick(Screen(Bone(actor, HumanBone::Spine).Position()));
        RunSeconds(0.5);
        return actor;
    }

    static Vec3 Screen(Vec3 world) { return World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(world); }

    void Tap(Vec3 at) {
        Input::FeedTouch(0, TouchPhase::Began, {at.x, at.y});
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, {at.x, at.y});
        RunSeconds(0.5);
    }
};

TEST_F(ImportedFigureHandles, HerBonesArePickedThroughTheBodiesThatHerHairKeepsOutOf) {
    // A box about her chest, which follows her upper body as MMD figures' bodies do.
    PmxModel model = HumanoidPmx();
    model.bodies.push_back(
        {.name = "chest", .bone = BoneIndex(model, "上半身"), .shape = 1, .size = {3, 3, 2}, .position = {0, 12, 0}});
    ArchiveActor& actor = Bring(model);
    ASSERT_TRUE(World::Com<OptModelIkCom>()->IsTargetObj(actor.GetTransform()));

    const Ref<FKBone> spine = actor.Rig()->fk->GetBone(BonePath::Spine);
    ASSERT_TRUE(spine);
    // A fifth of the way from spine to neck lies on the spine bone's own length, clear of the
    // joint at either end.
    const Vec3 onTheSpine =
        Screen(Lerp(Bone(actor, HumanBone::Spine).Position(), Bone(actor, HumanBone::Neck).Position(), 0.2f));
    Tap(onTheSpine);
    EXPECT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(spine->GetTransform())) << "the bone has the gizmo";
    // Asserted, not expected, because front() on an empty list is undefined.
    ASSERT_FALSE(actor.Rig()->fk->curSelectBones.empty());
    EXPECT_EQ(actor.Rig()->fk->curSelectBones.front().Get(), &spine->GetTransform()) << "and is lit";
}

}  // namespace
}  // namespace Kuvo3::test
