#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/bone_retarget.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "messages/Resources.pb.h"
#include "messages/ordered_map.h"
#include "platform/assets/package.h"
#include "platform/ik/full_body_parts.h"
#include "scene/groups/archive_group.h"
#include "support/actor_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using testing::Contains;
using testing::Not;

/// The bones that the poses turn, and how.
const std::pair<BonePath, Vec3> kPoseA[] = {
    {BonePath::Spine, {10, 0, 5}},       {BonePath::LeftArm, {0, 20, -60}}, {BonePath::LeftForeArm, {0, -45, 0}},
    {BonePath::RightUpLeg, {-40, 0, 0}}, {BonePath::RightLeg, {50, 0, 0}},  {BonePath::Head, {0, 30, 0}},
};
const std::pair<BonePath, Vec3> kPoseB[] = {
    {BonePath::Spine, {-5, 10, 0}},      {BonePath::LeftArm, {30, 0, 70}}, {BonePath::LeftForeArm, {0, -10, 0}},
    {BonePath::RightUpLeg, {20, 10, 0}}, {BonePath::RightLeg, {10, 0, 0}}, {BonePath::Head, {-15, 0, 10}},
};

class HumanKeys : public ActorTest {
protected:
    static Transform& FkBone(const ArchiveActor& actor, BonePath path) {
        const Ref<FKBone> bone = actor.Rig()->fk->GetBone(path);
        if (!bone) throw Error("No bone {}", EnumName(path));
        return bone->GetTransform();
    }

    /// Turns the listed bones of the rig from rest and keys the whole body at the frame, as a key with no channel
    /// does. Nothing tells the typed angles of the bones about the turn.
    static void KeyPose(ArchiveActor& actor, AnimCom& keys, int frame,
                        std::span<const std::pair<BonePath, Vec3>> pose) {
        AnimModel::Instance().TimeLine_Frame = frame;
        for (const auto& [path, angles] : pose) FkBone(actor, path).SetLocalEulerAngles(angles);
        keys.OnKeyAll(0, actor.GetTransform(), frame);
    }

    /// The local rotation of every humanoid bone.
    static std::vector<Quat> Rotations(const ArchiveActor& actor) {
        std::vector<Quat> rotations;
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> joint = actor.Rig()->GetBone(bone)) rotations.push_back(joint->LocalRotation());
        }
        return rotations;
    }

    static float Furthest(const std::vector<Quat>& a, const std::vector<Quat>& b) {
        EXPECT_EQ(a.size(), b.size());
        float furthest = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) furthest = std::max(furthest, Angle(a[i], b[i]));
        return furthest;
    }

    static std::set<std::string> CurvesOf(AnimCom& keys, int layer, Ref<Transform> target) {
        std::set<std::string> names;
        const auto& nodes = keys.animationLayers.at(layer).node_dict;
        const auto node = nodes.find(target);
        if (node == nodes.end()) return names;
        for (const auto& [name, curve] : node->second.curves) {
            if (!curve.IsEmpty()) names.insert(name);
        }
        return names;
    }

    std::string DataPath(const std::string& name) const { return dataFolder.Path() / name; }
};

TEST_F(HumanKeys, AnActorKeyedInTwoPosesShowsThemAgainAlsoAfterASavedScene) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    KeyPose(actor, *keys, 0, kPoseA);
    const std::vector<Quat> first = Rotations(actor);
    KeyPose(actor, *keys, 24, kPoseB);
    const std::vector<Quat> second = Rotations(actor);
    ASSERT_GT(Furthest(first, second), 10);

    const auto showsBoth = [&](const ArchiveActor& shown) {
        AnimCom::Seek(0);
        EXPECT_LT(Furthest(Rotations(shown), first), 0.1f);
        AnimCom::Seek(24);
        EXPECT_LT(Furthest(Rotations(shown), second), 0.1f);
    };
    showsBoth(actor);

    const int index = actor.index;
    SaveAndReopenScene();
    const Ref<ArchiveActor> reloaded = Ring::Get().Find<ArchiveActor>(index);
    ASSERT_TRUE(reloaded);
    showsBoth(*reloaded);
}

