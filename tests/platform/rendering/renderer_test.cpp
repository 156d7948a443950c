/*
 * Checks how a skinned mesh is deformed: blend shapes first, then bones, read back through a bake,
 * the world bounds or a rendered picture. The fixture hangs one square on two bones, and the tests
 * change weights, bones or the mesh and look at what comes out. A version number on the deformed
 * mesh shows whether the pose was worked out again.
 */
#include "support/rendering_test.h"

namespace platform {
namespace {

/// A square whose bottom edge follows one bone and whose top edge another, with a shape that widens its top.
class Skinning : public RenderingTest {
protected:
    Skinning() {
        const Shared<Mesh> mesh = UnitSquare();
        // The weights add up to 0.5 and to 3, not to one, so the expected positions hold only if
        // they are normalised.
        const BoneWeights bottom{{0}, {0.5f}}, top{{1, 1}, {2, 1}};
        mesh->boneWeights = {bottom, top, top, bottom};
        // Bone 1 rests at kUp, so its bind pose steps down by as much and the two cancel until the
        // bone moves.
        mesh->bindPoses = {Mat4{}, Mat4::Translate(kDown)};
        mesh->AddBlendShape({"wide", {{50, {{}, {}, {1, 0, 0}, {}}}, {100, {{}, {}, {1, 1, 0}, {}}}}});
        skin->mesh = mesh;
        skin->materials = {MakeMaterial("Kuvo/Unlit", kRed)};
        for (const Vec3 position : {kZero, kUp}) {
            skin->bones.push_back(SceneObject::Create("bone", skin->GetTransform())->GetTransform());
            skin->bones.back()->SetLocalPosition(position);
        }
    }

    Vec3 TopRight() const { return skin->Bake()->positions[2]; }

    Ref<SkinnedMeshRenderer> skin = SceneObject::Create("skin")->AddComponent<SkinnedMeshRenderer>();
};

TEST_F(Skinning, ShapesBlendBetweenTheirFramesBeforeBonesMoveThem) {
    // At 25 the corner is halfway to the first frame, at x = 1 + 0.5; at 75 it is halfway from (2,
    // 1) to (2, 2).
    for (const auto& [weight, corner] : {std::pair{25.0f, Vec3{1.5f, 1, 0}}, {75, {2, 1.5f, 0}}, {100, {2, 2, 0}}}) {
        skin->SetBlendShapeWeight(0, weight);
        EXPECT_THAT(TopRight(), IsNear(corner));
    }
    skin->bones[1]->SetLocalEulerAngles({0, 90, 0});
    // Seen from the bone at (0, 1, 0) the corner is (2, 1, 0); the quarter turn makes it (0, 1,
    // -2), and adding the bone gives this.
    EXPECT_THAT(TopRight(), IsNear(Vec3{0, 2, -2}));
    EXPECT_THAT(skin->Bake()->normals[2], IsNear(kLeft));

    skin->GetTransform().SetLocal({{10, 0, 0}, {}, kOne * 2});
    EXPECT_THAT(TopRight(), IsNear(Vec3{0, 2, -2}));
    // The bake stays in the renderer's own space, but the bounds do not: the local minimum (-1,
    // -1, -2), doubled and moved by 10 along x, gives (8, -2, -4).
    EXPECT_THAT(skin->WorldBounds().min, IsNear(Vec3{8, -2, -4}));

    // Without its bone the corner falls back to its blended position, as if the bone were at rest.
    skin->bones[1]->GetObject().DestroyNow();
    EXPECT_THAT(TopRight(), IsNear(Vec3{2, 2, 0}));
    EXPECT_THROW(skin->SetBlendShapeWeight(1, 10), Error);
}

TEST_F(Skinning, ItCoversThePixelsOfItsBakedMesh) {
    const Image rest = Picture();
    skin->SetBlendShapeWeight(0, 80);
    skin->bones[1]->SetLocalEulerAngles({0, 0, 30});
    skin->GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
    const Image posed = Picture();
    EXPECT_NE(posed, rest);

    skin->SetEnabled(false);
    AddShape(skin->Bake(), skin->materials[0])->GetTransform().SetLocal(skin->GetTransform().Local());
    EXPECT_EQ(Picture(), posed);
}

TEST_F(Skinning, ThePoseIsWorkedOutOnlyWhenItChanges) {
    const uint64_t version = skin->Deformed()->Version();
    camera->GetTransform().Translate(kUp);
    EXPECT_EQ(skin->Deformed()->Version(), version);

    // What a solver does in every frame while it holds a pose.
    const Placement held = skin->bones[1]->Local();
    skin->bones[1]->Rotate(Quat::Euler(0, 0, 40));
    skin->bones[1]->Position();
    // Putting the old placement back must count as no change, even though the bone was turned and
    // read in between.
    skin->bones[1]->SetLocal(held);
    EXPECT_EQ(skin->Deformed()->Version(), version);

    skin->mesh->positions[2].z = 3;
    // Positions are written straight into the mesh, so this call has to announce the edit.
    skin->mesh->MarkChanged();
    EXPECT_EQ(TopRight().z, 3);
}

TEST_F(Skinning, ACloneHasItsOwnBonesAndOnRequestItsOwnMaterial) {
    skin->SetBlendShapeWeight(0, 50);
    const Shared<Material> own = skin->OwnMaterial();
    EXPECT_EQ(skin->OwnMaterial(), own);

    const auto clone = skin->GetObject().Clone()->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(clone->BlendShapeWeight(0), 50);
    EXPECT_TRUE(clone->bones[1]->IsChildOf(clone->GetTransform()));
    clone->OwnMaterial()->SetMainColor(kBlue);
    EXPECT_EQ(own->MainColor(), kRed);
}

}  // namespace
}  // namespace platform
