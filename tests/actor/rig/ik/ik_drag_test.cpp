/*
 * Poses a rig by moving its control handles, or its bones directly, and then measures where the
 * joints end up. The usual path is to write a handle, run some frames so that the rig can solve,
 * and compare bone positions and rotations with a snapshot taken beforehand. An edit is opened by
 * `OnPreStart`, `OnTransform` or `OnTouchBegin` and normally closed by `OnEndInput`, and several
 * tests leave out, delay or repeat one of these on purpose. The other tests reach the rig through
 * posted events, a constraint, or a turned bone that the handles must follow.
 */
#include "core/events/event_manager.h"
#include "platform/ik/full_body_ik.h"
#include "scene/assets/assets_com.h"
#include "scene/constraints/archive_constraint.h"
#include "support/ik_rig_test.h"
#include "support/test_skeleton.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

// Works on the fixture's current `rig`, which `Bind` can switch to another figure in the middle of
// a test.
class IkDrag : public IkRigTest {
protected:
    /// As the channel box does it, but without its closing `OnEndInput`.
    void TypeHeight(IKtype type, float y) {
        // `OnTransform` comes before the write, so the rig hears of the edit while the handle is
        // still in its old place. Only y is replaced. The edit stays open until the caller passes
        // the handle to `OnEndInput`.
        Transform& handle = Handle(type);
        rig->OnTransform(handle, pb::MoveY);
        handle.SetLocalPosition({handle.LocalPosition().x, y, handle.LocalPosition().z});
    }

    /// How far a joint stands out from the line between its neighbours, towards the model's front.
    float Bulge(HumanBone upper, HumanBone joint, HumanBone tip) const {
        // Removing the part along the line from upper to tip leaves the joint's sideways offset,
        // and the dot product gives it a sign. With upper (0, 1, 0), joint (0, 0.5, 0.1), tip at
        // the origin and the model facing +z, the result is 0.1. Knees should therefore come out
        // positive and elbows negative.
        const Vec3 out = ProjectOnPlane(Where(joint) - Where(upper), Where(tip) - Where(upper));
        return Dot(out, rig->GetTransform().Forward());
    }

    // The heading is set before the model is registered as an actor, so the rig is built on a
    // model that is already turned. The component is fetched only after registration and ten
    // frames.
    Ref<IKComponent> AddSkeleton(const SkeletonOptions& options, float heading = 0, bool isMMD = false) {
        SceneObject& model = MakeTestSkeleton(options)->GetObject();
        model.GetTransform().SetEulerAngles({0, heading, 0});
        World::Com<AssetsCom>()->AddActorWithGameObject(model, "skeleton", AssetsCom::kNewIndex, isMMD);
        RunFrames(10);
        return model.GetComponent<IKComponent>();
    }
};

// The count of 49 serves twice: for the dictionary of the fixture's rig, and for the whole scene
// once a second actor has come and gone. Inactive controls are included there, so a control that
// was merely switched off would still be found.
TEST_F(IkDrag, EveryControlIsBuiltAndGoesWithItsActor) {
    EXPECT_EQ(rig->ikDict.size(), 49u);
    EXPECT_EQ(rig->ikDict.front().first, IKtype::Body);
    EXPECT_EQ(Handle(IKtype::LeftHandFinger0).GetName(), "LEFTHANDFINGER0");
    EXPECT_EQ(rig->GetIK(IKtype::RightHeelTip)->GetControl(), Ref(Handle(IKtype::RightFoot)));
    EXPECT_FALSE(rig->GetIK(IKtype::LeftLegThigh)->GetControl());

    // An actor added with `isMMD` gets no `Patpat` control, so callers must expect `GetIK` to
    // return null for it.
    const Ref<IKComponent> imported = AddSkeleton({}, 0, /*isMMD=*/true);
    EXPECT_FALSE(imported->GetIK(IKtype::Patpat));
    imported->GetObject().Destroy();
    RunFrames(10);
    EXPECT_EQ(SceneObject::FindAll<IKCtrl>(Inactive::Include).size(), 49u);
}

