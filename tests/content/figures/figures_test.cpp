/*
 * Runs the same checks on every figure that the library lists: skeleton, finger tips, height,
 * weights and symmetry. FigureIds supplies the names, and for each of them the fixture loads a
 * fresh model, so a pose set in one test does not reach another. A last test guards the standard
 * skeleton by exact values and a digest of its joints.
 */
#include <functional>
#include <set>

#include "content/figures/figure_test.h"
#include "content/figures/test_poses.h"
#include "platform/io/json.h"

namespace content {
namespace {

std::vector<std::string> FigureIds() {
    std::vector<std::string> ids;
    for (const LibraryItem& item : LibraryItems()) {
        // Cuts off the folder: "ch/ch_cc_001" becomes "ch_cc_001", which the fixture uses for the
        // package as well as the prefab.
        if (item.name.starts_with("ch/")) ids.emplace_back(item.name.substr(3));
    }
    return ids;
}

class EveryFigure : public RuntimeTest, public testing::WithParamInterface<std::string> {
protected:
    const Package package = OpenFromLibrary("ch/" + GetParam());
    const Ref<SceneObject> model = package.Load<ObjectTemplate>(GetParam() + ".prefab")->Instantiate();
    const Ref<Animator> animator = model->GetComponent<Animator>();
};

TEST_P(EveryFigure, IsAHumanoidThatFacesForwardInTPose) {
    ASSERT_TRUE(animator->IsHuman()) << animator->GetAvatar()->Problem();
    for (const HumanBone bone : kHumanBones) {
        // The jaw is the one bone that a figure may lack or hold differently.
        if (bone == HumanBone::Jaw) continue;
        ASSERT_TRUE(animator->GetBone(bone)) << BoneName(bone);
        EXPECT_THAT(animator->GetBone(bone)->Rotation(), IsNear(Quat{})) << BoneName(bone);
        const Vec3 other = animator->GetBone(MirroredBone(bone))->Position();
        // Mirroring negates x alone. A bone that is its own mirror image therefore has to lie on
        // the middle plane.
        EXPECT_THAT(animator->GetBone(bone)->Position(), IsNear(other * Vec3{-1, 1, 1})) << BoneName(bone);
    }
    const auto at = [&](HumanBone bone) { return animator->GetBone(bone)->Position(); };
    EXPECT_LT(Angle(at(HumanBone::RightHand) - at(HumanBone::RightUpperArm), kRight), 2);
    EXPECT_GT(at(HumanBone::RightToes).z, at(HumanBone::RightFoot).z);
    // The hips' parent has to stand at the origin, so that heights of bones count from the floor.
    EXPECT_THAT(animator->GetBone(HumanBone::Hips)->Parent()->Position(), IsNear(kZero));
    EXPECT_EQ(animator->GetBone(HumanBone::Neck)->Child(0).GetName(), animator->GetBone(HumanBone::Head)->GetName());
    EXPECT_EQ(Json::parse(*package.Read("config"))[0]["id"], GetParam());
}

// The engine finds bones by name and takes a finger's end to be the first child of its last joint; where there is
// none, it makes up one of its own.
TEST_P(EveryFigure, NamesEachBoneOnceAndEndsEachFingerInATip) {
    std::set<std::string> names;
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const Transform&)> visit = [&](const Transform& bone) {
        EXPECT_TRUE(names.insert(bone.GetName()).second) << bone.GetName() << " is there twice";
        for (int i = 0; i < bone.ChildCount(); ++i) visit(bone.Child(i));
    };
    visit(*animator->GetBone(HumanBone::Hips)->Parent());

