/*
 * Plays small motions on test figures and checks where the bones, ghosts and blend shapes end up.
 * Motions are built as plain structs, written out as file bytes and read back, so names and keys
 * pass through the real file format before a player or morph player sees them. Most tests take the
 * same path: make a figure, call Play, which sets up the ghosts, then jump to a frame and compare
 * poses with ones worked out by hand. Order matters, because rest poses have to be read before the
 * first jump moves the bones. The remaining tests take up morph names, loading in a routine and IK
 * switches.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/motion/mapper_templates.h"
#include "import/motion/tolvane_player.h"
#include "motion_files.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"
#include "support/engine_test.h"
#include "support/test_skeleton.h"

namespace Kuvo3 {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::Pair;
using enum HumanBone;
using Names = TolvanePlayer::BoneNames;

// Sends the motion through bytes instead of filling a VMD by hand, so a test meets the limits of
// the format, such as names cut to 15 bytes. The reader is shared because players and morph
// players are handed the same pointer that a test may go on using, as when one reader is played
// twice.
std::shared_ptr<VMDReader> Reader(const Motion& motion) {
    VMD vmd;
    vmd.LoadFromBytes(WriteMotion(motion));
    return std::make_shared<VMDReader>(std::move(vmd));
}

// The fixture for these tests; it adds a way to build a face with chosen blend shapes, so that
// name matching can be tested without a model file.
class MotionParts : public EngineTest {
protected:
    /// A mesh of one vertex with blend shapes of these names, on a new child of `parent`.
    Ref<SkinnedMeshRenderer> AddFace(Transform& parent, std::string name, std::vector<std::string> shapes) {
        const auto mesh = MakeShared<Mesh>();
        mesh->positions = {kZero};
        // Each shape gets one frame at weight 100 that moves the single vertex up, so it has one
        // delta for the one vertex. The names can be moved out because the list was passed by
        // value.
        for (std::string& shape : shapes) mesh->AddBlendShape({std::move(shape), {{100, {kUp}, {}, {}}}});
        const Ref<SkinnedMeshRenderer> renderer =
            SceneObject::Create(std::move(name), parent)->AddComponent<SkinnedMeshRenderer>();
        renderer->mesh = mesh;
        return renderer;
    }
};

TEST_F(MotionParts, MorphsMatchBlendShapesByNameOnce) {
    Transform& model = SceneObject::Create("Model")->GetTransform();
    // The order of the shapes fixes the indices used below: 0 is あ and 1 is Face.い. The second
    // mesh hangs on a child and repeats あ, to show that a name is taken once only.
    const Ref<SkinnedMeshRenderer> face = AddFace(model, "Face", {"あ", "Face.い", "Face.いう", "え", "悲しい"});
    const Ref<SkinnedMeshRenderer> other = AddFace(SceneObject::Create("Deep", model)->GetTransform(), "Other", {"あ"});
    // う has a key but must drive nothing: the nearest shape is Face.いう, and what follows its dot
    // is いう as a whole. え is the reverse case, a shape without a morph.
    const auto reader = Reader({.bones = {{"センター", 0}},
                                .faces = {{"あ", 0, 0}, {"あ", 10, 1}, {"あ", 20, 0}, {"い", 20, 1}, {"う", 0, 1}}});
    TolvanePlayer::MorphPlayer morphs(model.GetObject(), reader);
    EXPECT_THAT(morphs.MorphNames(), ElementsAre(Pair("あ", "あ"), Pair("Face.い", "い")))
        << "a name qualified by its mesh is driven by the morph after the dot; a morph's name inside another word "
           "(the vowel い in 悲しい, sad) drives nothing, and the mesh met first owns a name";

    // Motion weights run from 0 to 1 and blend shape weights from 0 to 100. Frame 15 lies halfway
    // between the keys of あ at 10 (1) and 20 (0), which gives 50; い has its only key at 20, so it
    // stands at 15/20, or 75.
    morphs.Morph(15);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(0), 50);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(1), 75) << "rising from 0 at frame 0 towards the first key";
    // Landing exactly on a key and then stepping one frame past it checks that the key at 10 still
    // starts the next span: at 11, one tenth of the way down to 0, the weight is 90.
    morphs.Morph(10);
    morphs.Morph(11);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(0), 90) << "the key jumped onto still counts";
    morphs.Morph(30);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(0), 0);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(1), 100);
    // A weight set from outside shows whether the second call for frame 30 writes at all. If it
    // did, the 7 would go back to 100.
    face->SetBlendShapeWeight(1, 7);
    morphs.Morph(30);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(1), 7) << "the frame shown last is not shown again";
    EXPECT_FLOAT_EQ(other->BlendShapeWeight(0), 0);
}

// A motion file holds 15 bytes of a morph's name, so the faces of long names come in cut short.
TEST_F(MotionParts, MorphsOfNamesCutShortByTheMotionFileDriveTheirShapes) {
    Transform& model = SceneObject::Create("Model")->GetTransform();
    // In Shift-JIS the Japanese name takes 2 bytes a character, 20 in all. A cut at 15 bytes falls
    // inside the eighth character, so seven whole ones are left to match. mouth_smile_open has 16
    // letters and loses just its last.
    const Ref<SkinnedMeshRenderer> face =
        AddFace(model, "Face", {"mouth_smile_open", "Face.eyebrow_angry_left", "ウィンク右ハイライト", "mouth_wide"});
    const auto reader = Reader({.bones = {{"センター", 0}},
                                .faces = {{"mouth_smile_open", 0, 0.5f},
                                          {"eyebrow_angry_left", 0, 1},
                                          {"ウィンク右ハイライト", 0, 1},
                                          {"mouth", 0, 1}}});
    TolvanePlayer::MorphPlayer morphs(model.GetObject(), reader);
    EXPECT_THAT(morphs.MorphNames(), ElementsAre(Pair("mouth_smile_open", "mouth_smile_ope"),
                                                 Pair("Face.eyebrow_angry_left", "eyebrow_angry_l"),
                                                 Pair("ウィンク右ハイライト", "ウィンク右ハイ")))
        << "a name that fits the file whole is no cut one: mouth does not drive mouth_wide";
    // The first morph has weight 0.5 at frame 0, hence 50. mouth has a key of 1 there, so
    // mouth_wide would read 100 if the short name were taken for a cut one.
    morphs.Morph(0);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(0), 50);
    EXPECT_FLOAT_EQ(face->BlendShapeWeight(3), 0);
}

TEST_F(MotionParts, GhostsHangUnderTheNearestBoneTheModelHas) {
    // Taking out both chest bones and one shoulder leaves gaps of different lengths in the chain,
    // while the right side keeps its shoulder for comparison.
    const Ref<Animator> animator = MakeTestSkeleton({.without = {Chest, UpperChest, LeftShoulder}});
    const Ref<TolvanePlayer> player = animator->GetObject().AddComponent<TolvanePlayer>();
    player->Play(Reader({.bones = {{"首", 0, {}, Quat::Euler(0, 30, 0)}}}));
    // The ghosts exist as soon as Play returns, so they can be looked at before any frame has run.
    const TolvanePlayer::BoneGhost& ghosts = *player->GetBoneGhost();
    const auto parentOf = [&](Names bone) { return ghosts.GhostDictionary(bone).ghost->Parent(); };

    // The neck skips the absent 上半身2, and the left arm skips its shoulder as well; both land on
    // 上半身. The right arm still finds its own shoulder.
    EXPECT_EQ(parentOf(Names::首), ghosts.GhostDictionary(Names::上半身).ghost);
    EXPECT_EQ(parentOf(Names::左腕), ghosts.GhostDictionary(Names::上半身).ghost);
    EXPECT_EQ(parentOf(Names::右腕), ghosts.GhostDictionary(Names::右肩).ghost);
    // A bone the model lacks keeps its entry in the dictionary, but with an empty ghost, so the
    // ghost has to be tested before use.
    EXPECT_FALSE(ghosts.GhostDictionary(Names::上半身2).ghost);
    EXPECT_EQ(ghosts.ParentOfAllGhost->Parent().Get(), &animator->GetTransform())
        << "the hips hang under the model's root, so one copy carries everything";
    EXPECT_EQ(ghosts.ParentOfAllGhost->GetObject().name, "ParentOfAllGhost");

    // Right after set-up, moving the bones to their ghosts changes nothing.
    const Pose head = animator->GetBone(Head)->WorldPose();
    player->GetBoneGhost()->GhostAllChildren();
    EXPECT_LT(Length(animator->GetBone(Head)->Position() - head.position), 1e-5f);
    EXPECT_LT(Angle(animator->GetBone(Head)->Rotation(), head.rotation), 0.01f);

    // The key is on the neck and the check on the head, so it passes only if the turn is carried
    // down the chain. Multiplying on the left applies the 30 degrees about the world's axes.
    player->JumpToFrame(0);
    EXPECT_LT(Angle(animator->GetBone(Head)->Rotation(), Quat::Euler(0, 30, 0) * head.rotation), 0.01f)
        << "the neck's turn carries the head";
}

// With the first joint gone, the second has no parent to follow and the third has only that second
// joint. Both ghosts are switched off, and the real bones are left to ride on the hand.
TEST_F(MotionParts, AFingerWithoutItsFirstJointStaysOnTheHandAsTheBodyTurns) {
    const Ref<Animator> animator = MakeTestSkeleton({.without = {LeftIndexProximal}});
    const Ref<TolvanePlayer> player = animator->GetObject().AddComponent<TolvanePlayer>();
    player->Play(Reader({.bones = {{"上半身", 0, {}, Quat::Euler(0, 90, 0)}}}));
    const TolvanePlayer::BoneGhost& ghosts = *player->GetBoneGhost();
    EXPECT_FALSE(ghosts.GhostDictionary(Names::左人指２).enabled) << "it finds no parent";
    EXPECT_FALSE(ghosts.GhostDictionary(Names::左人指３).enabled) << "its parent is outside the body";
    EXPECT_TRUE(ghosts.GhostDictionary(Names::左中指３).enabled);
    // A switched-off ghost still exists as an object, so it must hang somewhere under the model,
    // or it would outlive the figure.
    const Ref<Transform> stray = ghosts.GhostDictionary(Names::左人指２).ghost;
    ASSERT_TRUE(stray);
    EXPECT_TRUE(stray->IsChildOf(animator->GetTransform())) << "it belongs to the model";

    const Transform &middle = *animator->GetBone(LeftIndexIntermediate), &tip = *animator->GetBone(LeftIndexDistal);
    const float joint = Distance(middle.Position(), tip.Position());
    // Positions are taken before the jump; the later check on the hand proves that the body really
    // turned, without which the distance between the joints would hold trivially.
    const Vec3 hand = animator->GetBone(LeftHand)->Position();
    player->JumpToFrame(0);
    ASSERT_GT(Distance(animator->GetBone(LeftHand)->Position(), hand), 0.3f) << "the hand swings round with the chest";
    EXPECT_NEAR(Distance(middle.Position(), tip.Position()), joint, 1e-4f) << "the fingertip goes with it";

    // The Ref does not keep its target alive: it tests false once the object is gone, which is how
    // the end of the stray ghost is seen.
    animator->GetObject().DestroyNow();
    RunFrames();
    EXPECT_FALSE(stray) << "it goes with the model";
}

TEST_F(MotionParts, AParentOfAllTurnsABodyWhoseHipsHangUnderTheRootWithItsFeetAndLeavesTheRootWhereItStands) {
    const Ref<Animator> animator = MakeTestSkeleton();
    Transform& root = animator->GetTransform();
    ASSERT_EQ(animator->GetBone(Hips)->Parent().Get(), &root);
    // A root away from the origin and already turned tells a move about the root apart from one
    // about the world's origin.
    root.SetWorldPose({{2, 0, 1}, Quat::Euler(0, 90, 0)});
    const Ref<TolvanePlayer> player = animator->GetObject().AddComponent<TolvanePlayer>();
    player->Play(Reader({.bones = {{"全ての親", 0, {0, 0, 10}, Quat::Euler(0, 30, 0)}}}));
    const Pose placed = root.WorldPose();

    // The parent of all turns and moves the body about the root, once, however often the frame is shown, and the feet
    // go with it, as the foot IK bones hang under it.
    const Quat turn = placed.rotation * Quat::Euler(0, 30, 0) * Inverse(placed.rotation);
    // Gives the place a bone should reach from where it stands now. 10 motion units make 0.8, and
    // the file's z is flipped, so the offset is (0, 0, -0.8) in the root's frame; with the root
    // turned 90 degrees, that is 0.8 towards negative x in the world.
    const auto carried = [&](HumanBone bone) {
        return placed.position + placed.rotation * Vec3{0, 0, -0.8f} +
               turn * (animator->GetBone(bone)->Position() - placed.position);
    };
    // These must be worked out before the loop, since carried reads the bones as they stand and
    // would add the move a second time after a jump.
    const Vec3 head = carried(Head), leftFoot = carried(LeftFoot), rightFoot = carried(RightFoot);
    // The targets stay fixed over three showings of one frame, so a turn or shift that piled up
    // would fail from the second showing on.
    for (int shown = 0; shown < 3; ++shown) {
        player->JumpToFrame(0);
        EXPECT_LT(Length(root.Position() - placed.position), 1e-5f) << "shown " << shown;
        EXPECT_LT(Angle(root.Rotation(), placed.rotation), 0.01f) << "shown " << shown;
        EXPECT_LT(Length(animator->GetBone(Head)->Position() - head), 1e-3f) << "shown " << shown;
        EXPECT_LT(Length(animator->GetBone(LeftFoot)->Position() - leftFoot), 1e-3f) << "shown " << shown;
        EXPECT_LT(Length(animator->GetBone(RightFoot)->Position() - rightFoot), 1e-3f) << "shown " << shown;
    }
}

TEST_F(MotionParts, DisplayFramesBlendBetweenWholeMotionFrames) {
    const Ref<SceneObject> rig = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> player = rig->GetComponent<TolvanePlayer>();
    Transform& arm = *rig->GetComponent<Animator>()->GetBone(LeftUpperArm);
    const auto reader = Reader({.bones = {{"左腕", 0, {}, {}}, {"左腕", 20, {}, Quat::Euler(0, 0, 40)}}});
    player->Play(reader);
    // The arm goes from 0 to 40 degrees over 20 frames on a straight curve, so frame 10 gives 20
    // degrees and frame 11 gives 22. These poses are the yardstick for the blended ones.
    player->JumpToFrame(10);
    const Quat at10 = arm.LocalRotation();
    player->JumpToFrame(11);
    const Quat at11 = arm.LocalRotation();

    // Playing from frame 10 shows that frame on the first display frame. The second falls halfway
    // to 11, about 21 degrees, while FrameNumber already gives 11, the frame being blended
    // towards.
    player->Play(reader, 10);
    RunFrames(1);
    EXPECT_LT(Angle(arm.LocalRotation(), at10), 0.01f);
    RunFrames(1);
    EXPECT_LT(Angle(arm.LocalRotation(), Lerp(at10, at11, 0.5f)), 0.01f) << "halfway to frame 11";
    EXPECT_EQ(player->FrameNumber(), 11);

    TolvanePlayer::SetFPS(0);
    RunFrames(3);
    EXPECT_EQ(player->FrameNumber(), 11) << "a rate of 0 holds the frame";
    // The rate belongs to the class and not to this player, so it must be set again or later tests
    // would stand still. The checks above are EXPECTs, which do not leave the test early, so this
    // line is reached even when one fails.
    TolvanePlayer::SetFPS(30);
}

TEST_F(MotionParts, TheCentreCarriesGrooveAndLowerBodyWhileTheUpperBodyStaysPut) {
    const Ref<SceneObject> rig = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> player = rig->GetComponent<TolvanePlayer>();
    // Poses are kept as values because the same rig is played again for each case, and the results
    // are compared afterwards.
    struct Ghosts {
        Pose centre, upper, leg;
        Vec3 centreLocal;
        Quat centreLocalRotation;
    };
    // The ghosts at frame 10 of a motion that tilts the centre from frame 0 to 20, with `more` keys besides.
    const auto ghostsOf = [&](std::vector<BoneKey> more, Quat tilt = Quat::Euler(20, 0, 0)) {
        // Equal tilts at frames 0 and 20 hold the centre steady at frame 10, so a difference
        // between two cases comes from the extra keys alone.
        std::vector<BoneKey> keys = {{"センター", 0, {}, tilt}, {"センター", 20, {}, tilt}};
        keys.insert(keys.end(), more.begin(), more.end());
        player->Play(Reader({.bones = keys}));
        player->JumpToFrame(10);
        const TolvanePlayer::BoneGhost& ghosts = *player->GetBoneGhost();
        const Transform& centre = *ghosts.GhostDictionary(Names::センター).ghost;
        return Ghosts{centre.WorldPose(), ghosts.GhostDictionary(Names::上半身).ghost->WorldPose(),
                      ghosts.GhostDictionary(Names::左足).ghost->WorldPose(), centre.LocalPosition(),
                      centre.LocalRotation()};
    };
    const Ghosts plain = ghostsOf({});

    // The groove adds its offset and its Euler angles to the centre's.
    const Ghosts grooved = ghostsOf({{"グルーブ", 0, {0, 5, 0}, Quat::Euler(0, 0, 30)}});
    // The same offset and angles written straight into the centre. Keys at 5 and 15 surround frame
    // 10 with equal values; they stand in the file after the key at 20, so the result also relies
    // on keys being put in frame order.
    const Ghosts summed = ghostsOf(
        {{"センター", 5, {0, 5, 0}, Quat::Euler(20, 0, 30)}, {"センター", 15, {0, 5, 0}, Quat::Euler(20, 0, 30)}});
    // 5 motion units at 0.08 each make the 0.4.
    EXPECT_LT(Length(grooved.centreLocal - plain.centreLocal - Vec3{0, 0.4f, 0}), 1e-4f);
    EXPECT_LT(Length(grooved.centreLocal - summed.centreLocal), 1e-4f);
    EXPECT_LT(Angle(grooved.centreLocalRotation, summed.centreLocalRotation), 0.01f);

    // A lower-body turn swings the legs with the centre about the waist, where the upper body starts, and leaves the
    // upper body as it stands.
    const Ghosts turned = ghostsOf({{"下半身", 0, {}, Quat::Euler(0, 40, 0)}});
    EXPECT_NEAR(Angle(turned.centre.rotation, plain.centre.rotation), 40, 0.01f);
    EXPECT_NEAR(Angle(turned.leg.rotation, plain.leg.rotation), 40, 0.01f);
    EXPECT_LT(Angle(turned.upper.rotation, plain.upper.rotation), 0.01f);
    EXPECT_LT(Length(turned.upper.position - plain.upper.position), 1e-4f);
    // The turn is measured from the centre itself and then used to predict positions: a point
    // swung about the waist lands at waist + turn * (point - waist). The leg has to fit the same
    // turn as the centre.
    const Quat turn = turned.centre.rotation * Inverse(plain.centre.rotation);
    const Vec3 waist = plain.upper.position;
    EXPECT_LT(Length(turned.centre.position - (waist + turn * (plain.centre.position - waist))), 1e-4f);
    EXPECT_LT(Length(turned.leg.position - (waist + turn * (plain.leg.position - waist))), 1e-4f);

    // A lower-body shift, held after its last key, moves the legs and not the upper body.
    const Ghosts upright = ghostsOf({}, {});
    // Frame 10 lies past the last key at 4, so the full 10 units, 0.8, must still be in force.
    const Ghosts shifted = ghostsOf({{"下半身", 0, {0, 0, 0}, {}}, {"下半身", 4, {0, 0, 10}, {}}}, {});
    EXPECT_NEAR(Length(shifted.centreLocal - upright.centreLocal), 0.8f, 1e-4f);
    EXPECT_NEAR(Length(shifted.leg.position - upright.leg.position), 0.8f, 1e-4f);
    EXPECT_LT(Length(shifted.upper.position - upright.upper.position), 1e-4f);
    EXPECT_LT(Angle(shifted.upper.rotation, upright.upper.rotation), 0.01f);

    // Shifted and turned, the legs swing about the waist where the shift has taken it.
    const Ghosts both = ghostsOf(
        {{"下半身", 0, {0, 0, 0}, Quat::Euler(0, 40, 0)}, {"下半身", 4, {0, 0, 10}, Quat::Euler(0, 40, 0)}}, {});
    // The shift comes from the run without a turn and the yaw from the run with both. Put together
    // they predict the combined pose, with the pivot moved by the shift before the turn is
    // applied.
    const Vec3 shift = shifted.centre.position - upright.centre.position;
    const Quat yaw = both.centre.rotation * Inverse(upright.centre.rotation);
    const Vec3 shiftedWaist = upright.upper.position + shift;
    EXPECT_NEAR(Angle(yaw, Quat{}), 40, 0.01f);
    EXPECT_LT(Length(both.upper.position - upright.upper.position), 1e-4f);
    EXPECT_LT(Angle(both.upper.rotation, upright.upper.rotation), 0.01f);
    EXPECT_LT(Length(both.centre.position - (shiftedWaist + yaw * (upright.centre.position - upright.upper.position))),
              1e-4f);
    EXPECT_LT(Length(both.leg.position - (shiftedWaist + yaw * (upright.leg.position - upright.upper.position))),
              1e-4f);

    // Under a tilted centre too, the upper body stays on the hips while the legs shift.
    const Ghosts tiltedShift = ghostsOf({{"下半身", 0, {0, 0, 0}, {}}, {"下半身", 4, {0, 0, 10}, {}}});
    EXPECT_NEAR(Length(tiltedShift.centreLocal - plain.centreLocal), 0.8f, 1e-4f);
    EXPECT_NEAR(Length(tiltedShift.leg.position - plain.leg.position), 0.8f, 1e-4f);
    EXPECT_LT(Length(tiltedShift.upper.position - plain.upper.position), 1e-4f);
    EXPECT_LT(Angle(tiltedShift.upper.rotation, plain.upper.rotation), 0.01f);
}

// The ordinary bones take the interpolated pose: a single key eases in from the rest pose and is held after, a key at
// the origin brings the bone back there, a bone without keys rests, and the legs play as the arms do.
TEST_F(MotionParts, BodyBonesEaseTowardsTheirKeysAndHoldThem) {
    const Ref<SceneObject> rig = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> player = rig->GetComponent<TolvanePlayer>();
    // The neck's key at 20 sits at the origin between two raised ones. Were it taken as having no
    // position, frame 15 would lie a quarter of the way from 10 units to 30, at 15 units or 1.2,
    // instead of the 0.4 expected below.
    player->Play(Reader({.bones = {{"左腕", 30, {}, Quat::Euler(0, 0, 40)},
                                   {"右ひざ", 30, {}, Quat::Euler(60, 0, 0)},
                                   {"首", 0, {0, 0, 0}, {}},
                                   {"首", 10, {0, 10, 0}, {}},
                                   {"首", 20, {0, 0, 0}, Quat::Euler(0, 20, 0)},
                                   {"首", 30, {0, 30, 0}, {}}}}));
    const TolvanePlayer::BoneGhost& ghosts = *player->GetBoneGhost();
    const auto ghost = [&](Names bone) -> const Transform& { return *ghosts.GhostDictionary(bone).ghost; };
    // The ghost's distance from its rest place, in its parent's frame, so moves of the bones above
    // it do not count.
    const auto offset = [&](Names bone) {
        return ghost(bone).LocalPosition() - ghosts.OriginalGhostLocalPositionDictionary(bone);
    };
    // Frame, arm angle and knee angle. Frame 15 is half of 30 and gives half of 40 and 60 degrees;
    // 45 is past the last key and repeats the values at 30. The right arm has no keys and must
    // stay at rest throughout.
    for (const auto& [frame, arm, knee] :
         {std::tuple{0, 0.f, 0.f}, {15, 20.f, 30.f}, {30, 40.f, 60.f}, {45, 40.f, 60.f}}) {
        player->JumpToFrame(frame);
        EXPECT_NEAR(Angle(ghost(Names::左腕).LocalRotation(), Quat{}), arm, 0.01f) << frame;
        EXPECT_NEAR(Angle(ghost(Names::右ひざ).LocalRotation(), Quat{}), knee, 0.01f) << frame;
        EXPECT_LT(Length(offset(Names::右腕)), 1e-6f) << frame;
        EXPECT_LT(Angle(ghost(Names::右腕).LocalRotation(), Quat{}), 0.01f) << frame;
    }
    player->JumpToFrame(15);
    EXPECT_NEAR(offset(Names::首).y, 0.08f * 5, 1e-4f) << "halfway back from the place at 10 to the origin at 20";
    player->JumpToFrame(20);
    EXPECT_LT(Length(offset(Names::首)), 1e-4f) << "the key at the origin places the bone there";
    EXPECT_NEAR(Angle(ghost(Names::首).LocalRotation(), Quat{}), 20, 0.01f);
}

TEST_F(MotionParts, ReadsMotionsOnAWorkerForARoutine) {
    const Ref<SceneObject> rig = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> player = rig->GetComponent<TolvanePlayer>();
    WriteFile(dataFolder.Path() / "a.vmd", WriteMotion({.bones = {{"センター", 12}}}));

    // No file of this name was written. The failing read goes first, while the player has no
    // reader yet: a reader left behind by it would also end the second wait too early.
    player->StartRoutine(player->PlayAsync(dataFolder.Path() / "missing.vmd"));
    std::vector<std::string> errors;
    RunUntil([&] { return !(errors = TakeErrors()).empty(); }, "the failure");
    EXPECT_FALSE(player->GetVMDReader()) << "a failed read sets nothing up";

    player->StartRoutine(player->PlayAsync(dataFolder.Path() / "a.vmd", false));
    RunUntil([&] { return player->GetVMDReader() != nullptr; }, "the motion");
    // The one key is at frame 12, and that sets the length. The false passed to PlayAsync shows up
    // as UseParentOfAll.
    EXPECT_EQ(player->GetVMDReader()->FrameCount, 12);
    EXPECT_FALSE(player->UseParentOfAll);
}

TEST_F(MotionParts, IKSwitchesFollowTheLatestKeyAtOrBeforeTheFrame) {
    VMD vmd;
    // The keys are deliberately out of frame order, and frame 30 appears twice with opposite
    // values for the left foot, so both the ordering and the rule for ties are tested.
    vmd.LoadFromBytes(WriteMotion({.bones = {{"センター", 0}},
                                   .iks = {{30, {{"左足ＩＫ", true}}},
                                           {10, {{"右足ＩＫ", false}, {"左足ＩＫ", false}}},
                                           {30, {{"左足ＩＫ", false}}}}}));
    const IKSwitch left(vmd, "左足ＩＫ"), right(vmd, "右足ＩＫ"), toe(vmd, "左つま先ＩＫ");
    // Before its first key a switch is on, so frame 9 is on although the key at 10 turns it off.
    EXPECT_TRUE(left.EnabledAt(9));
    EXPECT_FALSE(left.EnabledAt(10));
    EXPECT_TRUE(left.EnabledAt(30)) << "of two keys on one frame the first in the file counts";
    EXPECT_TRUE(left.EnabledAt(1000));
    // The keys at 30 name only the left foot, so the right one keeps its value from frame 10.
    EXPECT_FALSE(right.EnabledAt(1000));
    EXPECT_TRUE(toe.EnabledAt(50)) << "on without a key";
}

// A figure turned and scaled down, whose bones rest each turned its own way, rises by its own measure and turns its
// head about its own vertical past a quarter turn, whether its hips hang under its root or under a bone of their own.
TEST_F(MotionParts, AFigureScaledDownDancesAsSmallAsItStands) {
    for (const bool template_ : {false, true}) {
        const Ref<Animator> animator = template_ ? Resources::Instantiate(kMMDMapperTemplate)->GetComponent<Animator>()
                                                 : MakeTestSkeleton({.oddAxes = true});
        Transform& root = animator->GetTransform();
        // Makes sure that the two figures really differ in what the hips hang under, as otherwise
        // both rounds would test the same case.
        ASSERT_EQ(animator->GetBone(Hips)->Parent().Get() == &root, !template_);
        root.SetWorldPose({{2, 0, 1}, Quat::Euler(0, 120, 0)});
        root.SetLocalScale({0.5f, 0.5f, 0.5f});
        // The template already carries a player and the test skeleton does not; adding one blindly
        // would give the template two.
        Ref<TolvanePlayer> player = animator->GetComponent<TolvanePlayer>();
        if (!player) player = animator->GetObject().AddComponent<TolvanePlayer>();
        player->Play(Reader({.bones = {{"首", 0, {}, Quat::Euler(0, 100, 0)}, {"センター", 0, {0, 10, 0}, {}}}}));
        // Read after the root has been placed and scaled but before the jump, so these are the
        // resting poses that the expected ones are built on.
        const Pose hips = animator->GetBone(Hips)->WorldPose(), neck = animator->GetBone(Neck)->WorldPose(),
                   head = animator->GetBone(Head)->WorldPose();

        // 10 motion units are 0.8 at full size.
        const Vec3 rise = root.Rotation() * Vec3{0, 0.4f, 0};
        const Quat turn = root.Rotation() * Quat::Euler(0, 100, 0) * Inverse(root.Rotation());
        player->JumpToFrame(0);
        EXPECT_LT(Length(animator->GetBone(Hips)->Position() - (hips.position + rise)), 1e-3f) << template_;
        EXPECT_LT(Angle(animator->GetBone(Hips)->Rotation(), hips.rotation), 0.01f) << template_;
        EXPECT_LT(Angle(animator->GetBone(Head)->Rotation(), turn * head.rotation), 0.01f) << template_;
        // The head rises with the centre and also swings about the neck, so its expected place is
        // the raised neck plus the turned distance from neck to head.
        EXPECT_LT(Length(animator->GetBone(Head)->Position() -
                         (neck.position + rise + turn * (head.position - neck.position))),
                  1e-3f)
            << template_;
        // Clears the figure away so that the next round starts without it in the scene.
        animator->GetObject().DestroyNow();
    }
}

}  // namespace
}  // namespace Kuvo3