TEST_F(IkDrag, AHandReachesItsHandleAndNothingElseMoves) {
    const PerBone<Pose> rest = Snapshot();
    const Vec3 place = Where(LeftHand) + Vec3{0.25f, -0.1f, 0.2f};
    MoveTo(IKtype::LeftHand, place);
    EXPECT_THAT(Where(LeftHand), IsNear(place, 0.001f));
    // The forearm must keep its length, which shows that the hand got there by rotation and not by
    // stretching. The negative bulge below puts the elbow behind the arm.
    EXPECT_NEAR(Distance(Where(LeftLowerArm), Where(LeftHand)),
                Distance(rest[LeftLowerArm].position, rest[LeftHand].position), 1e-4f);
    EXPECT_LT(Bulge(LeftUpperArm, LeftLowerArm, LeftHand), -0.05f);
    for (const HumanBone bone : {Hips, Head, LeftUpperArm, RightHand, LeftFoot}) {
        EXPECT_THAT(Where(bone), IsNear(rest[bone].position));
    }

    // A target 50 units up is out of reach. The arm has to straighten to within one degree, and
    // the handle has to come back to the hand instead of staying at the target.
    MoveTo(IKtype::LeftHand, {0, 50, 0});
    EXPECT_LT(Angle(Where(LeftLowerArm) - Where(LeftUpperArm), Where(LeftHand) - Where(LeftLowerArm)), 1);
    EXPECT_THAT(Handle(IKtype::LeftHand).Position(), IsNear(Where(LeftHand)));
}

TEST_F(IkDrag, TakingAHandleBackTakesThePoseBack) {
    StrikePose();
    const std::pair<IKtype, Vec3> moves[] = {
        {IKtype::LeftHand, {0.1f, -0.2f, 0.1f}}, {IKtype::RightFoot, {0.1f, 0.2f, 0}},
        {IKtype::LeftLegBend, {-0.15f, 0, 0}},   {IKtype::Body, {0, 0.8f, 0}},  // Lifts the feet off the floor.
        {IKtype::Spine, {0.1f, 0, 0.1f}},
    };
    // Each move starts from the pose that the previous one was taken back to, so the order matters
    // little as long as every return succeeds. The 0.05 check makes sure that the handle really
    // left its place; otherwise the return would prove nothing.
    for (const auto& [type, offset] : moves) {
        SCOPED_TRACE(EnumName(type));
        const PerBone<Pose> before = Snapshot();
        const Vec3 from = Handle(type).Position();
        Move(type, offset);
        EXPECT_GT(Distance(Handle(type).Position(), from), 0.05f);
        MoveTo(type, from);
        ExpectBonesAt(before, 0.5f);
    }
}

// With 0 frames between them both edits fall into one frame, and with 1 the rig solves once in
// between. Each round binds a new figure, so the second does not inherit the first one's pose.
TEST_F(IkDrag, EditsInQuickSuccessionAllCountAndThenNothingMoves) {
    for (const int framesBetween : {0, 1}) {
        Bind(AddFigure());
        const Vec3 rightFoot = Where(RightFoot);
        TypeHeight(IKtype::LeftFoot, 0.25f);
        RunFrames(framesBetween);
        TypeHeight(IKtype::Body, 0.7f);
        // The foot's edit is closed only after the body's has begun. Closing one control must not
        // release another, so the body still has to be touching.
        rig->OnEndInput(Handle(IKtype::LeftFoot));
        EXPECT_TRUE(rig->GetIK(IKtype::Body)->isTouching);
        RunFrames(3);
        rig->OnEndInput(Handle(IKtype::Body));
        RunFrames(10);

        // Both typed heights must survive together. The right foot was never edited and keeps its
        // place, so lowering the body to 0.7 bends both knees forwards.
        EXPECT_NEAR(Handle(IKtype::Body).LocalPosition().y, 0.7f, 1e-3f);
        EXPECT_NEAR(Handle(IKtype::LeftFoot).LocalPosition().y, 0.25f, 1e-3f);
        EXPECT_THAT(Where(RightFoot), IsNear(rightFoot, 1e-3f));
        EXPECT_GT(Bulge(LeftUpperLeg, LeftLowerLeg, LeftFoot), 0.1f);
        EXPECT_GT(Bulge(RightUpperLeg, RightLowerLeg, RightFoot), 0.1f);
    }
    // Once the edits are over, the rig must stop writing transforms altogether. Even rewriting
    // equal values each frame could show up in this count.
    const uint64_t changes = Transform::ChangeCount();
    RunFrames(100);
    EXPECT_EQ(Transform::ChangeCount(), changes);
}

