/*
 * Checks the boxes that BoundBoxCom fits around selected objects in the objects' own orientation.
 * The tests build simple shapes with known sizes, select them through InitBoundBoxShow and look up
 * the resulting BoundBox by its target. The box's local scale is then its size and its position
 * the centre of the measured shape. Later changes of the target reach the box either through a
 * direct call of DrawTargetBounds or through running frames. The boxes form a pool: a box that
 * loses its target stays and serves a later selection.
 */
#include "viewport/bounds/bound_box_com.h"

#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/geometry/primitives.h"
#include "platform/rendering/renderer.h"
#include "support/scene_test.h"
#include "viewport/bounds/bound_box.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

/// Objects whose mesh is a box of 2 by 1 by 1 that lies one metre along their own x axis.
class OrientedBoxes : public SceneTest {
protected:
    // The preference is shared state and one test turns it off, so the fixture sets it again for
    // every test.
    OrientedBoxes() { PreferenceSettingCom::Values().isOBB = true; }

    static Transform& Object(Vec3 position = {}) {
        Transform& object = SceneObject::Create("object")->GetTransform();
        object.SetPosition(position);
        SceneObject& mesh = *SceneObject::Create("mesh", object);
        // The mesh spans x from 0 to 2 in the object's space, so the box's centre differs from the
        // object's origin and a turn or scale of the object visibly moves it.
        mesh.GetTransform().SetLocalPosition({1, 0, 0});
        mesh.AddComponent<MeshRenderer>()->mesh = MakeCubeMesh({2, 1, 1});
        return object;
    }
    // The list stands for the whole selection, not an addition to it: an object missing from the
    // next call loses its box.
    void Select(std::initializer_list<std::pair<Transform*, ObjType>> objects) {
        std::vector<Shared<ObjTranInfo>> list;
        for (const auto& [tran, type] : objects) list.push_back(MakeShared<ObjTranInfo>(*tran, type));
        World::Com<BoundBoxCom>()->InitBoundBoxShow(list);
    }
    static std::vector<Ref<BoundBox>> Boxes() { return Ring::Get().Collect<BoundBox>(); }
    // Skips boxes that are not in use, and returns null when the target has none, so callers that
    // expect a box may dereference the result directly.
    static Ref<BoundBox> BoxOf(const Transform& target) {
        for (const Ref<BoundBox>& box : Boxes()) {
            if (box->isUser && box->target.Get() == &target) return box;
        }
        return nullptr;
    }
};

TEST_F(OrientedBoxes, SurroundTheSelectedObjectsThatHaveMeshes) {
    const struct {
        ObjType type;
        bool boxed;
    } kinds[] = {{ObjType::Prop, true}, {ObjType::Actor, true},   {ObjType::Scene, true}, {ObjType::IK, false},
                 {ObjType::FK, false},  {ObjType::Camera, false}, {ObjType::Light, false}};
    for (const auto& [type, boxed] : kinds) {
        Transform& object = Object({0, 2, 0});
        Select({{&object, type}});
        const Ref<BoundBox> box = BoxOf(object);
        ASSERT_EQ(static_cast<bool>(box), boxed) << static_cast<int>(type);
        // The types without a box end here, since box is null for them.
        if (!boxed) continue;
        EXPECT_THAT(box->GetTransform().LocalScale(), IsNear(Vec3{2, 1, 1}));
        EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{1, 2, 0}));
        EXPECT_TRUE(box->GetObject().IsActive());
    }
}

TEST_F(OrientedBoxes, FreedBoxesAreReused) {
    Transform &a = Object(), &b = Object(), &c = Object(), &d = Object();
    Select({{&a, ObjType::Prop}, {&b, ObjType::Prop}, {&c, ObjType::Prop}});
    const Ref<BoundBox> boxOfB = BoxOf(b);
    Select({{&a, ObjType::Prop}, {&c, ObjType::Prop}});
    // A freed box remains a live object, but is out of use, without a target and inactive.
    EXPECT_FALSE(boxOfB->isUser || boxOfB->target || boxOfB->GetObject().IsActive());
    Select({{&a, ObjType::Prop}, {&c, ObjType::Prop}, {&d, ObjType::Prop}});
    // The new object takes over the box that b gave up, which is why the total stays at three.
    EXPECT_EQ(BoxOf(d), boxOfB);
    EXPECT_EQ(Boxes().size(), 3u);

    // With the preference off, a new selection puts no box in use and releases those held from the
    // selection before.
    PreferenceSettingCom::Values().isOBB = false;
    Select({{&a, ObjType::Prop}});
    for (const Ref<BoundBox>& box : Boxes()) EXPECT_FALSE(box->isUser);
}