TEST_F(HumanKeys, ASavedMotionGivesAnotherActorOfTheSameSkeletonTheSameBones) {
    const SkeletonOptions odd{.oddAxes = true};
    ArchiveActor& source = AddSkeleton("fig_source", odd);
    ArchiveActor& target = AddSkeleton("fig_target", odd);
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(source.GetTransform());
    KeyPose(source, *keys, 0, kPoseA);
    KeyPose(source, *keys, 24, kPoseB);
    const std::string path = DataPath("motion.anim");
    const pb::KuvoAnim saved = keys->SaveAnim().value();
    EXPECT_TRUE(saved.ishuman());
    EXPECT_GT(saved.originskeletonbonedata_size(), 0);
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(path, saved));

    const Ref<AnimCom> targetKeys = AnimCom::CheckAnimation(target.GetTransform());
    targetKeys->ReadAnim(ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(path).value(), true, /*isSelf=*/false, 0,
                         AnimType::FullAnim, true);
    for (const float frame : {0.0f, 12.0f, 24.0f}) {
        AnimCom::Seek(frame);
        EXPECT_LT(Furthest(Rotations(target), Rotations(source)), 0.1f) << frame;
    }
}

// A motion read for the hands, the body or the face alone takes only that part: the hands and the face leave the
// body's keys, and the body leaves the figure's own channels and its face.
TEST_F(HumanKeys, AMotionReadForThePartsOfTheBodyTakesOnlyThosePartsKeys) {
    const std::pair<BonePath, Vec3> kMotion[] = {
        {BonePath::Spine, {10, 0, 5}}, {BonePath::LeftHand, {0, 0, 40}}, {BonePath::LeftHandIndex1, {0, 0, 50}}};
    const std::pair<BonePath, Vec3> kOwn[] = {
        {BonePath::Spine, {-5, 10, 0}}, {BonePath::LeftHand, {0, 30, 0}}, {BonePath::LeftHandIndex1, {0, -20, 0}}};
    const auto keyFace = [](AnimCom& keys, Transform& figure, const std::string& shape) {
        keys.GetNode(0, figure)->Key(set_blendshape_value, shape, "Transform", 50, 0, AnimTangentMode::AUTO);
    };
    ArchiveActor& source = AddSkeleton("fig_source");
    const Ref<AnimCom> sourceKeys = AnimCom::CheckAnimation(source.GetTransform());
    KeyPose(source, *sourceKeys, 0, kMotion);
    keyFace(*sourceKeys, source.GetTransform(), "smile");
    const pb::KuvoAnim motion = sourceKeys->SaveAnim().value();

    const struct {
        AnimType part;
        Vec3 spine, hand, finger;
        bool takesFace;
    } cases[] = {
        {AnimType::HandAnim, kOwn[0].second, kMotion[1].second, kMotion[2].second, false},
        {AnimType::BodyAnim, kMotion[0].second, kMotion[1].second, kMotion[2].second, false},
        {AnimType::FaceAnim, kOwn[0].second, kOwn[1].second, kOwn[2].second, true},
    };
    for (const auto& [part, spine, hand, finger, takesFace] : cases) {
        ArchiveActor& actor = AddSkeleton(fmt::format("fig_{}", static_cast<int>(part)));
        const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
        KeyPose(actor, *keys, 0, kOwn);
        keys->GetNode(0, actor.GetTransform())->Key(localPositionX, "Transform", 2, 0, AnimTangentMode::AUTO);
        keyFace(*keys, actor.GetTransform(), "blink");
        keys->ReadAnim(motion, /*isClearOld=*/true, /*isSelf=*/false, 0, part, /*playNow=*/true);

        AnimCom::Seek(0);
        const auto turn = [&](BonePath path) { return FkBone(actor, path).LocalRotation(); };
        EXPECT_LT(Angle(turn(BonePath::Spine), Quat::Euler(spine)), 0.1f) << static_cast<int>(part);
        EXPECT_LT(Angle(turn(BonePath::LeftHand), Quat::Euler(hand)), 0.1f) << static_cast<int>(part);
        EXPECT_LT(Angle(turn(BonePath::LeftHandIndex1), Quat::Euler(finger)), 0.1f) << static_cast<int>(part);
        const std::set<std::string> own = CurvesOf(*keys, 0, actor.GetTransform());
        EXPECT_THAT(own, Contains("localPosition.x")) << static_cast<int>(part);
        EXPECT_EQ(own.contains("smile"), takesFace) << static_cast<int>(part);
        EXPECT_EQ(own.contains("blink"), !takesFace) << static_cast<int>(part);
    }
}

