/*
 * Checks how scaling an object affects what is attached to it, how child containers are found or
 * made, and how typed angles are counted. Objects attached under the child container keep their
 * world size only while the preference isOnlyScaleSelf is on; the object's own model scales along
 * either way. SetKuvoScale gets there by rewriting the local scale of the attached objects against
 * the new scale of their parent. The preference is shared state, so the scaling tests set it
 * before they scale.
 */
#include "viewport/gizmo/ext_transform.h"

#include "actor/rig/fk/fk_bone.h"
#include "common/utils/euler_angles.h"
#include "core/preferences/preference_setting_com.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

/// A scene object of scale 1 with a child container holding one attached object, and a part of its own model.
class ScaleSelf : public EngineTest {
protected:
    // Members are initialised in the order of their declaration, and the later ones name an
    // earlier one as their parent, so the order must stay.
    Transform& object = SceneObject::Create("object")->GetTransform();
    Transform& model = SceneObject::Create("model", object)->GetTransform();
    Transform& container = SceneObject::Create("childContainer", object)->GetTransform();
    Transform& attached = SceneObject::Create("attached", container)->GetTransform();
};

TEST_F(ScaleSelf, AttachedObjectsKeepTheirSizeOnlyWhenAsked) {
    for (const bool onlySelf : {false, true}) {
        PreferenceSettingCom::Values().isOnlyScaleSelf = onlySelf;
        // Without this the second round would ask for the scale that the object already has, and
        // SetKuvoScale does nothing then.
        object.SetLocalScale(kOne);
        attached.SetLocalScale(kOne);
        ExtTransform::SetKuvoScale(object, {2, 4, 1});
        EXPECT_THAT(model.WorldScale(), IsNear(Vec3{2, 4, 1})) << "the model always scales with its object";
        EXPECT_THAT(attached.WorldScale(), IsNear(onlySelf ? kOne : Vec3{2, 4, 1})) << onlySelf;
    }
    // Without a container nothing is attached: all that hangs below is the object's own model, a figure's skeleton
    // and skin for one, and it scales with the object.
    ASSERT_TRUE(PreferenceSettingCom::Values().isOnlyScaleSelf);
    Transform& figure = SceneObject::Create("figure")->GetTransform();
    Transform& skin = SceneObject::Create("skin", figure)->GetTransform();
    ExtTransform::SetKuvoScale(figure, {3, 3, 3});
    EXPECT_THAT(skin.WorldScale(), IsNear(Vec3{3, 3, 3}));
}