TEST_F(IkDrag, FeetStayWhereverTheyWereLastPut) {
    // None of these goes through a foot handle: the actor is moved, a thigh is turned in two ways,
    // and the pose is mirrored. The rig has to pick up the new foot placement by itself.
    const std::function<void()> changes[] = {
        [&] {
            Actor().SetWorldPose({{3, 0, 1}, Quat::Euler(0, 70, 0)});
        },
        [&] {
            Turn(Bone(LeftUpperLeg), {0, 0, -25});
        },
        [&] { Bone(RightUpperLeg).Rotate(Quat::Euler(-30, 0, 0)); },
        [&] { rig->MirrorFullbody(); },
    };
    for (const auto& change : changes) {
        change();
        RunFrames();
        const PerBone<Pose> before = Snapshot();
        // Lowering the hips by 0.05 would carry the feet down as well, unless they are held at the
        // placement found after the change. Older targets would pull them back to where they stood
        // before it.
        Move(IKtype::Body, {0, -0.05f, 0});
        EXPECT_NEAR(Where(Hips).y, before[Hips].position.y - 0.05f, 1e-3f);
        for (const HumanBone foot : {LeftFoot, RightFoot}) {
            EXPECT_THAT(Where(foot), IsNear(before[foot].position, 1e-3f));
            EXPECT_THAT(Bone(foot).Rotation(), IsNear(before[foot].rotation, 0.1f));
        }
    }
}

// Two limbs are set explicitly and two keep their defaults. The left foot holds and the right hand
// follows without any event, so by default feet stay behind and hands go with the body. The
// lower-case "lefthand" must work too.
TEST_F(IkDrag, TheBlendWeightDecidesWhichLimbsTheBodyLeavesBehind) {
    Move(IKtype::LeftHand, {0.25f, -0.2f, 0.1f});
    EventManager::Post(IKComponent::IKBLEND, "lefthand", true);
    EventManager::Post(IKComponent::IKBLEND, "RightFoot", false);
    const PerBone<Pose> before = Snapshot();
    const Vec3 drop{0, -0.1f, 0};
    Move(IKtype::Body, drop);
    for (const HumanBone held : {LeftHand, LeftFoot}) EXPECT_THAT(Where(held), IsNear(before[held].position, 1e-3f));
    for (const HumanBone free : {RightHand, RightFoot}) {
        EXPECT_THAT(Where(free), IsNear(before[free].position + drop, 1e-3f));
    }

    // A held hand is held relative to its actor, not to the world, so moving the actor by 2 along
    // x carries the hand the same distance.
    Actor().Translate({2, 0, 0}, Space::World);
    RunFrames(2);
    EXPECT_THAT(Where(LeftHand), IsNear(before[LeftHand].position + Vec3{2, 0, 0}, 1e-3f));
}

