/*
 * Checks how transforms combine along a hierarchy, what reparenting keeps, how bad numbers are
 * contained and how component searches walk the tree. Most tests build small trees with Make and
 * compare world values worked out by hand, with IsNear where rotation brings rounding. The
 * searches are compared as strings of one-letter object names, which show both the selection and
 * its order.
 */
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Transforms : public RuntimeTest {
protected:
    // The reference belongs to the new object and holds for as long as that lives. The placement
    // is local, so it is relative to the parent given.
    static Transform& Make(std::string name, Ref<Transform> parent = nullptr, const Placement& placement = {}) {
        Transform& transform = SceneObject::Create(std::move(name), parent)->GetTransform();
        transform.SetLocal(placement);
        return transform;
    }

    template <class T>
    static std::string Names(const std::vector<Ref<T>>& components) {
        std::string names;
        for (const Ref<T>& component : components) names += component->GetName();
        return names;
    }
};

TEST_F(Transforms, WorldValuesFollowAnAncestorAtOnce) {
    Transform& top = Make("top", nullptr, {{10, 0, 0}, Quat::Euler(0, 90, 0), {2, 3, 4}});
    Transform& leaf = Make("leaf", Make("middle", top), {{0, 1, 1}, Quat::Euler(90, 0, 0)});
    // The scale makes (0, 1, 1) into (0, 3, 4), the turn by 90 degrees takes z to x, giving (4, 3,
    // 0), and the position of top adds 10 to x.
    EXPECT_THAT(leaf.Position(), IsNear(Vec3{14, 3, 0}));
    EXPECT_THAT(leaf.Up(), IsNear(kRight));
    // The leaf's pitch lays its y along top's z and its z along top's y, so the factors 3 and 4
    // change places.
    EXPECT_THAT(leaf.WorldScale(), IsNear(Vec3{2, 4, 3}));
    EXPECT_THAT(leaf.InverseTransformPoint(leaf.TransformPoint({1, 2, 3})), IsNear(Vec3{1, 2, 3}));
    EXPECT_THAT(leaf.WorldToLocal().TransformPoint({18, 3, 0}), IsNear(kUp));

    const uint32_t version = leaf.Version();
    // Writing back the same pose must not count as a change. Moving top must, although leaf itself
    // is not touched.
    leaf.SetWorldPose(leaf.WorldPose());
    EXPECT_EQ(leaf.Version(), version);
    top.RotateAround(kZero, kUp, 90);
    EXPECT_THAT(leaf.Position(), IsNear(Vec3{0, 3, -14}));
    EXPECT_NE(leaf.Version(), version);
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
    Transform& holder = Make("holder", nullptr, {{1, 0, 0}, Quat::Euler(0, 90, 0), kOne * 2});
    Transform& item = Make("item", nullptr, {{3, 0, 0}});
    item.SetParent(holder);
    // The item is 2 along world x from the holder, which is the holder's own z; its scale of 2
    // makes that 1.
    EXPECT_THAT(item.LocalPosition(), IsNear(kForward));
    EXPECT_THAT(item.LocalEulerAngles(), IsNear(Vec3{0, 270, 0}));
    EXPECT_THAT(item.LocalScale(), IsNear(kOne / 2));

    // Keeps the local (0, 0, 1) as it is, so the item leaves its place at (3, 0, 0).
    item.SetParent(nullptr, Keep::Local);
    EXPECT_THAT(item.Position(), IsNear(kForward));

    holder.GetObject().SetActive(false);
    item.SetParent(holder);
    EXPECT_FALSE(item.GetObject().IsActiveInHierarchy());
    // The item is a child of the holder by now, so this would close a loop.
    EXPECT_THROW(holder.SetParent(item), Error);

    const Ref<Transform> gone = Make("gone");
    gone->GetObject().DestroyNow();
    // A dead parent is an error and is not taken for null, which would make the item a root.
    EXPECT_THROW(item.SetParent(gone), Error);
}

TEST_F(Transforms, ZeroScaleAndBadValuesNeverSpreadNaN) {
    Transform& tip = Make("tip", nullptr, {kUp, {}, kZero});
    Transform& child = Make("child", nullptr, {kRight});
    child.SetParent(tip);
    child.SetPosition(kOne);
    // Under a scale of zero each point falls onto the tip's own position, so the position asked
    // for cannot be reached. The inverse gives zero instead of dividing by it.
    EXPECT_EQ(child.Position(), kUp);
    EXPECT_EQ(child.InverseTransformPoint(kOne), kZero);

    tip.SetLocalPosition({std::nanf(""), 0, 0});
    tip.SetLocalRotation({0, 0, 0, 0});
    // The position that is not finite is refused and the old one kept. The quaternion of zeros
    // leaves no rotation and logs nothing.
    EXPECT_EQ(tip.WorldPose(), Pose{kUp});
    EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("\"tip\" was given a position that is not finite")));
}

struct Named {
    virtual ~Named() = default;
};
struct Base : Component {};
// Named is no Component and comes second among the bases, so a search for it has to go by the
// object's real type.
struct Derived final : Base, Named {};

TEST_F(Transforms, SearchesMatchBasesGoDepthFirstAndSkipInactiveObjects) {
    // The tree is a over b and d, with c below b and e below d. Since d is made before c, the
    // order abcde comes from the walk and not from creation; b gets no Derived.
    Transform &a = Make("a"), &b = Make("b", a), &d = Make("d", a), &c = Make("c", b), &e = Make("e", d);
    for (Transform* each : {&a, &c, &d, &e}) each->GetObject().AddComponent<Derived>();
    EXPECT_EQ(Names(a.GetComponentsInChildren<Transform>()), "abcde");
    EXPECT_EQ(Names(e.GetComponentsInParent<Base>()), "eda");
    EXPECT_EQ(b.GetComponentInChildren<Named>().As<Derived>(), c.GetComponent<Derived>());
    EXPECT_EQ(a.Find("b/c").Get(), &c);
    // A path starts at the direct children, so a grandchild is not found by its name alone.
    EXPECT_FALSE(a.Find("c"));

    d.GetObject().SetActive(false);
    // Switching d off hides e as well, and a search upwards from e then skips both e and d.
    EXPECT_EQ(Names(a.GetComponentsInChildren<Base>()), "ac");
    EXPECT_EQ(Names(e.GetComponentsInParent<Base>()), "a");
    d.SetSiblingIndex(0);
    EXPECT_EQ(Names(a.GetComponentsInChildren<Base>(Inactive::Include)), "adec");
}

}  // namespace
}  // namespace platform