// A stored bone is found by its humanoid name, in any letter case, wherever the file says it hung; a stored path
// that starts at the rig is looked up under this actor's rig, whatever the rig was called where it was saved.
TEST_F(HumanKeys, StoredRecordsFindTheirBonesByNameAndTheRigByItsPlace) {
    ArchiveActor& actor = AddSkeleton("fig_named");
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    pb::KuvoAnim anim;
    anim.set_ishuman(true);
    const auto record = [&](const std::string& path, const std::string& human, const std::string& keyPath) {
        pb::KuvoTransform* stored = anim.add_node_data();
        stored->set_relatepath(path);
        stored->set_humanpath(human);
        pb::KuvoCurve* curve = stored->add_curve();
        curve->set_keypath(keyPath);
        pb::KuvoKeyframe* key = curve->add_framelist();
        key->set_time(0.5f);
        key->set_value(30);
    };
    record("no/such/bone", "hIpS", "localEulerAngles.y");
    record("ikcom_root", "", "localPosition.x");

    const NodeMap nodes = keys->DecodeAnim(anim, 0, /*isSelf=*/true);
    Transform& hips = FkBone(actor, BonePath::Hips);
    ASSERT_TRUE(nodes.contains(hips));
    EXPECT_EQ(nodes.at(hips).curves.at("localEulerAngles.y").keyMap.count(12), 1u);
    const Ref<Transform> rig = keys->ikCom->GetTransform();
    ASSERT_TRUE(nodes.contains(rig));
    EXPECT_EQ(nodes.at(rig).relative_path, rig->GetName());
    EXPECT_NE(rig->GetName(), "ikcom_root");
}

// Rest data that a writer left without a place, a turn or a size says nothing about it: the bone's keys of it pass as
// keyed, rather than every turn read as none and the receiving bone's own place and size added to every key.
TEST_F(HumanKeys, RestDataWithoutPlacesTurnsOrSizesLeavesThemAsKeyed) {
    ArchiveActor& actor = AddSkeleton("fig_plain");
    pb::KuvoAnim anim;
    anim.set_ishuman(true);
    pb::NodeTransform placeOnly;
    placeOnly.mutable_position()->set_y(0.1f);
    const std::pair<BonePath, pb::NodeTransform> rests[] = {
        {BonePath::Hips, placeOnly}, {BonePath::Spine, placeOnly}, {BonePath::Neck, {}}};
    for (const auto& [bone, rest] : rests) {
        MapSet(*anim.mutable_originskeletonbonedata(), EnumName(bone), rest);
        pb::KuvoTransform& record = *anim.add_node_data();
        record.set_relatepath("ikcom_root");
        record.set_humanpath(EnumName(bone));
        for (const auto& [key, value] : {std::pair{"localEulerAngles.y", 30.0f}, {"localScale.x", 1.2f}}) {
            pb::KuvoCurve& curve = *record.add_curve();
            curve.set_keypath(key);
            curve.add_framelist()->set_value(value);
        }
        if (bone == BonePath::Neck) {
            pb::KuvoCurve& curve = *record.add_curve();
            curve.set_keypath("localPosition.y");
            curve.add_framelist()->set_value(0.05f);
        }
    }
    MapSet(*anim.mutable_originboneparentrotation(), std::string("Spine"), pb::Position());

    const NodeMap nodes = AnimCom::CheckAnimation(actor.GetTransform())->DecodeAnim(anim, 0, /*isSelf=*/false);
    for (const auto& [bone, rest] : rests) {
        const auto node = nodes.find(FkBone(actor, bone));
        ASSERT_NE(node, nodes.end()) << EnumName(bone);
        const auto keyed = [&](const char* key) { return node->second.curves.at(key).keyMap.at(0).value(); };
        EXPECT_NEAR(keyed("localEulerAngles.y"), 30, 1e-3f) << EnumName(bone);
        EXPECT_NEAR(keyed("localScale.x"), 1.2f, 1e-5f) << EnumName(bone);
        if (bone == BonePath::Neck) {
            EXPECT_NEAR(keyed("localPosition.y"), 0.05f, 1e-5f);
        }
    }
}