    // Relies on the order of the enum: three joints in a row for each finger, from the left thumb
    // to the right little finger.
    for (auto finger = static_cast<int>(HumanBone::LeftThumbProximal);
         finger <= static_cast<int>(HumanBone::RightLittleProximal); finger += 3) {
        const Transform& middle = *animator->GetBone(static_cast<HumanBone>(finger + 1));
        const Transform& last = *animator->GetBone(static_cast<HumanBone>(finger + 2));
        ASSERT_GT(last.ChildCount(), 0) << last.GetName();
        const Transform& tip = last.Child(0);
        EXPECT_EQ(tip.ChildCount(), 0) << tip.GetName();
        // The tip has to continue the way from the middle joint to the last one; a tip that points
        // back gives a negative product.
        EXPECT_GT(Dot(tip.Position() - last.Position(), last.Position() - middle.Position()), 0) << tip.GetName();
    }
}

// The height ruler of the character editor stands on the highest point of any of its skins as drawn, hidden ones
// included: a body of another build is drawn with its shapes.
TEST_P(EveryFigure, IsTallestAtTheTopOfItsHead) {
    std::pair<float, std::string> top{0, ""};
    for (const auto& skin : model->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        // Pairs compare by height first and by name only on a tie.
        for (const Vec3 point : skin->Deformed()->positions) top = std::max(top, {point.y, skin->GetName()});
    }
    EXPECT_EQ(top.second, "Face");
    EXPECT_GT(top.first, animator->GetBone(HumanBone::Head)->Position().y + 0.1f);
}

TEST_P(EveryFigure, HasWholeWeightsAndNoDegenerateTriangles) {
    for (const auto& skin : model->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        const auto isOff = [](const BoneWeights& vertex) {
            const auto& [a, b, c, d] = vertex.weights;
            // The four weights have to add up to 1 and none may be negative; a sum of 1 alone
            // would let 1.5 and -0.5 pass.
            return !Near(a + b + c + d, 1) || std::min({a, b, c, d}) < 0;
        };
        // The cross product's length is twice the area, so legs of 0.01 mm at a right angle are
        // about the limit. The negated comparison counts NaN as flat too.
        const auto isFlat = [](const Triangle& t) { return !(Length(Cross(t[1] - t[0], t[2] - t[0])) > 1e-10f); };
        EXPECT_EQ(std::ssize(skin->mesh->boneWeights), skin->mesh->VertexCount()) << skin->GetName();
        EXPECT_EQ(std::ranges::count_if(skin->mesh->boneWeights, isOff), 0) << skin->GetName();
        EXPECT_EQ(std::ranges::count_if(TrianglesOf(*skin->mesh), isFlat), 0) << skin->GetName();
    }
}

// Bending it first tries the weights as well as the shape.
TEST_P(EveryFigure, IsSymmetricAtRestAndInACrouch) {
    for (const bool crouching : {false, true}) {
        // The pose stays on the model, so rest has to come first in the list.
        if (crouching) Crouch(*animator);
        std::vector<Vec3> points;
        // The points of all visible skins are pooled, so a twin may come from another skin.
        for (const auto& skin : model->GetComponentsInChildren<SkinnedMeshRenderer>()) {
            std::ranges::copy(skin->Deformed()->positions, std::back_inserter(points));
        }
        // Sorting by height lets the search below look only at points within 0.2 mm of the same
        // height instead of at all pairs.
        std::ranges::sort(points, {}, &Vec3::y);
        constexpr float kSlack = 2e-4f;
        const auto lacksTwin = [&](Vec3 point) {
            const auto first = std::ranges::lower_bound(points, point.y - kSlack, {}, &Vec3::y);
            const auto last = std::ranges::upper_bound(points, point.y + kSlack, {}, &Vec3::y);
            return std::none_of(first, last, [&](Vec3 other) {
                // The point (0.1, 1.5, 0.02) needs another near (-0.1, 1.5, 0.02); one on the
                // middle plane is its own twin.
                return Near(other, {-point.x, point.y, point.z}, kSlack);
            });
        };
        // Without points the count below would be zero and prove nothing.
        EXPECT_FALSE(points.empty());
        EXPECT_EQ(std::ranges::count_if(points, lacksTwin), 0) << "crouching: " << crouching;
    }
}

// The list is read while tests are registered, before any fixture is set up. Each id becomes part
// of a test's name, so it has to be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Library, EveryFigure, testing::ValuesIn(FigureIds()),
                         [](const auto& test) { return test.param; });

using StandardSkeleton = RuntimeTest;

// Every stored pose is written in this skeleton's terms. If this fails, undo the change: do not change the number.
TEST_F(StandardSkeleton, NeverChanges) {
    const auto model = OpenFromLibrary("engine/figures").Load<ObjectTemplate>("ik/STD_SKL.prefab")->Instantiate();
    const Ref<Animator> animator = model->GetComponent<Animator>();
    uint32_t digest = 0;
    for (const HumanBone bone : kHumanBones) {
        const Transform& joint = *animator->GetBone(bone);
        EXPECT_EQ(joint.LocalRotation(), Quat{});
        // No further joint may stand between a bone and its humanoid parent.
        EXPECT_EQ(animator->BoneOf(joint.Parent()), ParentBone(bone));
        // Rounds to hundredths of a millimetre, so the hips' height of 0.8933725 enters as 89337.
        // Unsigned arithmetic wraps around by definition. The result depends on the order of bones
        // and axes as well as on the positions.
        for (int axis = 0; axis < 3; ++axis) digest = digest * 31 + RoundToInt(joint.Position()[axis] * 1e5);
    }
    EXPECT_EQ(animator->GetBone(HumanBone::Hips)->Position().y, 0.8933725f);
    EXPECT_EQ(digest, 3315716619u);
}

}  // namespace
}  // namespace content
