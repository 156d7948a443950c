#include "animation/tools/anim_tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "animation/tools/animation_ctrl.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/animation/animation_clip.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using testing::ElementsAre;

TEST(ChannelNames, NamesAndChannelsTranslate) {
    const std::pair<const char*, ANIM_CHANEL> kNames[] = {
        {"localPosition.x", localPositionX},
        {"localEulerAngles.z", localEulerAnglesZ},
        {"localScale.y", localScaleY},
        {"ik_weight", ik_weight},
        {"light_intensity", light_intensity},
        {"set_blendshape_value&Smile", set_blendshape_value},
        {"my_relative_constraint_weight&0&1", relative_constraint_weight},
        {"LocalPosition.x", ALL},  // Case matters.
        {"localPositionX", localPositionX},
        {"", ALL},
    };
    for (const auto& [name, chanel] : kNames) EXPECT_EQ(AnimTools::GetChanelFromStr(name), chanel) << name;
    EXPECT_EQ(AnimTools::GetChanelKey(ik_weight), "ik_weight");
    EXPECT_EQ(AnimTools::GetChanelKey(light_intensity), "light_intensity");
    EXPECT_EQ(AnimTools::GetChanelKey(localRotationW), "localRotation.w");
}

TEST(EulerContinuity, AngleKeysTurnTheShortWay) {
    EXPECT_FLOAT_EQ(AnimTools::ContinueAngle(350, 10), 370);
    EXPECT_FLOAT_EQ(AnimTools::ContinueAngle(10, 350), -10);
    EXPECT_FLOAT_EQ(AnimTools::ContinueAngle(0, 90), 90);
    EXPECT_FLOAT_EQ(AnimTools::ContinueAngle(720, 0), 720);
}

TEST(CurveKeys, AKeyIsFoundAtAboutItsTime) {
    const Curve curve{{0, 1, 0, 0}, {0.5f, 2, 0, 0}};
    EXPECT_EQ(AnimTools::GeyKeyframe(curve, 0.5f).first, 1);
    EXPECT_EQ(AnimTools::GeyKeyframe(curve, 0.5f).second.value, 2);
    EXPECT_EQ(AnimTools::GeyKeyframe(curve, 0.25f).first, -1);
}

class ChannelTools : public SceneTest {};

TEST_F(ChannelTools, RelativePathsRunFromBelowTheRoot) {
    const Ref<ArchiveBase> prop = AddProp();
    Transform& root = prop->GetTransform();
    Transform& child = SceneObject::Create("arm")->GetTransform();
    Transform& grandchild = SceneObject::Create("hand")->GetTransform();
    child.SetParent(root);
    grandchild.SetParent(child);
    EXPECT_EQ(AnimTools::GetRelativePath(root, root), "");
    EXPECT_EQ(AnimTools::GetRelativePath(grandchild, root), "arm/hand");
    EXPECT_EQ(root.Find(AnimTools::GetRelativePath(grandchild, root)).Get(), &grandchild);
    // Without the root above it, the path starts below the top object.
    EXPECT_EQ(AnimTools::GetRelativePath(grandchild, child), "hand");
    EXPECT_THAT(AnimTools::GetRelativePathList(grandchild, grandchild), testing::IsEmpty());
}

TEST_F(ChannelTools, PresentValuesAreReadWhereTheChannelLives) {
    const Ref<ArchiveBase> prop = AddProp();
    Transform& transform = prop->GetTransform();
    transform.SetLocalPosition({1, 2, 3});
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, localPositionY, "localPosition.y"), 2);
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, m_Enabled, "m_Enabled"), 1);
    // A prop has no light, and some channels are never read.
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, light_intensity, "light_intensity"), std::nullopt);
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, hand_open, "hand_open"), std::nullopt);
    // A constraint weight's key name has three or five parts.
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, relative_constraint_weight, "relative_constraint_weight&0&1&x"),
              std::nullopt);
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, relative_constraint_weight, "relative_constraint_weight&0&1"),
              0);

    Transform& light = Find(3)->GetTransform();
    Find<ArchiveLight>(3)->curNode().set_intensity(30);
    EXPECT_EQ(AnimTools::GetChannelValueNow(light, light_intensity, "light_intensity"), 30);
}

