/*
 * Checks the corner marks that a BoundingBoxRenderer draws round the renderers under its render
 * root. The fixture builds a cube with the component on it, and each test calls UpdateMesh with a
 * batch and then reads the box from pointMin and pointMax or the drawn lines from the batch. Lines
 * are compared by fingerprint with a batch that ExpectedMarks fills by its own reckoning.
 */
#include "viewport/bounds/bounding_box_renderer.h"

#include "platform/geometry/primitives.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/line_renderer.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

class CornerMarks : public EngineTest {
protected:
    /// A unit cube at `position` in the world, under a parent that has been moved and turned.
    Transform& CubeUnderMovedParent(Vec3 position) {
        Transform& parent = SceneObject::Create("parent")->GetTransform();
        parent.SetPosition({5, 0, 0});
        parent.SetEulerAngles({0, 30, 0});
        Transform& object = SceneObject::Create("object", parent)->GetTransform();
        object.SetPosition(position);
        // Position and rotation are set in the world after the parent has moved, so they cancel
        // the parent's turn. Left turned by 30 degrees, the unit cube would fill a world box about
        // 1.37 wide in x and z instead of 1.
        object.SetRotation({});
        object.GetObject().AddComponent<MeshRenderer>()->mesh = MakeCubeMesh();
        marks = object.GetObject().AddComponent<BoundingBoxRenderer>();
        marks->SetRenderRoot(object);
        return object;
    }
    /// The 24 marks of a box, worked out corner by corner.
    static uint64_t ExpectedMarks(Vec3 min, Vec3 max) {
        ImmediateBatch expected;
        expected.SetColor(BoundingBoxRenderer::kMarkColor);
        expected.Begin(ImmediateBatch::Primitive::Lines);
        const Vec3 edge = (max - min) * 0.2f;
        for (const Vec3 corner :
             {max, Vec3{max.x, max.y, min.z}, Vec3{max.x, min.y, max.z}, Vec3{min.x, max.y, max.z},
              Vec3{min.x, max.y, min.z}, Vec3{min.x, min.y, max.z}, Vec3{max.x, min.y, min.z}, min}) {
            // Each mark runs inwards from its corner over a fifth of the box. For a box from 0 to
            // 1, the corner (1, 0, 1) gives (-0.2, 0.2, -0.2).
            const Vec3 towards{corner.x == max.x ? -edge.x : edge.x, corner.y == max.y ? -edge.y : edge.y,
                               corner.z == max.z ? -edge.z : edge.z};
            expected.Line(corner, corner + Vec3{towards.x, 0, 0});
            expected.Line(corner, corner + Vec3{0, 0, towards.z});
            expected.Line(corner, corner + Vec3{0, towards.y, 0});
        }
        return expected.Fingerprint();
    }

    Ref<BoundingBoxRenderer> marks;
    ImmediateBatch batch;
};

TEST_F(CornerMarks, SitOnTheWorldBoxWhereverTheParentIs) {
    CubeUnderMovedParent({2, 1, 0});
    marks->UpdateMesh(batch);
    EXPECT_THAT(marks->pointMin, IsNear(Vec3{1.5f, 0.5f, -0.5f}));
    EXPECT_THAT(marks->pointMax, IsNear(Vec3{2.5f, 1.5f, 0.5f}));
    // The parent's turn leaves the box off by a rounding error, which the fingerprint would see.
    EXPECT_EQ(batch.Fingerprint(), ExpectedMarks(marks->pointMin, marks->pointMax));
}

TEST_F(CornerMarks, LineRenderersWidenTheBoxOnlyWhenTheyComeFirst) {
    Transform& object = CubeUnderMovedParent({});
    const auto addLine = [&](Ref<Transform> parent) {
        LineRenderer& line = *SceneObject::Create("line", parent)->AddComponent<LineRenderer>();
        line.positions = {{-4, 0, 0}, {4, 0, 0}};
        line.startWidth = line.endWidth = 0.01f;
    };
    // The line hangs below the cube's own object, so the cube's mesh is found first. Were the line
    // counted, pointMax.x would be 4 and not 0.5.
    addLine(object);
    marks->UpdateMesh(batch);
    EXPECT_THAT(marks->pointMax, IsNear(Vec3{0.5f, 0.5f, 0.5f}));

    // On an object of its own, the line is the first renderer found: it starts the box.
    Transform& holder = SceneObject::Create("holder")->GetTransform();
    addLine(holder);
    SceneObject::Create("cube", holder)->AddComponent<MeshRenderer>()->mesh = MakeCubeMesh();
    marks->SetRenderRoot(holder);
    marks->UpdateMesh(batch);
    // The tolerance leaves room for half the line's width, 0.005.
    EXPECT_NEAR(marks->pointMax.x, 4, 0.01f);
    EXPECT_NEAR(marks->pointMin.x, -4, 0.01f);
}

TEST_F(CornerMarks, DrawNothingWithoutRootOrRenderers) {
    marks = SceneObject::Create("object")->AddComponent<BoundingBoxRenderer>();
    marks->UpdateMesh(batch);
    marks->SetRenderRoot(marks->GetTransform());
    marks->UpdateMesh(batch);
    // Both calls used the same batch, so it is empty only if neither the missing root nor the root
    // without renderers drew anything.
    EXPECT_TRUE(batch.IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
