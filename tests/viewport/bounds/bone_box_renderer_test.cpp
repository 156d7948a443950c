/*
 * Checks how a model gives way to a drawn box when the bounding box effect is chosen and comes
 * back with the material effect. The fixture builds a fresh actor for a test, and UseEffect sends
 * the effect through MaterialCom and runs frames before the test reads the result. The tests then
 * look at renderer states, at the wireframe copies, at the path of the box's line and at the
 * line's width. The last two tests read the line by reference while the box effect is on.
 */
#include "viewport/bounds/bone_box_renderer.h"

#include <set>

#include "actor/materials/material_com.h"
#include "actor/rig/fk/fk_bone.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/line_renderer.h"
#include "render/layers/layer_com.h"
#include "render/wireframe/wire_frame_eff.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

class BoneBox : public ActorTest {
protected:
    void UseEffect(pb::TranInfo::VisualEffect effect) {
        World::Com<MaterialCom>()->UseVisualEffect(actor.index, effect);
        RunFrames();
    }
    /// The renderers of the model, and whether each is enabled, apart from the outline's own.
    std::vector<std::pair<Ref<Renderer>, bool>> States() const {
        std::vector<std::pair<Ref<Renderer>, bool>> states;
        for (const Ref<Renderer>& renderer : actor.GetComponentsInChildren<Renderer>(Inactive::Include)) {
            // The box effect brings a line renderer of its own, so leaving line renderers out
            // keeps lists taken before and after the effect comparable element by element.
            if (!dynamic_cast<const LineRenderer*>(renderer.Get()))
                states.emplace_back(renderer, renderer->IsEnabled());
        }
        return states;
    }

    ArchiveActor& actor = AddActor();
};

TEST_F(BoneBox, ReplacesTheModelByItsOutlineAndGivesBackEachRenderersState) {
    const Ref<SkinnedMeshRenderer> skin = actor.GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    // With the skin off beforehand, restoring the saved states can be told apart from simply
    // enabling everything.
    skin->SetEnabled(false);
    const auto before = States();
    UseEffect(pb::TranInfo::BoundingBox);

    const Ref<BoneBoxRenderer> box = actor.GetComponent<BoneBoxRenderer>();
    ASSERT_TRUE(box && box->lineRenderer);
    EXPECT_TRUE(box->lineRenderer->IsEnabled());
    EXPECT_EQ(box->boxRoot->Layer(), FindLayer("LayerActor").value());
    int handles = 0;
    for (const auto& [renderer, wasEnabled] : before) {
        // A renderer with an FKBone on its own object must keep its earlier state, while the
        // others must be off whatever they were before.
        const bool isHandle = static_cast<bool>(renderer->GetComponent<FKBone>());
        handles += isHandle;
        EXPECT_EQ(renderer->IsEnabled(), isHandle && wasEnabled) << renderer->GetObject().name;
    }
    // Without a handle in the list, the handle case of the loop above would pass untested.
    EXPECT_GT(handles, 0);

    UseEffect(pb::TranInfo::Material);
    EXPECT_FALSE(box->lineRenderer->IsEnabled());
    EXPECT_EQ(States(), before);  // The hidden skin stays hidden.
}

TEST_F(BoneBox, TakesThePlaceOfTheWireframeAndMaterialBringsTheModelBack) {
    const Ref<SkinnedMeshRenderer> skin = actor.GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    World::Com<MaterialCom>()->UseWireFrame(actor.index, pb::TranInfo::Wireframe, true);
    const Ref<WireFrameEff> wireframe = actor.GetComponent<WireFrameEff>();
    ASSERT_TRUE(wireframe && !wireframe->objs.empty());
    // Reads the copies anew at each call, so the same lambda serves before and after the effects
    // change.
    const auto linesShow = [&] {
        return std::ranges::any_of(wireframe->objs, [](const Ref<SceneObject>& copy) { return copy->IsActive(); });
    };
    ASSERT_TRUE(linesShow());

    UseEffect(pb::TranInfo::BoundingBox);
    RunSeconds(0.2);
    EXPECT_FALSE(linesShow());
    EXPECT_FALSE(skin->IsEnabled());
    EXPECT_TRUE(actor.GetComponent<BoneBoxRenderer>()->lineRenderer->IsEnabled());

    UseEffect(pb::TranInfo::Material);
    RunSeconds(0.2);
    // Leaving the box must not bring back the wireframe that was on before it.
    EXPECT_FALSE(linesShow());
    EXPECT_TRUE(skin->IsEnabled());
}

TEST_F(BoneBox, TracesTheTwelveEdgesOfTheModelsBox) {
    UseEffect(pb::TranInfo::BoundingBox);
    const LineRenderer& line = *actor.GetComponent<BoneBoxRenderer>()->lineRenderer;
    Bounds model = actor.GetComponentInChildren<SkinnedMeshRenderer>()->WorldBounds();
    // Seventeen points make sixteen steps, so a path over twelve edges walks some of them more
    // than once.
    ASSERT_EQ(line.positions.size(), 17u);
    EXPECT_THAT(line.positions.front(), IsNear(line.positions[10]));
    // Every step runs along one axis, and the twelve edges are each walked at least once.
    std::set<std::pair<int, int>> edges;
    for (size_t i = 1; i < line.positions.size(); ++i) {
        const Vec3 step = line.positions[i] - line.positions[i - 1];
        // The comparison with zero is exact, so neighbouring points must share two coordinates to
        // the last bit.
        const int moved = (step.x != 0) + (step.y != 0) + (step.z != 0);
        EXPECT_EQ(moved, 1) << i;
        const auto cornerOf = [&](Vec3 p) {
            // Numbers a corner by the axes on which it agrees with the first point: that point is
            // 7, its neighbour along x is 6 and the opposite corner is 0.
            return (p.x == line.positions[0].x) + 2 * (p.y == line.positions[0].y) + 4 * (p.z == line.positions[0].z);
        };
        // Sorting the two corners makes an edge count once in either direction: 7 to 6 and 6 to 7
        // both give (6, 7).
        edges.insert(std::minmax(cornerOf(line.positions[i - 1]), cornerOf(line.positions[i])));
    }
    EXPECT_EQ(edges.size(), 12u);
    // The box holds the skin.
    const Bounds traced = Bounds::Around(line.positions);
    // If the traced box already holds the skin, growing the skin's bounds by it yields exactly the
    // traced box; any skin sticking out would shift min or max.
    model.Encapsulate(traced);
    EXPECT_THAT(model.min, IsNear(traced.min));
    EXPECT_THAT(model.max, IsNear(traced.max));
}

TEST_F(BoneBox, ItsLineWidensWithTheDistanceToTheView) {
    UseEffect(pb::TranInfo::BoundingBox);
    const LineRenderer& line = *actor.GetComponent<BoneBoxRenderer>()->lineRenderer;
    const Transform& eye = World::Com<LayerCom>()->mainCamera()->GetTransform();
    // Two distances tell a proportional width from a fixed one: 0.003 at 3 and 0.006 at 6.
    for (const float distance : {3.0f, 6.0f}) {
        actor.GetTransform().SetPosition(eye.Position() + eye.Forward() * distance);
        RunFrames();
        EXPECT_NEAR(line.startWidth, 0.001f * distance, 1e-5f) << distance;
        EXPECT_EQ(line.endWidth, line.startWidth);
    }
}

}  // namespace
}  // namespace Kuvo3