TEST_F(ChannelTools, CameraSettingsAreReadByTheirKeys) {
    const Ref<ArchiveCamera> camera = Find<ArchiveCamera>(1);
    Transform& transform = camera->GetTransform();
    camera->cameraNode().set_maskwidth(16);
    camera->cameraNode().set_gridstate(0b100);
    EXPECT_EQ(AnimTools::CameraSettingNow(transform, "MaskWidth"), 16);
    EXPECT_EQ(AnimTools::CameraSettingNow(transform, "GridStateZ"), 1);
    EXPECT_EQ(AnimTools::CameraSettingNow(transform, "GridStateX"), 0);
    EXPECT_EQ(AnimTools::CameraSettingNow(transform, "NoSuchSetting"), std::nullopt);

    // "Gamma_Value" is the gain colour's alpha.
    pb::CameraLiftGammaGain gains;
    ASSERT_TRUE(camera->GetVolumeData(pb::EditCameraPostEffects::CameraLiftGammaGain)->UnpackTo(&gains));
    gains.mutable_gammacolor()->mutable_scolor()->set_a(10);
    gains.mutable_gaincolor()->mutable_scolor()->set_a(20);
    Any packed;
    packed.PackFrom(gains);
    camera->SetVolumeData(pb::EditCameraPostEffects::CameraLiftGammaGain, packed);
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, set_cameraNode_value, "Gamma_Value"), 20);
    EXPECT_EQ(AnimTools::GetChannelValueNow(transform, set_cameraNode_value, "Gamma_GammaValue"), 10);
}

TEST_F(ChannelTools, EveryCameraSettingThatAKeySetsReadsBack) {
    const Ref<ArchiveCamera> camera = Find<ArchiveCamera>(2);
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(camera->GetTransform());
    const std::vector<std::string> keys = AnimTools::CameraSettingKeys();
    EXPECT_EQ(keys.size(), 123u);
    for (const std::string& key : keys) {
        // Switches, bits, choices and colour channels take 1. A field of view needs more, and a count slider a value
        // that falls on a whole count: half way is 6 blades and 8 blur passes.
        const bool isCount = key.ends_with("BladeCountValue") || key.ends_with("SkipIterationsValue");
        const float value = key == "LensArea" || isCount ? 50 : 1;
        animation->PlayCameraFrame(camera->GetTransform(), key, value);
        EXPECT_EQ(AnimTools::GetChannelValueNow(camera->GetTransform(), set_cameraNode_value, key), value) << key;
    }
}

TEST_F(ChannelTools, AStoredAnimationBecomesAClipOfItsKeyLists) {
    const Ref<ArchiveBase> prop = AddProp();
    pb::KuvoAnim anim;
    anim.set_animname("spin");
    pb::KuvoTransform* node = anim.add_node_data();
    node->set_relatepath("root");
    pb::KuvoCurve* listed = node->add_curve();
    listed->set_keypath("localPosition.x");
    for (const float time : {0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f}) {
        pb::KuvoKeyframe* key = listed->add_framelist();
        key->set_time(time);
        key->set_value(time * 2);
    }
    // Keys only in the frame map are not read.
    pb::KuvoCurve* mapped = node->add_curve();
    mapped->set_keypath("localPosition.y");
    (*mapped->add_frames()->mutable_value()).set_value(5);

    const Shared<AnimationClip> clip = AnimTools::DecodeAnimToAnimationClip(*prop, anim);
    EXPECT_EQ(clip->name, "spin");
    ASSERT_EQ(clip->Tracks().size(), 1u);
    const AnimationClip::Track& track = clip->Tracks()[0];
    EXPECT_EQ(track.path, "");  // "root" is the object itself.
    ASSERT_EQ(track.channels.size(), 1u);
    EXPECT_EQ(track.channels[0].property, "localPosition.x");
    EXPECT_EQ(track.channels[0].curve.Keys().size(), 2u);
}

TEST_F(ChannelTools, FixingTheCurrentFrameTurnsAngleKeysTheShortWay) {
    const Ref<ArchiveBase> prop = AddProp();
    Transform& transform = prop->GetTransform();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(transform);
    World::Com<ObjSelectCom>()->AddSelect(transform, ObjType::Prop);
    // Each key holds the angle as typed; the object stands at the last one.
    const auto keyY = [&](int frame, float y) {
        transform.SetLocalRotation(Quat::Euler({0, y, 0}));
        animation->GetNode(0, transform)->Key(localEulerAnglesY, "Transform", y, frame, AnimTangentMode::AUTO);
    };
    const auto fixedAt = [&](int frame) {
        AnimModel::Instance().TimeLine_Frame = frame;
        AnimTools::FixCurrentFrame();
        return animation->GetNode(0, transform)->GetCurveData("localEulerAngles.y")->keyMap.at(frame).value();
    };
    keyY(0, 350);
    keyY(10, 10);
    EXPECT_NEAR(fixedAt(10), 370, 1e-3);
    keyY(20, 10);
    keyY(30, 350);
    EXPECT_NEAR(fixedAt(30), -10, 1e-3);
}