TEST_F(IkDrag, JointsBendTheRightWayOnATurnedModelWithOddBones) {
    Bind(
        AddSkeleton({.oddAxes = true, .twistBones = true, .without = {Neck, LeftShoulder, LeftToes, UpperChest}}, 180));
    // A control whose bone is missing from the skeleton is not created, so here `GetIK` gives null
    // for the left toe.
    EXPECT_FALSE(rig->GetIK(IKtype::LeftToe));
    Move(IKtype::Body, {0, -0.3f, 0});
    // Bringing the hand 40% of the way towards the upper arm forces the elbow to fold, so that its
    // direction can be measured.
    MoveTo(IKtype::RightHand, Lerp(Where(RightHand), Where(RightUpperArm), 0.4f));
    EXPECT_GT(Bulge(LeftUpperLeg, LeftLowerLeg, LeftFoot), 0.2f);
    EXPECT_LT(Bulge(RightUpperArm, RightLowerArm, RightHand), -0.1f);

    // Nothing is compared here. Every control that was built must merely accept a small move on a
    // skeleton that lacks some bones.
    for (const auto& [type, control] : rig->ikDict) Move(type, {0.01f, 0, 0});
}

TEST_F(IkDrag, ControlsThatTurnABoneLeaveWhatTheyHold) {
    StrikePose();
    // `turned` is the bone that must take the handle's rotation, and `still` lists the joints
    // whose positions must not change meanwhile. A bone can be both: the left hand turns in place.
    struct Case {
        IKtype control;
        HumanBone turned;
        std::vector<HumanBone> still;
    };
    const Case cases[] = {
        {IKtype::LeftShoulder, LeftShoulder, {LeftHand}}, {IKtype::LeftHand, LeftHand, {LeftHand, LeftLowerArm}},
        {IKtype::Body, Hips, {LeftFoot, RightFoot}},      {IKtype::Patpat, Hips, {Head, LeftHand, RightFoot}},
        {IKtype::Spine2, Spine, {LeftLowerLeg}},          {IKtype::Head, Head, {Head}},
        {IKtype::RightToe, RightToes, {RightFoot}},
    };
    const Vec3 degrees{5, 15, 0};
    for (const auto& [control, turned, still] : cases) {
        SCOPED_TRACE(EnumName(control));
        const PerBone<Pose> before = Snapshot();
        Turn(control, degrees);
        // The turn is multiplied on the left, so it is applied about world axes on top of the
        // bone's earlier world rotation.
        EXPECT_THAT(Bone(turned).Rotation(), IsNear(Quat::Euler(degrees) * before[turned].rotation, 0.1f));
        for (const HumanBone bone : still) EXPECT_THAT(Where(bone), IsNear(before[bone].position, 1e-3f));
    }
}

TEST_F(IkDrag, AnInterruptedHipPivotPutsTheSpineBackInItsPlace) {
    // The extra object between hips and spine means that the spine's parent is not the hips bone.
    // "belt" is a second child of it, which makes the spine's sibling position matter as well as
    // its parent.
    Transform& waist = SceneObject::Create("waist", Bone(Hips))->GetTransform();
    Bone(Spine).SetParent(waist);
    SceneObject::Create("belt", waist);

    IKCtrl& pivot = *rig->GetIK(IKtype::Patpat);
    int framesSeen = 0;
    pivot.AfterFixTransform = [&] { ++framesSeen; };
    pivot.OnTouchBegin();
    // The repeated begin must not overwrite what was remembered for putting the spine back.
    pivot.OnTouchBegin();
    RunFrames(2);
    // Ends the touch without the usual closing call. The callback should have run in the two
    // frames before this and in neither of the two after it, hence the count of 2.
    pivot.InitIsTouchingState();
    RunFrames(2);
    EXPECT_EQ(framesSeen, 2);
    EXPECT_EQ(&waist.Child(0), &Bone(Spine));
    EXPECT_EQ(Handle(IKtype::Body).Parent(), rig->ik_root);
}

TEST_F(IkDrag, TheSpineHoldsItsBendWhileTheHandleRests) {
    Transform& handle = Handle(IKtype::Spine);
    rig->OnPreStart(handle);
    // The handle moves once and then rests for 30 frames with its edit still open. A bend that was
    // added again each frame would drift away from the snapshot taken after the first one.
    handle.Translate({0, -0.1f, 0.2f}, Space::World);
    RunFrames();
    const PerBone<Pose> bent = Snapshot();
    RunFrames(30);
    rig->OnEndInput(handle);
    ExpectBonesAt(bent);
}