TEST(BoneRetargeting, ATurnAwayFromTheTPoseIsTheSameTurnInTheWorld) {
    BoneRetarget bone;
    bone.srcPar = Quat::Euler(10, 70, -20);
    bone.srcRot = Quat::Euler(-30, 5, 40);
    bone.tgtPar = Quat::Euler(80, -10, 15);
    bone.tgtRot = Quat::Euler(0, 120, -35);
    bone.srcPos = {0, 0.3f, 0};
    bone.tgtPos = {0.1f, 0.25f, 0};
    const Quat source = Quat::Euler(25, -40, 60);
    const Quat turned = bone.Rotation(source);
    // Both bones, with their parents still in the T-pose, turn the same way away from it in the world.
    const Quat sourceTurn = bone.srcPar * source * Inverse(bone.SrcWorld());
    const Quat targetTurn = bone.tgtPar * turned * Inverse(bone.TgtWorld());
    EXPECT_LT(Angle(sourceTurn, targetTurn), 0.01f);
    // The same skeleton gets the same rotation, whatever its rest rotations.
    BoneRetarget same = bone;
    same.tgtPar = bone.srcPar;
    same.tgtRot = bone.srcRot;
    EXPECT_LT(Angle(same.Rotation(source), source), 0.01f);
    EXPECT_LT(Angle(Quat::Euler(same.EulerAngles({25, -40, 60})), source), 0.01f);

    // A move from rest goes the same way in the world, scaled for the hips.
    const Vec3 moved = bone.Position(bone.srcPos + Vec3{0, 0, 0.2f}, 0.5f);
    const Vec3 worldSource = bone.srcPar * Vec3{0, 0, 0.2f};
    const Vec3 worldTarget = bone.tgtPar * (moved - bone.tgtPos);
    EXPECT_LT(Length(worldTarget - worldSource * 0.5f), 1e-5f);
}

TEST(BoneRetargeting, HipsScaleByTheirHeightUnlessOneIsUnknown) {
    EXPECT_FLOAT_EQ(HipsRatio({0, 2, 0}, {0, 1, 0}), 0.5f);
    EXPECT_FLOAT_EQ(HipsRatio({0, 0, 0}, {0, 1, 0}), 1);
    EXPECT_FLOAT_EQ(HipsRatio({0, 1, 0}, {0, 0, 0}), 1);
}

TEST_F(HumanKeys, KeyingAFootKeysItsKneeAndLegBonesWithoutTheirPlaces) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    AnimModel::Instance().TimeLine_Frame = 6;
    const Ref<IKCtrl> foot = actor.Rig()->GetIK(IKtype::LeftFoot);
    ASSERT_TRUE(foot);
    keys->KeyHuman(0, foot->GetTransform(), 99, ALL);

    const Ref<Transform> footControl = keys->GetIK(IKtype::LeftFoot)->GetTransform();
    const Ref<Transform> kneeControl = keys->GetIK(IKtype::LeftLegBend)->GetTransform();
    EXPECT_THAT(CurvesOf(*keys, 0, footControl), Contains("ik_weight"));
    EXPECT_THAT(CurvesOf(*keys, 0, footControl), Contains("localPosition.x"));
    EXPECT_THAT(CurvesOf(*keys, 0, kneeControl), Contains("localPosition.y"));
    for (const BonePath path : {BonePath::LeftUpLeg, BonePath::LeftLeg, BonePath::LeftFoot}) {
        const std::set<std::string> curves = CurvesOf(*keys, 0, FkBone(actor, path));
        EXPECT_THAT(curves, Contains("localEulerAngles.x")) << EnumName(path);
        EXPECT_THAT(curves, Not(Contains("localPosition.x"))) << EnumName(path);
    }
    // The other leg is not touched, and every key is at the current frame.
    EXPECT_TRUE(CurvesOf(*keys, 0, keys->GetIK(IKtype::RightFoot)->GetTransform()).empty());
    const AnimationNode& node = keys->animationLayers.at(0).node_dict.at(footControl);
    EXPECT_EQ(node.nodeFrameList, (std::set<int>{6}));
    EXPECT_TRUE(node.isIk);
}