TEST_F(OrientedBoxes, TurnWithTheirTarget) {
    Transform& object = Object({0, 2, 0});
    object.SetEulerAngles({0, 90, 0});  // Its x axis now points along -z.
    Select({{&object, ObjType::Prop}});
    Transform& box = BoxOf(object)->GetTransform();
    // The size stays 2 by 1 by 1 because it is measured along the object's own axes; along the
    // world's axes the turned mesh would be 1 by 1 by 2.
    EXPECT_THAT(box.LocalScale(), IsNear(Vec3{2, 1, 1}));
    EXPECT_THAT(box.Position(), IsNear(Vec3{0, 2, -1}));
    EXPECT_THAT(box.Rotation() * kRight, IsNear(Vec3{0, 0, -1}));

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    BoundBoxCom& boxes = *World::Com<BoundBoxCom>();
    // The transform type is set to match the kind of change before DrawTargetBounds runs, here and
    // in the two steps below.
    gizmo.transformType = pb::Rotate;
    object.SetEulerAngles({0, 180, 0});
    boxes.DrawTargetBounds();
    // The mesh centre lies 1 along the object's x axis, which now points along -x, so it goes from
    // (0, 2, -1) to (-1, 2, 0).
    EXPECT_THAT(box.Position(), IsNear(Vec3{-1, 2, 0}));
    EXPECT_THAT(box.Rotation() * kRight, IsNear(Vec3{-1, 0, 0}));

    gizmo.transformType = pb::Move;
    object.SetPosition({0, 0, 3});
    boxes.DrawTargetBounds();
    EXPECT_THAT(box.Position(), IsNear(Vec3{-1, 0, 3}));

    gizmo.transformType = pb::Scale;
    object.SetLocalScale({2, 1, 1});
    boxes.DrawTargetBounds();
    // Doubling x stretches the mesh from 2 to 4 and moves its centre from 1 to 2 away from the
    // object, hence x = -2.
    EXPECT_THAT(box.LocalScale(), IsNear(Vec3{4, 1, 1}));
    EXPECT_THAT(box.Position(), IsNear(Vec3{-2, 0, 3}));
    EXPECT_THAT(object.Rotation() * kRight, IsNear(Vec3{-1, 0, 0}));  // The measurement gave it back its rotation.
}

/// A figure with a rigid unit cube for a body and a skinned arm that reaches out along x from the cube's side: the
/// upper arm from 0.5 to 1, the forearm from the elbow at 1 to the hand at 2, 0.2 thick.
Transform& Figure(Vec3 position) {
    Transform& figure = SceneObject::Create("figure")->GetTransform();
    figure.SetPosition(position);
    SceneObject::Create("body", figure)->AddComponent<MeshRenderer>()->mesh = MakeCubeMesh(kOne);

    SkinnedMeshRenderer& skin = *SceneObject::Create("skin", figure)->AddComponent<SkinnedMeshRenderer>();
    const auto arm = MakeShared<Mesh>();
    // Adds a lower and an upper vertex for each x, so vertices 0 and 1 lie at the shoulder, 2 and
    // 3 at the elbow, 4 and 5 at the hand.
    for (const float x : {0.5f, 1.0f, 2.0f}) arm->positions.insert(arm->positions.end(), {{x, -0.1f, 0}, {x, 0.1f, 0}});
    const BoneWeights upper{{0}, {1}}, fore{{1}, {1}};
    // The elbow's vertices follow the shoulder bone, so bending the elbow moves just the two hand
    // vertices.
    arm->boneWeights = {upper, upper, upper, upper, fore, fore};
    arm->subMeshes = {{.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}}};
    // These undo the rest positions of the joints, 0.5 for the shoulder and 0.5 + 0.5 = 1 for the
    // elbow, so the unbent arm keeps its modelled shape.
    arm->bindPoses = {Mat4::Translate({-0.5f, 0, 0}), Mat4::Translate({-1, 0, 0})};
    skin.mesh = arm;
    Transform& shoulder = SceneObject::Create("shoulder", skin.GetTransform())->GetTransform();
    shoulder.SetLocalPosition({0.5f, 0, 0});
    Transform& elbow = SceneObject::Create("elbow", shoulder)->GetTransform();
    elbow.SetLocalPosition({0.5f, 0, 0});
    // The order must match the bone indices in the weights and the order of the bind poses.
    skin.bones = {shoulder, elbow};
    return figure;
}

