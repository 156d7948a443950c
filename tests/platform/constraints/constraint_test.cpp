/*
 * Runs constraints for a few frames and compares the constrained transform with poses worked out
 * by hand. Place makes the transforms, Constrain adds an active constraint with its sources, and
 * each test then changes weights, axes or offsets and runs more frames. Running several frames
 * where one would do shows that a partial weight is not applied again to its own result.
 */
#include "platform/constraints/constraint.h"

#include "support/runtime_test.h"

namespace platform {
namespace {

class ConstraintTest : public RuntimeTest {
protected:
    static Transform& Place(Vec3 position = {}, Vec3 euler = {}, Vec3 scale = kOne, Ref<Transform> parent = nullptr) {
        Transform& transform = SceneObject::Create("object", parent)->GetTransform();
        // The pose is local, so under a parent it is relative to that parent.
        transform.SetLocal({position, Quat::Euler(euler), scale});
        return transform;
    }

    template <class T>
    static T& Constrain(Transform& transform, std::vector<ConstraintSource> sources, float weight = 1) {
        T& constraint = *transform.GetObject().AddComponent<T>();
        constraint.sources = std::move(sources);
        constraint.weight = weight;
        constraint.active = true;
        return constraint;
    }

    Transform& target = Place();
};

TEST_F(ConstraintTest, PositionNormalisesSourcesAndBlendsOnceOnItsAxes) {
    auto& constraint =
        Constrain<PositionConstraint>(target, {{Place({4, 4, 4}), 0.3f}, {Place({8, 0, 0}), 0.1f}}, 0.5f);
    constraint.offset = {1, 1, 1};
    constraint.axes = kAxisX | kAxisZ;
    RunFrames(5);
    // The weights 0.3 and 0.1 count as 0.75 and 0.25, giving (5, 3, 3), or (6, 4, 4) with the
    // offset. Half of that from the start at zero is 3 and 2, and y is not constrained.
    EXPECT_THAT(target.Position(), IsNear(Vec3{3, 0, 2}));

    target.SetPosition({2, 7, target.Position().z});
    RunFrames(5);
    // From the edited x the blend is (2 + 6) / 2 = 4. Writing back z as it was must not make 2 its
    // new start, or z would become 3.
    EXPECT_THAT(target.Position(), IsNear(Vec3{4, 7, 2})) << "An edit is the new start, on its own axes only";

    constraint.axes = kAxisZ;
    constraint.weight = 1;
    RunFrames();
    EXPECT_THAT(target.Position(), IsNear(Vec3{4, 7, 4})) << "A frozen axis holds its value";

    constraint.active = false;
    target.SetPosition(kOne);
    RunFrames();
    EXPECT_EQ(target.Position(), kOne);
}

TEST_F(ConstraintTest, RotationAndScaleWorkInTheWorldAndThenKeepStill) {
    target.SetParent(Place({}, {0, 20, 0}, {2, 2, 2}), Keep::Local);
    target.SetLocalEulerAngles({10, 0, 0});
    const std::vector<ConstraintSource> sources{{Place({}, {0, 340, 0}, {2, 4, 6})},
                                                {Place({}, {0, 100, 0}, {6, 8, 2})}};
    auto& rotation = Constrain<RotationConstraint>(target, sources, 0.5f);
    rotation.offset = {0, 30, 0};
    rotation.axes = kAxisY;
    auto& scale = Constrain<ScaleConstraint>(target, sources, 0.5f);
    scale.offset = {3, 1, 1};
    scale.axes = kAxisX | kAxisY;
    RunFrames(2);
    // The short way between 340 and 100 degrees has its middle at 40, and the offset makes 70.
    // Under a parent turned by 20 that is 50, and half the weight gives 25.
    EXPECT_THAT(target.LocalRotation(), IsNear(Quat::Euler(10, 25, 0)));
    // For x the mean 4 times the offset 3 is 12 in the world, 6 under the parent's scale of 2, and
    // halfway from 1 that is 3.5.
    EXPECT_THAT(target.LocalScale(), IsNear(Vec3{3.5f, 2, 1}));

    const uint64_t changes = Transform::ChangeCount();
    RunFrames(600);
    EXPECT_EQ(Transform::ChangeCount(), changes);
}

TEST_F(ConstraintTest, AimTakesItsAxesUpObjectAndOffset) {
    Transform& mark = Place({5, 0, 3}, {90, 0, 0});
    auto& aim = Constrain<AimConstraint>(target, {{mark}});
    Constrain<PositionConstraint>(target, {{Place({0, 0, 3})}});
    aim.aimVector = {0, 2, 0};
    aim.upVector = kLeft;
    RunFrames();
    // The position constraint is added after the aim, yet the aim must see the target already at
    // (0, 0, 3), from where the mark lies straight to the right.
    EXPECT_THAT(target.Up(), IsNear(kRight));
    EXPECT_THAT(target.Right(), IsNear(kDown));

    aim.worldUpObject = mark;
    aim.offset = {90, 0, 0};
    RunFrames();
    // The mark's own up axis, tipped forward by its 90 degrees, now serves as up. The offset then
    // turns the target about its own x axis.
    EXPECT_THAT(target.Right(), IsNear(kBack));
    EXPECT_THAT(target.Forward(), IsNear(kLeft));
}

TEST_F(ConstraintTest, ParentCarriesUnscaledOffsetsAndBlendsFromItsRest) {
    auto& parent =
        Constrain<ParentConstraint>(target, {{Place({1, 2, 0}, {0, 90, 0}, {5, 5, 5}), 0.2f, {0, 0, 3}, {0, 10, 0}}});
    RunFrames();
    // The offset of 3 turns with the source to point along x but ignores its scale of 5: 1 + 3,
    // not 1 + 15.
    EXPECT_THAT(target.Position(), IsNear(Vec3{4, 2, 0}));
    EXPECT_THAT(target.Rotation(), IsNear(Quat::Euler(0, 100, 0)));

    parent.weight = 0.5f;
    parent.restPosition = {0, 0, 8};
    parent.restRotation = {0, 20, 0};
    parent.positionAxes = kAxisX | kAxisZ;
    RunFrames(3);
    // Halfway between the rest and the source's pose: x (0 + 4) / 2, z (8 + 0) / 2, and 60 degrees
    // from 20 and 100. The free y axis keeps its 2.
    EXPECT_THAT(target.Position(), IsNear(Vec3{2, 2, 4}));
    EXPECT_THAT(target.Rotation(), IsNear(Quat::Euler(0, 60, 0)));

    // With its last source gone the constraint leaves the target where it is.
    parent.sources[0].transform->GetObject().DestroyNow();
    RunFrames();
    EXPECT_THAT(target.Position(), IsNear(Vec3{2, 2, 4}));
}

TEST_F(ConstraintTest, ChainsSettleInOneFrameAndCyclesEnd) {
    // Each link follows a child of one that is made after it.
    Transform* follower = &target;
    for (int link = 0; link < 5; ++link) {
        Transform& leader = Place();
        Constrain<PositionConstraint>(*follower, {{Place(kUp, {}, kOne, leader)}});
        follower = &leader;
    }
    // The last leader has no constraint, so its move has to pass through all five links, each
    // adding 1 to y, within one frame.
    follower->SetPosition({7, 0, 0});
    RunFrames();
    EXPECT_THAT(target.Position(), IsNear(Vec3{7, 5, 0}));

    // This closes the ring. The offset of -5 cancels the five steps up, so the positions agree and
    // must not drift.
    Constrain<PositionConstraint>(*follower, {{target}}).offset = {0, -5, 0};
    RunFrames(3);
    EXPECT_THAT(target.Position(), IsNear(Vec3{7, 5, 0}));
}

}  // namespace
}  // namespace platform