// A group animates itself, not the rig of an actor that it holds. Had it made controls of its own there, keys reaching
// the actor through them would be saved as a second record under the name of the actor's own control, and a load,
// which finds one control by that name, would keep only one of the two weights.
TEST_F(HumanKeys, AnActorInAGroupKeepsItsIkWeightsThroughASavedScene) {
    ArchiveActor& actor = AddActor();
    const auto entry = MakeShared<ObjTranInfo>();
    entry->objType = ObjType::Actor;
    entry->archiveBase = actor;
    entry->transform = actor.GetTransform();
    World::Com<ObjSelectCom>()->selectTranList = {entry};
    Send<pb::EditGroup>(R"({"operType": "CreateBySelect"})");
    const Ref<ArchiveGroup> group = Ring::Get().Collect<ArchiveGroup>().back();
    ASSERT_TRUE(actor.GetTransform().IsChildOf(group->GetTransform()));

    const Ref<AnimCom> groupKeys = AnimCom::CheckAnimation(group->GetTransform());
    EXPECT_FALSE(groupKeys->isHuman);
    EXPECT_FALSE(groupKeys->ikCom);
    AnimModel::Instance().TimeLine_Frame = 0;
    // The rig's own weights, which a whole-body key takes, differ from those keyed on the actor below.
    actor.Rig()->GetIK(IKtype::LeftFoot)->StoreBlendWeight(0);
    actor.Rig()->GetIK(IKtype::LeftLegBend)->StoreBlendWeight(1);
    groupKeys->OnKeyAll(0, group->GetTransform(), 0);
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    ASSERT_TRUE(keys->GetIK(IKtype::LeftLegBend));
    // The foot weighs its knee as well; the knee's own key comes after and wins.
    for (const auto& [type, weight] : {std::pair{IKtype::LeftFoot, 1.0f}, std::pair{IKtype::LeftLegBend, 0.0f}}) {
        const std::any values[] = {weight};
        keys->OnAddExtrakey(0, keys->GetIK(type)->GetTransform(), nullptr, ik_weight, values);
    }

    const auto weights = [](AnimCom& animation) {
        std::vector<std::pair<std::string, float>> found;
        const pb::KuvoAnim saved = animation.SaveAnim().value();
        for (const pb::KuvoTransform& record : saved.node_data()) {
            for (const pb::KuvoCurve& curve : record.curve()) {
                if (curve.keypath() == "ik_weight") found.emplace_back(record.relatepath(), curve.framelist(0).value());
            }
        }
        return found;
    };
    const std::vector<std::pair<std::string, float>> keyed = weights(*keys);
    EXPECT_THAT(keyed, testing::ElementsAre(testing::Pair(testing::EndsWith("LEFTFOOT_ANIM"), 1),
                                            testing::Pair(testing::EndsWith("LEFTLEGBEND_ANIM"), 0)));

    const int index = actor.index;
    SaveAndReopenScene();
    const Ref<ArchiveActor> reloaded = Ring::Get().Find<ArchiveActor>(index);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(weights(*reloaded->GetComponent<AnimCom>()), keyed);
}

