/*
 * Covers the helpers between sliders, stored messages and transforms: range mapping, typed angles,
 * hierarchy searches, curve keys and names. The typed angles carry state: a joint keeps angles
 * that may run past a full turn beside its quaternion, which cannot tell 400 degrees from 40, and
 * values pass between the two through Sync, Reset and a frame. The hierarchy tests build small
 * trees with Node, whose objects belong to the scene.
 */
#include "common/utils/euler_angles.h"
#include "common/utils/hierarchy.h"
#include "common/utils/message_conversions.h"
#include "common/utils/names.h"
#include "common/utils/rotate_extend.h"
#include "common/utils/value_mapping.h"
#include "support/engine_test.h"

namespace Kuvo3::KuvoUtils {
namespace {

using testing::ElementsAre;
using TypedAngles = RuntimeTest;
using Hierarchy = RuntimeTest;

Transform& Node(std::string name, Ref<Transform> parent = nullptr) {
    return SceneObject::Create(std::move(name), parent)->GetTransform();
}

TEST(Sliders, PositionsSurviveTheTripThroughARange) {
    for (int position = 0; position <= 100; ++position)
        EXPECT_EQ(ToOneHundredInt(ToLerp(position, -3, 7), -3, 7), position);
    // 150 is held at 100, the end of a range that runs downwards. Below, 12.5 goes to the even 12,
    // and 6.5 / 9 = 0.722 gives 72.
    EXPECT_EQ(ToLerp(150, 10, 0), 0);
    EXPECT_EQ(ToOneHundredInt(0.125f, 0, 1), 12);
    EXPECT_EQ(ToOneHundred(7, 0.5f, 9.5f), 72);
}

TEST_F(TypedAngles, RunOnThroughFullTurnsAboutEveryAxis) {
    for (const Vec3 axis : {kRight, kUp, kForward}) {
        Transform& joint = Node("joint");
        for (int step = 0; step < 72; ++step) {
            joint.Rotate(Quat::AngleAxis(10, axis));
            SetInpectorEulersByCtrl(joint, CalculateEuler(GetInpectorEulers(joint), joint.LocalRotation()));
        }
        EXPECT_THAT(GetInpectorEulers(joint), IsNear(axis * 720, 0.1f));
    }
}

TEST_F(TypedAngles, DoNotDriftWhenAReadingRepeats) {
    Transform& joint = Node("joint");
    // 0.005 and 359.95, which is 0.05 short of a full turn, are too small a change to be taken
    // over. Added up 1,000 times they would reach 5 and -50 degrees.
    for (int i = 0; i < 1000; ++i) SetInpectorEulersByCtrl(joint, {0.005f, 359.95f, 0});
    EXPECT_EQ(GetInpectorEulers(joint), kZero);
}

TEST_F(TypedAngles, ReadTheNearestOfTheEquivalentTriples) {
    // (10, 190, 200) is also (180 - 10, 190 - 180, 200 - 180) = (170, 10, 20), nearer to the last
    // angles. With x at 90 only y - z counts, so 30 - 0 may become 50 - 20, where 20 is 380 less a
    // turn. With x at 270 it is y + z, so 30 + 0 becomes 10 + 20.
    const struct {
        Vec3 last, rotation, expected;
    } cases[] = {
        {{0, 390, 0}, {10, 30, 20}, {10, 30, 20}},
        {{170, 0, 0}, {10, 190, 200}, {170, 10, 20}},
        {{}, {90, 30, 0}, {90, 30, 0}},
        {{0, 0, 380}, {90, 30, 0}, {90, 50, 20}},
        {{0, 0, 20}, {270, 30, 0}, {270, 10, 20}},
    };
    for (const auto& [last, rotation, expected] : cases) {
        EXPECT_THAT(CalculateEuler(last, Quat::Euler(rotation)), IsNear(expected, 0.01f));
    }
}

TEST_F(TypedAngles, TurnTheTransformOnlyWhenSynced) {
    Transform& joint = Node("joint");
    SetInpectorEulers(joint, Axis::Y, 400);
    EXPECT_THAT(joint.LocalRotation(), IsNear(Quat{}));
    // 400 and 40 degrees are one rotation. The typed 400 outlives the sync and the frame; it is
    // Reset that reads the angles back from the transform.
    SyncInpectorEulers(joint);
    RunFrames();
    EXPECT_THAT(joint.LocalRotation(), IsNear(Quat::Euler(0, 40, 0)));
    EXPECT_THAT(GetInpectorEulers(joint), IsNear(Vec3{0, 400, 0}));
    ResetInpectorEulers(joint);
    EXPECT_THAT(GetInpectorEulers(joint), IsNear(Vec3{0, 40, 0}));
}

// (100, 0, 0) and (80, 180, 180) are one rotation; the transform itself reads it the second way.
TEST_F(TypedAngles, TheFirstFrameTakesTheRotationUnlessAnglesWereTyped) {
    Transform& untyped = Node("untyped");
    untyped.SetLocalEulerAngles({100, 0, 0});
    GetInpectorEulers(untyped);

    Transform& typed = Node("typed");
    SetInpectorEulers(typed, Axis::X, 460);
    SyncInpectorEulers(typed);
    Transform& turnedSince = Node("turned since");
    SetInpectorEulers(turnedSince, Axis::X, 100);
    SyncInpectorEulers(turnedSince);
    // This turn after the sync sets the typed angles and the rotation apart. The frame adds the 9
    // degrees to the typed angles instead of switching to the reading near (80, 180, 180).
    turnedSince.SetLocalRotation(turnedSince.LocalRotation() * Quat::AngleAxis(9, kForward));

    RunFrames();
    EXPECT_THAT(GetInpectorEulers(untyped), IsNear(Vec3{80, 180, 180}, 1e-3f));
    EXPECT_THAT(GetInpectorEulers(typed), IsNear(Vec3{460, 0, 0}, 1e-3f));
    EXPECT_THAT(GetInpectorEulers(turnedSince), IsNear(Vec3{100, 0, 9}, 1e-3f));
}

TEST_F(TypedAngles, LimitsHoldAtTheNearerBound) {
    pb::ChannelBoxNode hinge;
    hinge.set_maxvalue(270);
    for (const float turn : {100, 200, 300}) LimitHinge(hinge, Quat::Euler(turn, 0, 0), kRight);
    EXPECT_EQ(hinge.midvalue(), 270);
    // 250 lies 160 degrees past 90 but only 140 short of 30 across the full turn, so it goes to
    // 30. CheckAxisEulers changes the angle in place, which is why isOutside is worked out first.
    for (auto [angle, expected] : {std::pair(100.0f, 90.0f), {250.0f, 30.0f}, {60.0f, 60.0f}}) {
        const bool isOutside = angle != expected;
        EXPECT_EQ(CheckAxisEulers(angle, 30, 90, true, true), isOutside);
        EXPECT_EQ(angle, expected);
    }
}

TEST_F(Hierarchy, ASelectedObjectIsNeverTheCommonParent) {
    Transform &top = Node("top"), &arm = Node("arm", top), &hand = Node("hand", arm), &ring = Node("ring", hand);
    const auto commonParent = [](std::vector<Ref<Transform>> selection) {
        AncestorLists lists;
        for (const Ref<Transform>& node : selection) lists[node] = node->GetComponentsInParent<Transform>();
        return GetComParent(lists).Get();
    };
    EXPECT_EQ(commonParent({ring}), &hand);
    // hand is an ancestor of ring but is selected too, so the answer moves up to arm. With top
    // selected, nothing is left above it.
    EXPECT_EQ(commonParent({ring, hand}), &arm);
    EXPECT_EQ(commonParent({top, ring}), nullptr);
    EXPECT_EQ(GetPathNameInParent(ring, top), "arm/hand/ring");
}

TEST_F(Hierarchy, ASearchLeavesAnInactiveObjectInactive) {
    Transform& root = Node("root");
    Node("child", root).GetObject().AddComponent<RotateExtend>();
    root.GetObject().SetActive(false);
    EXPECT_TRUE(GetComponentIgnoreActiveInChildren<RotateExtend>(root));
    EXPECT_FALSE(root.GetObject().IsActive());
}

TEST_F(Hierarchy, AStoredTreeFitsACloneUntilItsShapeDiffers) {
    Transform &root = Node("root"), &bone = Node("bone", root);
    Transform& copy = root.GetObject().Clone()->GetTransform();
    bone.SetLocal({{1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2}});
    pb::NodeTransform tree;
    ReadNodeTransform(tree, std::vector<Ref<Transform>>{root});

    WriteNodeTransformPos(tree.childs(0), copy);
    EXPECT_EQ(copy.Child(0).LocalPosition(), kZero) << "The clone's name is not exactly the path";
    WriteNodeTransform(tree.childs(0), copy);
    EXPECT_THAT(copy.Child(0).TransformPoint(kOne), IsNear(bone.TransformPoint(kOne)));

    bone.SetLocal({});
    Node("extra", root);
    // root now has two children where the message has one, so nothing is written and the bone
    // stays at zero.
    WriteNodeTransform(tree.childs(0), root);
    EXPECT_EQ(bone.LocalPosition(), kZero);
}

TEST_F(Hierarchy, ARelativePoseIsInWorldUnitsAlongTheParentsAxes) {
    Transform &parent = Node("parent"), &child = Node("child");
    parent.SetLocal({{1, 0, 0}, Quat::Euler(0, 90, 0), {2, 2, 3}});
    child.SetLocal({{4, 0, -1}, Quat::Euler(0, 60, 0), {2, 4, 6}});
    // The offset (3, 0, -1) seen along axes turned by 90 degrees is (1, 0, 3), without division by
    // the parent's scale. 60 - 90 = -30 reads as 330, and the scales divide to 1, 2 and 2.
    EXPECT_THAT(GetRelativePos(parent, child), IsNear(Vec3{1, 0, 3}));
    EXPECT_NEAR(GetRelativeRotate(parent, child).y, 330, 1e-3);
    EXPECT_THAT(GetRelativeScale(parent, child), IsNear(Vec3{1, 2, 2}));
}

TEST_F(Hierarchy, APoseListsTheActiveBonesBelowMaskedOnes) {
    Transform &hips = Node("Hips"), &spine = Node("Spine", hips);
    Node("hidden", hips).GetObject().SetActive(false);
    Node("tail", spine).SetLocalRotation({0, 1, 0, 0});
    std::vector<pb::NodeTransform> records;
    ReadOtherBone(hips, std::vector<Ref<Transform>>{spine}, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].path(), "PoseOtherBone&Spine/tail");
    EXPECT_EQ(records[0].rotation().y(), 1);
    EXPECT_TRUE(records[0].has_scale() && records[0].scale().x() == 0);
}

TEST(Keys, AreFoundDespiteRoundingButRemovedOnlyAtTheirExactTime) {
    Curve curve{{0, 1}, {0.5f, 7}};
    // The next float above 0.5: the search accepts it as the key's time, the removal does not.
    const float nearly = std::nextafter(0.5f, 1.0f);
    EXPECT_EQ(GetKeyframe(curve, 0).index, 0);
    EXPECT_EQ(GetKeyframe(curve, nearly).key.value, 7);
    EXPECT_EQ(GetKeyframe(curve, 0.501f).index, -1);
    RemoveKeyByTime(curve, nearly);
    EXPECT_EQ(curve.Keys().size(), 2u);
    RemoveKeyByTime(curve, 0.5f);
    EXPECT_EQ(curve.Keys().size(), 1u);
}

TEST(Names, AreCutBetweenCharacters) {
    // Names are cut to six characters before the number. 😀 takes two UTF-16 units, so with five
    // letters it would come to seven, and it is dropped whole.
    const std::pair<const char*, const char*> cases[] = {
        {"LongModelName_parent", "LongMo#12"}, {"Girl_parent(Clone)", "Girl#12"},
        {"一二三四五六七", "一二三四五六#12"}, {"abcde😀", "abcde#12"},
        {"AimConstraint", " 约束\n 节点"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(KuvoStringUtils::GetArchiveNodeName(name, 12), shown);
}

TEST(Names, OfModelsLoseTheirFourthPart) {
    const auto props =
        StrUtils::StrRemoveLetterSuffix2("girl_01_a_02 & Head & hat_01_a_甲, bad&item, boy&Hand&cup_1_a_");
    ASSERT_EQ(props.size(), 2u);
    const PropDesCf& hat = props.at("girl_01_a_02").at(0);
    // The fourth part of a name leaves the id, and for the actor it becomes the index: 02 gives 2.
    // The key of the map keeps the full name.
    EXPECT_THAT((std::array{hat.actorId, hat.boneName, hat.proId}), ElementsAre("girl_01_a", "Head", "hat_01_a"));
    EXPECT_EQ(hat.actorIndex, 2);
    EXPECT_EQ(props.at("boy").at(0).proId, "cup_1_a_");
}

}  // namespace
}  // namespace Kuvo3::KuvoUtils