// The attached object is turned in the container: the object's stretch runs along other axes of its own.
TEST_F(ScaleSelf, ATurnedAttachedObjectKeepsItsSizeOnEachOfItsOwnAxes) {
    PreferenceSettingCom::Values().isOnlyScaleSelf = true;
    for (const float degrees : {30.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(degrees);
        object.SetLocalScale(kOne);
        attached.SetLocalScale({1, 2, 3});
        attached.SetLocalEulerAngles({0, degrees, 0});
        ExtTransform::SetKuvoScale(object, {4, 1, 0.5f});
        EXPECT_THAT(attached.WorldScale(), IsNear(Vec3{1, 2, 3}, 1e-4f));
    }
    // Left over from the last round, at 180 degrees. Each axis is the wanted size over the
    // object's scale: 1 / 4, 2 / 1 and 3 / 0.5.
    EXPECT_THAT(attached.LocalScale(), IsNear(Vec3{0.25f, 2, 6}, 1e-4f)) << "half a turn keeps the object's axes";
    // A quarter turn: its x runs along the object's z and its z along the object's x.
    attached.SetLocalEulerAngles({0, 90, 0});
    object.SetLocalScale(kOne);
    attached.SetLocalScale({1, 2, 3});
    // Turned by 90 degrees, x is divided by the object's z and z by its x: 1 / 0.5 = 2 and 3 / 4 =
    // 0.75.
    ExtTransform::SetKuvoScale(object, {4, 1, 0.5f});
    EXPECT_THAT(attached.LocalScale(), IsNear(Vec3{2, 2, 0.75f}, 1e-4f));
}

TEST_F(ScaleSelf, ADragKeepsTheSizesOfItsStart) {
    PreferenceSettingCom::Values().isOnlyScaleSelf = true;
    ExtTransform::ChildScales atStart = ExtTransform::GetChildLossyScale(object);
    ASSERT_EQ(atStart.size(), 1u) << "only the container's children";
    // Each step works from the sizes taken at the start and not from what the step before left, so
    // rounding errors cannot build up over a long drag.
    for (const float step : {1.5f, 3.0f, 0.5f}) ExtTransform::SetKuvoScale(object, kOne * step, atStart);
    EXPECT_THAT(attached.WorldScale(), IsNear(kOne));
}

TEST_F(ScaleSelf, ZeroScaleLeavesTheAxisOfTheChildAsItIs) {
    PreferenceSettingCom::Values().isOnlyScaleSelf = true;
    attached.SetLocalScale({3, 3, 3});
    // On x the division would be 3 / 0, so that axis is skipped. On y it gives 3 / 2 = 1.5.
    ExtTransform::SetKuvoScale(object, {0, 2, 1});
    EXPECT_EQ(attached.LocalScale().x, 3);
    EXPECT_FLOAT_EQ(attached.LocalScale().y, 1.5f);
    EXPECT_TRUE(IsFinite(attached.LocalScale()));
}

TEST_F(ScaleSelf, AnEqualScaleChangesNothing) {
    PreferenceSettingCom::Values().isOnlyScaleSelf = true;
    // A recorded size of 5 would show at once if it were applied. The difference of a millionth on
    // z counts as no change, so the children are not touched.
    ExtTransform::ChildScales elsewhere{{attached, Vec3{5, 5, 5}}};
    ExtTransform::SetKuvoScale(object, {1, 1, 1.000001f}, elsewhere);
    EXPECT_EQ(attached.LocalScale(), kOne);
}

TEST_F(ScaleSelf, ContainersAndDepth) {
    EXPECT_TRUE(ExtTransform::HasKuvoChildContainer(object));
    EXPECT_FALSE(ExtTransform::HasKuvoChildContainer(model));
    EXPECT_EQ(ExtTransform::GetParentCount(object), 0);
    EXPECT_EQ(ExtTransform::GetParentCount(attached), 2);

    // Getting the container also writes its scale, to cancel the object's: 1 / 2 and 1 / 4. On the
    // y axis, where the object's scale is 0, the 7 stays.
    object.SetLocalScale({2, 0, 4});
    container.SetLocalScale({1, 7, 1});
    EXPECT_EQ(&ExtTransform::GetKuvoChildContainer(object), &container);
    EXPECT_EQ(container.LocalScale(), (Vec3{0.5f, 7, 0.25f})) << "a zero axis keeps its scale";
    EXPECT_EQ(&ExtTransform::GetKuvoChildContainer(model), &model) << "not a bone handle";
}

TEST_F(ScaleSelf, ABoneHandleGetsAContainerForAllItsChildren) {
    Transform& bone = SceneObject::Create("bone")->GetTransform();
    // This component makes the object a bone handle, for which a missing container is created; the
    // plain model above got itself back instead.
    bone.GetObject().AddComponent<FKBone>();
    bone.SetPosition({1, 0, 0});
    bone.SetLocalScale({2, 2, 2});
    Transform& first = SceneObject::Create("first", bone)->GetTransform();
    Transform& second = SceneObject::Create("second", bone)->GetTransform();
    // World positions, set after the bone was moved and scaled. They must come out unchanged when
    // the children move under the new container.
    first.SetPosition({1, 1, 0});
    second.SetPosition({3, 0, 1});

    Transform& made = ExtTransform::GetKuvoChildContainer(bone);
    EXPECT_EQ(made.GetObject().name, "childContainer");
    EXPECT_EQ(made.Parent().Get(), &bone);
    EXPECT_EQ(made.LocalPosition(), kZero) << "two children";
    // The bone has a scale of 2, so the container must take 0.5 for its children to see a scale of
    // 1.
    EXPECT_THAT(made.WorldScale(), IsNear(kOne));
    EXPECT_EQ(first.Parent().Get(), &made);
    EXPECT_EQ(second.Parent().Get(), &made);
    EXPECT_THAT(first.Position(), IsNear(Vec3{1, 1, 0}));
    EXPECT_THAT(second.Position(), IsNear(Vec3{3, 0, 1}));
    EXPECT_EQ(&ExtTransform::GetKuvoChildContainer(bone), &made) << "made once";
}

TEST_F(ScaleSelf, TypedAnglesRunPastAFullTurn) {
    KuvoUtils::SetInpectorEulersByCtrl(object, {0, 0, 0});
    for (int i = 0; i < 8; ++i) {
        object.Rotate(Quat::AngleAxis(50, kUp));
        // Reported after every turn, because the local angles wrap at 360: after eight turns of 50
        // degrees they read 40, and only the steps in between tell that the total is 400.
        KuvoUtils::SetInpectorEulersByCtrl(object, object.LocalEulerAngles());
    }
    EXPECT_NEAR(ExtTransform::GetInspectorRotationValue(object).y, 400, 0.01f);
}

}  // namespace
}  // namespace Kuvo3