TEST_F(OrientedBoxes, HoldASkinnedFigureInItsCurrentPose) {
    Transform& figure = Figure({0, 2, 0});
    // The forearm raised straight up: the hand is now 1 above the elbow, 0.5 higher than the cube's top.
    figure.Find("skin/shoulder/elbow")->SetLocalRotation(Quat::AngleAxis(90, kForward));
    // Confirms the direction of the turn first, as the expected sizes below rest on the forearm
    // pointing up.
    ASSERT_THAT(Quat::AngleAxis(90, kForward) * kRight, IsNear(kUp));
    figure.SetEulerAngles({0, 90, 0});  // Its x axis now points along -z.
    Select({{&figure, ObjType::Actor}});
    const Transform& box = BoxOf(figure)->GetTransform();
    // From the cube's far side at -0.5 to the forearm's outer edge at 1.1, from the cube's bottom to the hand.
    EXPECT_THAT(box.LocalScale(), IsNear(Vec3{1.6f, 1.5f, 1}));
    // In the figure's space the centre is ((-0.5 + 1.1) / 2, (-0.5 + 1) / 2) = (0.3, 0.25); the
    // turn carries x = 0.3 to z = -0.3, and the figure's height adds 2.
    EXPECT_THAT(box.Position(), IsNear(Vec3{0, 2.25f, -0.3f}));
    EXPECT_THAT(box.Rotation() * kRight, IsNear(Vec3{0, 0, -1}));
}

TEST_F(OrientedBoxes, RefitAFigureWhosePoseChangesWhileItIsSelected) {
    Transform& figure = Figure({0, 2, 0});
    Select({{&figure, ObjType::Actor}});
    RunFrames();
    const Transform& box = BoxOf(figure)->GetTransform();
    // The arm held straight out: from the cube's far side at -0.5 to the hand at 2.
    ASSERT_THAT(box.LocalScale(), IsNear(Vec3{2.5f, 1, 1}));

    figure.Find("skin/shoulder/elbow")->SetLocalRotation(Quat::AngleAxis(90, kForward));
    // Nothing is selected again here: running frames alone must refit the box to the new pose.
    RunFrames();
    EXPECT_THAT(box.LocalScale(), IsNear(Vec3{1.6f, 1.5f, 1})) << "the forearm raised to the hand 1 above the elbow";
    EXPECT_THAT(box.Position(), IsNear(Vec3{0.3f, 2.25f, 0}));

    figure.SetPosition({0, 0, 3});
    RunFrames();
    EXPECT_THAT(box.LocalScale(), IsNear(Vec3{1.6f, 1.5f, 1}));
    // The pose is unchanged, so the size holds and the centre keeps its offset of (0.3, 0.25, 0)
    // from the figure.
    EXPECT_THAT(box.Position(), IsNear(Vec3{0.3f, 0.25f, 3}));
}

// The type alone earns the object a box; with nothing to measure, it has zero size and lies at the
// world's origin rather than at the object's (3, 3, 3).
TEST_F(OrientedBoxes, AnObjectWithoutMeshesGetsAnEmptyBoxAtTheOrigin) {
    Transform& empty = SceneObject::Create("empty")->GetTransform();
    empty.SetPosition({3, 3, 3});
    Select({{&empty, ObjType::Prop}});
    EXPECT_THAT(BoxOf(empty)->GetTransform().LocalScale(), IsNear(Vec3{}));
    EXPECT_THAT(BoxOf(empty)->GetTransform().Position(), IsNear(Vec3{}));
}

}  // namespace
}  // namespace Kuvo3