// A prop tipped past a quarter turn about x keeps its keys when the frame is mended: the engine reads such a tip as
// half turns about the other axes, which would spin the prop all the way from the key before.
TEST_F(ChannelTools, FixingTheCurrentFrameKeepsATipPastAQuarterTurn) {
    const ANIM_CHANEL axes[] = {localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ};
    const struct {
        std::optional<Vec3> before;  ///< The key at frame 0, if any.
        Vec3 now, fixed;             ///< The key at frame 10, and what mending it leaves.
    } cases[] = {
        {Vec3{100, 0, 0}, {120, 0, 0}, {120, 0, 0}},
        {Vec3{100, 350, 0}, {120, 10, 0}, {120, 370, 0}},
        {Vec3{-100, 0, 20}, {-120, 0, -20}, {-120, 0, -20}},
        {std::nullopt, {120, 0, 0}, {120, 0, 0}},
    };
    for (const auto& [before, now, fixed] : cases) {
        const Ref<ArchiveBase> prop = AddProp();
        Transform& transform = prop->GetTransform();
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(transform);
        World::Com<ObjSelectCom>()->ClearSelectEntitys();
        World::Com<ObjSelectCom>()->AddSelect(transform, ObjType::Prop);
        const auto key = [&](int frame, Vec3 angles) {
            transform.SetLocalRotation(Quat::Euler(angles));
            for (int axis = 0; axis < 3; ++axis) {
                animation->GetNode(0, transform)
                    ->Key(axes[axis], "Transform", angles[axis], frame, AnimTangentMode::AUTO);
            }
        };
        if (before) key(0, *before);
        key(10, now);
        AnimModel::Instance().TimeLine_Frame = 10;
        AnimTools::FixCurrentFrame();
        AnimationNode& node = *animation->GetNode(0, transform);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(node.GetCurveData(ChannelKey(axes[axis]))->keyMap.at(10).value(), fixed[axis], 1e-2)
                << "axis " << axis << " of the key " << now.x << ", " << now.y << ", " << now.z;
        }
    }
}

// An axis without keys holds its angle as typed, and the keyed ones are read beside it: the engine's own reading of a
// tip past a quarter turn about x would turn the keyed axis by half a turn.
TEST_F(ChannelTools, FixingTheCurrentFrameReadsUnkeyedAxesAsTyped) {
    const ANIM_CHANEL axes[] = {localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ};
    const struct {
        int keyed;         ///< The one axis with keys.
        Vec3 before, now;  ///< The typed angles at frames 0 and 10, each keyed on that axis.
    } cases[] = {
        {0, {100, 0, 0}, {120, 0, 0}},
        {1, {120, 0, 0}, {120, 10, 0}},
        {2, {-120, 0, 0}, {-120, 0, 30}},
    };
    for (const auto& [keyed, before, now] : cases) {
        const Ref<ArchiveBase> prop = AddProp();
        Transform& transform = prop->GetTransform();
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(transform);
        World::Com<ObjSelectCom>()->ClearSelectEntitys();
        World::Com<ObjSelectCom>()->AddSelect(transform, ObjType::Prop);
        const auto typeAndKey = [&](int frame, Vec3 angles) {
            for (int axis = 0; axis < 3; ++axis) {
                KuvoUtils::SetInpectorEulers(transform, static_cast<Axis>(static_cast<int>(Axis::X) + axis),
                                             angles[axis]);
            }
            KuvoUtils::SyncInpectorEulers(transform);
            animation->GetNode(0, transform)
                ->Key(axes[keyed], "Transform", angles[keyed], frame, AnimTangentMode::AUTO);
        };
        typeAndKey(0, before);
        typeAndKey(10, now);
        AnimModel::Instance().TimeLine_Frame = 10;
        AnimTools::FixCurrentFrame();
        AnimationNode& node = *animation->GetNode(0, transform);
        EXPECT_NEAR(node.GetCurveData(ChannelKey(axes[keyed]))->keyMap.at(10).value(), now[keyed], 1e-2)
            << "axis " << keyed << " of the key " << now.x << ", " << now.y << ", " << now.z;
        // What plays there is the rotation that was keyed.
        AnimCom::Seek(10);
        const Quat shown = transform.LocalRotation(), keyedTurn = Quat::Euler(now);
        EXPECT_NEAR(std::abs(Dot(shown, keyedTurn)), 1, 1e-4) << "axis " << keyed;
    }
}

TEST_F(ChannelTools, AModelHasOneFrontEndController) {
    const Ref<ArchiveBase> prop = AddProp();
    Transform& root = prop->GetTransform();
    Transform& part = SceneObject::Create("lid")->GetTransform();
    part.SetParent(root);
    const Ref<AnimationCtrl> controller = AnimationCtrl::GetAnimationCtrl(part);
    ASSERT_TRUE(controller);
    EXPECT_EQ(AnimationCtrl::GetAnimationCtrl(root), controller);
    EXPECT_FALSE(AnimationCtrl::GetAnimationCtrl(nullptr));

    AnimationNode* node = controller->GetNode(part);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, controller->GetNode(part));
    EXPECT_EQ(node->index, prop->index);
    // Without an animator the controller goes on the transform asked about, and its own node has the empty path.
    EXPECT_EQ(&controller->GetTransform(), &part);
    EXPECT_EQ(node->relative_path, "");
    EXPECT_EQ(controller->GetNode(root)->relative_path, "");
}

}  // namespace
}  // namespace Kuvo3