TEST_F(IkDrag, AFingerCurlsTowardsItsHandle) {
    const Vec3 tip = Handle(IKtype::LeftHandFinger1).Position(), wrist = Where(LeftHand);
    const Vec3 place = tip + Vec3{0.05f, -0.05f, 0};
    MoveTo(IKtype::LeftHandFinger1, place);
    // The tolerance is 15 mm if units are metres, wider than for a hand, while the wrist must stay
    // put.
    EXPECT_THAT(Handle(IKtype::LeftHandFinger1).Position(), IsNear(place, 0.015f));
    EXPECT_THAT(Where(LeftHand), IsNear(wrist));
}

TEST_F(IkDrag, SeveralControlsMoveTogetherFromThePresentPose) {
    StrikePose();
    const PerBone<Pose> before = Snapshot();
    const std::vector<Ref<Transform>> handles{Handle(IKtype::Body), Handle(IKtype::LeftFoot),
                                              Handle(IKtype::RightHand)};
    // Taking hold of several handles at once must not shift the pose. A handle with an outdated
    // placement would pull its limb away here, before anything has been moved.
    rig->UpdateIKFK(handles, {});
    RunFrames(2);
    ExpectBonesAt(before);

    const Vec3 step{0, -0.05f, 0.05f};
    for (const Ref<Transform>& handle : handles) handle->Translate(step, Space::World);
    RunFrames();
    // Only the last handle is passed to `OnEndInput`, yet all three limbs must keep their step and
    // the right foot, which was not in the list, must stay.
    rig->OnEndInput(handles.back());
    RunFrames(5);
    for (const HumanBone bone : {Hips, LeftFoot, RightHand}) {
        EXPECT_THAT(Where(bone), IsNear(before[bone].position + step, 1e-3f));
    }
    EXPECT_THAT(Where(RightFoot), IsNear(before[RightFoot].position, 1e-3f));
}

TEST_F(IkDrag, AHandleThatUndoWritesPosesTheBonesAndLetsGo) {
    StrikePose();
    for (const IKtype type : {IKtype::Patpat, IKtype::Spine2, IKtype::LeftShoulder, IKtype::Body, IKtype::LeftHand}) {
        SCOPED_TRACE(EnumName(type));
        const PerBone<Pose> before = Snapshot();
        Transform& handle = Handle(type);
        rig->OnPreStart(handle);
        const Placement recorded = handle.Local();
        handle.Rotate(Quat::Euler(5, 15, 0));
        RunFrames();
        rig->OnEndInput(handle);

        // Undo announces the write with `OnTransform` and never calls `OnEndInput`. The control
        // therefore has to let go by itself within the half second, and the spine must be back
        // under the hips.
        rig->OnTransform(handle, pb::MoveX);
        handle.SetLocal(recorded);
        RunSeconds(0.5);
        ExpectBonesAt(before, 2);
        EXPECT_FALSE(rig->GetIK(type)->isTouching);
        EXPECT_TRUE(Bone(Spine).IsChildOf(Bone(Hips)));
    }
}