// Only a host can give a weight between the two; it counts as FK in the leg's solver as in every display.
TEST_F(HumanKeys, AnIkWeightOtherThanOneLeavesTheLimbInFk) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    AnimModel::Instance().TimeLine_Frame = 0;
    const Ref<IKCtrl> rigFoot = actor.Rig()->GetIK(IKtype::LeftFoot);
    rigFoot->StoreBlendWeight(1);
    keys->KeyHuman(0, rigFoot->GetTransform(), 0, ALL);
    const Ref<AnimIkCtrl> foot = keys->GetIK(IKtype::LeftFoot);
    ASSERT_TRUE(foot && foot->linkIK && foot->effector && foot->limp);
    const std::string path = KuvoUtils::GetPath(foot->GetTransform(), actor.GetTransform());

    for (const auto& [keyed, shown] : {std::pair{0.5f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{0.99f, 0.0f}}) {
        SCOPED_TRACE(keyed);
        pb::AnimationCurveOperation edit;
        edit.set_index(actor.index);
        edit.set_path(path);
        edit.set_channel("ik_weight");
        edit.set_frameindex(0);
        edit.mutable_data()->set_value(keyed);
        Send(edit);
        AnimCom::Seek(0);
        RunFrames();
        EXPECT_EQ(foot->linkIK->blendWeight(), shown);
        EXPECT_EQ(foot->weight, shown);
        EXPECT_EQ(foot->effector->positionWeight, shown);
        EXPECT_EQ(foot->limp->weight, shown) << "the leg's solver follows what the displays say";
    }
}

// A stored foot without a weight is read as one in IK: the decoded foot takes the weight, and the actor's own layers,
// whose knee a keyed foot weighs too, stay as they are.
TEST_F(HumanKeys, DecodingAFootWithoutAWeightLeavesTheLayersAlone) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    const Ref<Transform> foot = keys->GetIK(IKtype::LeftFoot)->GetTransform();
    const Ref<Transform> knee = keys->GetIK(IKtype::LeftLegBend)->GetTransform();
    pb::KuvoAnim stored;
    pb::KuvoTransform& record = *stored.add_node_data();
    record.set_relatepath(KuvoUtils::GetPath(foot, actor.GetTransform()));
    record.set_isik(true);
    pb::KuvoCurve& y = *record.add_curve();
    y.set_keypath("localPosition.y");
    y.set_channelname("localPosition.y");
    pb::KuvoKeyframe& key = *y.add_framelist();
    key.set_time(0.5f);
    key.set_value(0.3f);

    NodeMap decoded = keys->DecodeAnim(stored, 0, true);
    auto decodedFoot = decoded.find(foot);
    ASSERT_NE(decodedFoot, decoded.end());
    const AnimationCurveData* weight = decodedFoot.value().GetCurveData("ik_weight");
    ASSERT_TRUE(weight && weight->keyMap.contains(12));
    EXPECT_EQ(weight->keyMap.at(12).value(), 1);
    EXPECT_TRUE(CurvesOf(*keys, 0, knee).empty());
    EXPECT_TRUE(CurvesOf(*keys, 0, foot).empty());
}

TEST_F(HumanKeys, TheGazeIsKeyedIntoTheBaseLayerWhicheverLayerIsKeyed) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    const int layer = keys->AddLayer().layerIndex;
    const Ref<FKBone> eye = actor.Rig()->fk->GetBone(BonePath::LeftEye);
    ASSERT_TRUE(eye);
    keys->KeyHuman(layer, eye->GetTransform(), 0, ALL);
    EXPECT_THAT(CurvesOf(*keys, layer, eye->GetTransform()), Contains("localEulerAngles.y"));
    EXPECT_EQ(CurvesOf(*keys, 0, eye->GetTransform()),
              (std::set<std::string>{"set_actor_eye_angle_lx", "set_actor_eye_angle_ly", "set_actor_eye_angle_rx",
                                     "set_actor_eye_angle_ry", "set_actor_eye_pos_x", "set_actor_eye_pos_y",
                                     "set_actor_eye_pos_z"}));
}

