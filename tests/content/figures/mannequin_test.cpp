/*
 * Measures the library's mannequin as it comes out of its package: proportions and triangle count,
 * the order of the toes, and the overlap of the pieces at its limb joints. GoogleTest builds the
 * fixture anew for each test, so each one works on a fresh instance; `model` must stay declared
 * ahead of `animator`, which is fetched from it. The proportions are read from world bounds of
 * named meshes, while the joint test goes down to the vertices and bone weights of the body.
 */
#include "content/figures/figure_test.h"

namespace content {
namespace {

class Mannequin : public RuntimeTest {
protected:
    Bounds BoundsOf(std::string_view mesh) const {
        return FindNearest(model->GetTransform(), mesh)->GetComponent<SkinnedMeshRenderer>()->WorldBounds();
    }

    const Ref<SceneObject> model =
        OpenFromLibrary("ch/ch_mannequin").Load<ObjectTemplate>("ch_mannequin")->Instantiate();
    const Ref<Animator> animator = model->GetComponent<Animator>();
};

TEST_F(Mannequin, HasTheClassicProportionsWithinItsBudget) {
    const Bounds head = BoundsOf("Face"), body = BoundsOf("Body");
    EXPECT_NEAR(body.min.y, 0, 0.002);
    EXPECT_NEAR(head.max.y, 1.7, 0.005);
    // Height counted in heads: with the crown at 1.7, a head of about 1.7 / 7.5 = 0.227 passes.
    EXPECT_NEAR(head.max.y / (head.max.y - head.min.y), 7.5, 0.1);
    EXPECT_NEAR(body.max.x - body.min.x, head.max.y, 0.05) << "it spans its own height";

    size_t triangles = 0;
    for (const auto& skin : model->GetComponentsInChildren<SkinnedMeshRenderer>())
        triangles += TrianglesOf(*skin->mesh).size();
    EXPECT_LE(triangles, 30000u);
}

TEST_F(Mannequin, HasFiveNamedToesOnEachFootFromTheInsideOut) {
    for (const HumanBone bone : {HumanBone::LeftToes, HumanBone::RightToes}) {
        const Ref<Transform> base = animator->GetBone(bone);
        ASSERT_EQ(base->ChildCount(), 5);
        // Sorted by distance from the plane x = 0, so the entries run from the inner toe to the
        // outer one on either foot. Two toes at an equal distance would share one entry and fail
        // the match of five.
        std::map<float, std::string> outwards;
        for (int toe = 0; toe < 5; ++toe) {
            const Transform& root = base->Child(toe);
            outwards[std::abs(root.Position().x)] = root.GetName();
            // The grandchild is the tip of the toe: it lies further along +z than the root and
            // ends the chain.
            EXPECT_GT(root.Child(0).Child(0).Position().z, root.Position().z);
            EXPECT_EQ(root.Child(0).Child(0).ChildCount(), 0);
        }
        const auto toe = [](const char* name) { return testing::Pair(testing::_, testing::HasSubstr(name)); };
        EXPECT_THAT(outwards,
                    testing::ElementsAre(toe("Thumb"), toe("Index"), toe("Middle"), toe("Ring"), toe("Pinky")));
    }
}

// Then no turn of the joint can open a gap.
TEST_F(Mannequin, BothPiecesOfALimbJointReachIntoItsBall) {
    using enum HumanBone;
    const auto skin = FindNearest(model->GetTransform(), "Body")->GetComponent<SkinnedMeshRenderer>();
    const Mesh& mesh = *skin->mesh;
    constexpr int kBalls = 1;
    for (const HumanBone bone : {RightUpperArm, RightLowerArm, RightHand, RightUpperLeg, RightLowerLeg, RightFoot,
                                 RightIndexProximal, RightLittleProximal, RightMiddleDistal, RightThumbIntermediate}) {
        const Ref<Transform> joint = animator->GetBone(bone);
        // Starting from infinity makes a joint without any ball vertices fail the 0.1 limit below.
        float ballRadius = kInfinity;
        for (const uint32_t vertex : mesh.subMeshes[kBalls].indices) {
            if (skin->bones[mesh.boneWeights[vertex].bones[0]] != joint) continue;
            // Mesh positions are compared with the joint's world position, so the model must be
            // neither moved nor posed beforehand. The minimum gives the ball's innermost vertex,
            // the strictest radius for the pieces to get under.
            ballRadius = std::min(ballRadius, Distance(mesh.positions[vertex], joint->Position()));
        }
        // One piece follows the joint itself, the other its parent bone; each needs a vertex of
        // its own inside the ball.
        for (const Ref<Transform> piece : {joint, joint->Parent()}) {
            float nearest = kInfinity;
            for (const uint32_t vertex : mesh.subMeshes[0].indices) {
                if (skin->bones[mesh.boneWeights[vertex].bones[0]] != piece) continue;
                nearest = std::min(nearest, Distance(mesh.positions[vertex], joint->Position()));
            }
            EXPECT_LT(ballRadius, 0.1f) << BoneName(bone);
            EXPECT_LT(nearest, ballRadius) << piece->GetName() << " at " << BoneName(bone);
        }
    }
}

}  // namespace
}  // namespace content