TEST_F(IkDrag, AConstrainedHandFollowsItsSource) {
    Move(IKtype::LeftHand, {0.25f, -0.1f, 0.1f});
    AssetsCom& assets = *World::Com<AssetsCom>();
    ArchiveBase& source = *assets.AddLight(pb::Spot)->GetComponent<ArchiveBase>();
    // The source starts exactly at the hand, so taking on the constraint causes no jump and later
    // movement of the source can be compared directly.
    source.GetTransform().SetPosition(Where(LeftHand));
    ArchiveConstraint& constraint = *assets.AddConstraint()->GetComponent<ArchiveConstraint>();
    constraint.SetTargetIndex(Actor().GetComponent<ArchiveBase>()->index);
    constraint.SetTargetBone("LeftHand");
    constraint.SetBindTranType(pb::Ik);
    constraint.SetCstType(pb::CstPos);
    auto edit = Msg<pb::EditConstraintNode>(R"({"cstType": "CstPos", "operType": "AddSlider",
        "node": {"cstType": "CstPos", "isOn": true, "allWeight": 100, "sliders": [{"value": 100}]}})");
    // The index is known only at run time, so it is filled in after the message has been parsed.
    edit.mutable_node()->mutable_sliders(0)->set_cstindex(source.index);
    constraint.OnEditConstraintNode(edit);
    RunFrames(2);

    source.GetTransform().Translate({0, 0.15f, 0.1f}, Space::World);
    RunSeconds(2);
    EXPECT_THAT(Where(LeftHand), IsNear(source.GetTransform().Position(), 1e-3f));
    // The hand must keep following although the full-body solver's weight is back at 0.
    EXPECT_EQ(rig->fik->weight, 0);
}

TEST_F(IkDrag, InHalfBodyModeAHeldHandStaysWhileTheSpineIsTurned) {
    Move(IKtype::LeftHand, {0.3f, -0.1f, 0.1f});
    rig->SetIKBlend("LeftHand", true);
    for (const bool isFull : {false, true}) {
        EventManager::Post(IKComponent::FULL_BODY, isFull);
        const Vec3 hand = Where(LeftHand);
        Turn(Bone(Chest), {0, 15, 0});
        // The comparison has to match the mode: in half-body mode the hand may move by at most
        // 0.001, and in full-body mode it must move further, even with its blend still on.
        EXPECT_EQ(Distance(Where(LeftHand), hand) > 1e-3f, isFull);
    }
}

TEST_F(IkDrag, ResetsReturnWhatAControlDrivesToRest) {
    // The rest pose is recorded on a turned actor, so a reset that ignored the actor's heading
    // would miss it.
    Actor().SetEulerAngles({0, 90, 0});
    RunFrames();
    const PerBone<Pose> rest = Snapshot();
    StrikePose();
    Turn(IKtype::Body, {0, 20, 0});
    Move(IKtype::LeftHandFinger1, {0, -0.03f, 0});

    const Vec3 foot = Where(RightFoot);
    // Resetting the angle takes back only the body's rotation. The planted foot must not move with
    // the hips.
    rig->GetIK(IKtype::Body)->ResetAngle();
    RunFrames(10);
    EXPECT_THAT(Bone(Hips).Rotation(), IsNear(rest[Hips].rotation));
    EXPECT_THAT(Where(RightFoot), IsNear(foot, 1e-3f));

    rig->GetIK(IKtype::Head)->ResetAngle();
    for (const IKtype type :
         {IKtype::Body, IKtype::Spine, IKtype::LeftHand, IKtype::RightArmBend, IKtype::LeftHandFinger1}) {
        rig->GetIK(type)->ResetPos(true);
        RunFrames(10);
    }
    ExpectBonesAt(rest);
}

TEST_F(IkDrag, ATurnedBoneTakesItsControlAlongAndTellsTheHostOnce) {
    Move(IKtype::LeftFoot, {0, 0.1f, 0.1f});
    // Drops what the preceding move reported, so that the list at the end holds only the messages
    // caused by turning the bone. `ElementsAre` then accepts exactly one.
    received.clear();
    const Vec3 foot = Where(LeftFoot);
    Turn(Bone(LeftUpperLeg), {-40, 0, 0});
    EXPECT_GT(Distance(Where(LeftFoot), foot), 0.3f);
    EXPECT_THAT(Handle(IKtype::LeftFoot).Position(), IsNear(Where(LeftFoot)));
    EXPECT_THAT(ReceivedMethods(), testing::ElementsAre("OnTransformChangeBy3D"));
}

}  // namespace
}  // namespace Kuvo3