TEST_F(HumanKeys, AWholeBodyKeyFindsItsControlsEvenOnAFreshComponent) {
    ArchiveActor& actor = AddActor();
    AnimCom& keys = *actor.GetObject().AddComponent<AnimCom>();
    EXPECT_FALSE(keys.isInitAnimIks);
    keys.FullKey(0);
    EXPECT_EQ(keys.animIks.size(), 26u);
    EXPECT_THAT(CurvesOf(keys, 0, keys.GetIK(IKtype::Body)->GetTransform()), Contains("localPosition.x"));
    EXPECT_THAT(CurvesOf(keys, 0, FkBone(actor, BonePath::Hips)), Contains("localEulerAngles.x"));
}

TEST_F(HumanKeys, RangeEditsReachTheLinkedPartsAndAWholeBodyDeleteKeepsOtherChannels) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    KeyPose(actor, *keys, 0, kPoseA);
    KeyPose(actor, *keys, 10, kPoseB);

    // One part: the foot carries its knee and its leg bones along.
    Transform& foot = actor.Rig()->GetIK(IKtype::LeftFoot)->GetTransform();
    keys->CopyFrame(0, foot, 10, 10, false, ALL);
    keys->PasteFrame(0, foot, 30, 30, ALL);
    const auto hasKeyAt = [&](Ref<Transform> target, const std::string& curve, int frame) {
        const auto& nodes = keys->animationLayers.at(0).node_dict;
        const auto node = nodes.find(target);
        return node != nodes.end() && node->second.curves.contains(curve) &&
               node->second.curves.at(curve).keyMap.contains(frame);
    };
    EXPECT_TRUE(hasKeyAt(keys->GetIK(IKtype::LeftFoot)->GetTransform(), "localPosition.x", 30));
    EXPECT_TRUE(hasKeyAt(keys->GetIK(IKtype::LeftLegBend)->GetTransform(), "localPosition.x", 30));
    EXPECT_TRUE(hasKeyAt(FkBone(actor, BonePath::LeftLeg), "localEulerAngles.x", 30));
    EXPECT_FALSE(hasKeyAt(keys->GetIK(IKtype::RightFoot)->GetTransform(), "localPosition.x", 30));
    EXPECT_FALSE(hasKeyAt(FkBone(actor, BonePath::Head), "localEulerAngles.x", 30));

    // The whole body: only the named channel loses the range.
    keys->OnDeleteFrame(0, actor.GetTransform(), 10, 10, localEulerAnglesX);
    EXPECT_FALSE(hasKeyAt(FkBone(actor, BonePath::Head), "localEulerAngles.x", 10));
    EXPECT_TRUE(hasKeyAt(FkBone(actor, BonePath::Head), "localEulerAngles.y", 10));
    EXPECT_TRUE(hasKeyAt(FkBone(actor, BonePath::Head), "localEulerAngles.x", 0));
    keys->OnDeleteFrame(0, actor.GetTransform(), 10, 10, ALL);
    EXPECT_FALSE(hasKeyAt(FkBone(actor, BonePath::Head), "localEulerAngles.y", 10));
    EXPECT_FALSE(hasKeyAt(keys->GetIK(IKtype::Body)->GetTransform(), "localPosition.x", 10));
}

TEST_F(HumanKeys, AnEditOfAPartTouchesTheControlsThatMoveWithIt) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    const auto control = [&](IKtype type) { return Ref<Transform>(keys->GetIK(type)->GetTransform()); };
    EXPECT_EQ(keys->GetModifyList(control(IKtype::LeftHand)),
              (std::vector{control(IKtype::LeftHand), control(IKtype::LeftArmBend), control(IKtype::LeftHand)}));
    const std::vector<Ref<Transform>> forearm = keys->GetModifyList(FkBone(actor, BonePath::LeftForeArm));
    EXPECT_EQ(forearm.front(), Ref<Transform>(FkBone(actor, BonePath::LeftForeArm)));
    EXPECT_THAT(forearm, Contains(control(IKtype::LeftArmBend)));
    EXPECT_THAT(forearm, Contains(Ref<Transform>(FkBone(actor, BonePath::LeftHand))));
}

TEST_F(HumanKeys, AKeyedGazePlaysOnTheEyes) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    const Ref<FKComponet> fk = actor.Rig()->fk;
    const Vec2 restLeft = fk->GetEyeCtrlAngle(true);
    for (const auto& [frame, x] : {std::pair{0, 0.2f}, {24, 0.6f}}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        for (const ANIM_CHANEL chanel :
             {set_actor_eye_angle_lx, set_actor_eye_angle_ly, set_actor_eye_angle_rx, set_actor_eye_angle_ry}) {
            const std::any values[] = {x};
            keys->OnAddExtrakey(0, actor.GetTransform(), nullptr, chanel, values);
        }
    }
    AnimCom::Seek(12);
    const Vec2 left = fk->GetEyeCtrlAngle(true), right = fk->GetEyeCtrlAngle(false);
    EXPECT_NEAR(left.x, 0.4f, 1e-4f);
    EXPECT_NEAR(left.y, 0.4f, 1e-4f);
    EXPECT_NEAR(right.x, 0.4f, 1e-4f);
    EXPECT_NE(left, restLeft);
}

TEST_F(HumanKeys, KeysOfBonesTurnedByTheRigKeepTheTurnsTheUserTyped) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    Transform& head = FkBone(actor, BonePath::Head);
    const auto keyedY = [&](int frame) {
        return keys->animationLayers.at(0).node_dict.at(head).curves.at("localEulerAngles.y").keyMap.at(frame).value();
    };
    // Typed past a full turn: the key keeps the turn, since the angles still describe the bone.
    KuvoUtils::SetInpectorEulers(head, Axis::Y, 370);
    KuvoUtils::SyncInpectorEulers(head);
    AnimModel::Instance().TimeLine_Frame = 0;
    keys->OnKeyAll(0, actor.GetTransform(), 0);
    EXPECT_NEAR(keyedY(0), 370, 1e-3f);
    // Turned by the rig from there: the new angle stays on the same turn.
    head.SetLocalEulerAngles({0, 20, 0});
    AnimModel::Instance().TimeLine_Frame = 24;
    keys->OnKeyAll(0, actor.GetTransform(), 24);
    EXPECT_NEAR(keyedY(24), 380, 1e-3f);
}

// The starter library's wave, put on each starter figure from frame 10 as the animation page puts it, raises the right
// arm above the shoulder by frame 20 and bends the elbow: every keyed bone moves, not only the hips and the head.
TEST_F(HumanKeys, TheStarterWaveRaisesTheArmOfEveryStarterFigure) {
    const Package package(LibraryPath("anim/ch/purchased/anim_basic"));
    pb::KuvoAnimationsCollection clips;
    ASSERT_TRUE(clips.ParseFromString(package.Read("anim_basic.bytes").value()));
    const pb::KuvoAnim* wave = nullptr;
    for (const auto& clip : clips.collection()) {
        if (clip.key() == "挥手") wave = &clip.value().anims(0).value();
    }
    ASSERT_TRUE(wave);
    // At 0.4 s the upper arm has turned from -70 to 60 degrees about z, the forearm to 20, and the other arm stays
    // down.
    const std::pair<BonePath, Vec3> raised[] = {
        {BonePath::RightArm, {0, 0, 60}}, {BonePath::RightForeArm, {0, 0, 20}}, {BonePath::LeftArm, {0, 0, 70}}};
    for (const char* id : {kMannequin, kBaseBody, "ch_cc_001"}) {
        ArchiveActor& actor = AddActor(id);
        AnimModel::Instance().TimeLine_Frame = 10;
        AnimCom::CheckAnimation(actor.GetTransform())
            ->ReadAnim(*wave, /*isClearOld=*/true, /*isSelf=*/false, /*offset=*/10, AnimType::FullAnim, true);
        AnimCom::Seek(20);
        for (const auto& [path, angles] : raised) {
            EXPECT_LT(Angle(FkBone(actor, path).LocalRotation(), Quat::Euler(angles)), 1.0f)
                << id << " " << EnumName(path);
        }
        actor.RemoveFromScene();
    }
}

}  // namespace
}  // namespace Kuvo3
