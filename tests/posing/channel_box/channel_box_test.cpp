/*
 * Drives the channel box with the same messages a host sends and checks the outcome in live
 * transforms, stored records, the rig, the undo steps and the data the box answers with. A typical
 * test adds an object, selects it, edits a single channel with Channel or the whole selection with
 * EditNodes, then reads the result from the object or from Shown. The edits work on the current
 * selection unless an index is passed, so the order of selecting and editing matters.
 * ReleasePointer ends a drag and with it the undo step, and anything the rig has to solve needs
 * RunFrames before it can be read. Objects are replaced by SaveAndReload, which is why tests that
 * use it keep an index and look the object up again.
 */
#include "platform/particles/particle_emitter.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/channel_box/channels.h"
#include "scene/paths/archive_path.h"
#include "scene/prefabs/archive_prefab.h"
#include "support/posing_test.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class ChannelBox : public PosingTest {
protected:
    // Gives direct access to the component for the calls these tests make without a message, such
    // as IsLock, UpdateTransformByLimit and AddRecord. It dereferences the lookup unchecked, so
    // the world must already hold the component.
    static ChannelBoxCom& Box() { return *World::Com<ChannelBoxCom>(); }
    static Vec3 Where(Ref<ArchiveBase> object) { return object->GetTransform().Position(); }
    // Finds the archive object that this one hangs under. The search starts at the parent, so the
    // object itself cannot be the answer, and an object without a parent gives null.
    static Ref<ArchiveBase> Holder(Ref<ArchiveBase> object) {
        const Ref<Transform> parent = object->GetTransform().Parent();
        return parent ? parent->GetComponentInParent<ArchiveBase>() : nullptr;
    }
    /// The three rotation channels, as the host reads them.
    Vec3 ShownAngles() {
        // One answer serves all three angles, so they come from the same look. It is held in a
        // local because nodes refers into it.
        const Edit shown = Shown();
        const auto& nodes = shown.traninfo().axis();
        return Vec3{At(nodes, int{pb::RotateX}).curvalue(), At(nodes, int{pb::RotateY}).curvalue(),
                    At(nodes, int{pb::RotateZ}).curvalue()};
    }
};

TEST_F(ChannelBox, ShowsTheSelectedObjectAsItStands) {
    EXPECT_EQ(Shown().opertype(), Edit::Null);
    const auto box = AddProp("pro_box", {1, 2, 3});
    box->GetTransform().SetLocalEulerAngles({0, 40, 0});
    MarkSelected(box);

    // The 77 is arbitrary: it has to come back unchanged in the answer.
    const Edit data = Ask<Edit>(R"({"operType": "GetData", "optIndex": 77})");
    EXPECT_EQ(data.optindex(), 77);
    EXPECT_TRUE(data.optbool());
    std::vector<int> values;
    // Angles are calculated from a rotation and may come back as 39.99999, hence the rounding
    // before an exact comparison.
    for (const auto& node : data.traninfo().axis()) values.push_back(RoundToInt(node.curvalue()));
    // Place, angles and scale take three channels each, and one more channel follows that stands
    // at 0 for this prop. ElementsAre also fails on a missing, extra or reordered channel.
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 0, 40, 0, 1, 1, 1, 0));
}

TEST_F(ChannelBox, LimitsHoldAndSurviveSaving) {
    const int index = AddProp()->index;
    Select({Find(index)});
    // The limit value and its switch are separate commands. With the maximum at 2 and switched on,
    // a typed 5 ends at 2.
    Channel(Edit::SetLimitMaxValue, pb::MoveX, 2);
    Channel(Edit::SetIsLimitMax, pb::MoveX, true);
    Channel(Edit::SetCurValue, pb::MoveX, 5);
    EXPECT_EQ(Where(Find(index)).x, 2);

    Channel(Edit::SetCurValue, pb::RotateY, -20);
    Channel(Edit::SetLimitMinValue, pb::RotateY, -10);
    // A limit that is not switched on has no effect, so -20 stays although the minimum is already
    // -10. Switching it on corrects the current value at once.
    EXPECT_EQ(Shown(pb::RotateY).curvalue(), -20);
    Channel(Edit::SetIsLimitMin, pb::RotateY, true);
    EXPECT_EQ(Shown(pb::RotateY).curvalue(), -10);

    Channel(Edit::SetForbidden, pb::RotateZ, true);
    Channel(Edit::AddCurValue, pb::RotateZ, 30);
    // The 30 degrees added to the forbidden Z channel are dropped, which leaves just the Y turn of
    // -10.
    EXPECT_THAT(Find(index)->GetTransform().Rotation(), IsNear(Quat::Euler(0, -10, 0), 0.01f));

    SaveAndReload();
    Transform& loaded = Find(index)->GetTransform();
    EXPECT_TRUE(Box().IsLock(loaded, pb::Rotate, pb::Z));
    // A one-sided limit is not a lock: Y has a minimum but can still turn, while the forbidden Z
    // counts as locked.
    EXPECT_FALSE(Box().IsLock(loaded, pb::Rotate, pb::Y));
    // Writes past the channel commands, so nothing is clamped yet and the loaded limits can be
    // tested on their own.
    loaded.SetLocal({{9, 9, 0}, Quat::Euler(0, -50, 0)});
    Box().UpdateTransformByLimit(loaded, pb::Move);
    // X goes from 9 to its loaded maximum of 2. Y has no limit and keeps its 9.
    EXPECT_EQ(loaded.Position(), (Vec3{2, 9, 0}));
    Vec3 limit;
    // The turn of -50 lies below the loaded minimum of -10, so the check reports a hit and hands
    // back the allowed angles in limit.
    EXPECT_TRUE(Box().CheckRotationLimit(loaded, pb::Rotate, limit));
    EXPECT_THAT(limit, IsNear(Vec3{0, -10, 0}, 0.01f));
}

// Works on a bare node without a world. Locking at the value 1 leaves no room above 1, so a
// minimum of 2 is held at 1 for a scale, whereas a rotation accepts the 2 and its minimum may lie
// above its maximum.
TEST(Channels, OnlyTheLimitsOfRotationsMayCross) {
    for (const auto& [axis, expected] : {std::pair{pb::ScaleX, 1.0f}, {pb::RotateX, 2.0f}}) {
        pb::ChannelBoxNode node;
        node.set_caxis(axis);
        node.set_curvalue(1);
        LockChannel(node, true);
        EXPECT_TRUE(IsLocked(node));
        SetLimit(node, Bound::Min, 2);
        EXPECT_EQ(node.minvalue(), expected);
    }
}

TEST_F(ChannelBox, UndoGivesEachObjectItsOwnValuesBack) {
    const auto a = AddProp("pro_box", {1, 0, 0}), b = AddProp("pro_box", {3, 0, 0});
    const auto places = [&] { return std::pair(Where(a).x, Where(b).x); };
    Select({a, b});
    Channel(Edit::AddCurValue, pb::MoveX, 10);
    // Adding is relative to each object: 1 and 3 become 11 and 13, and not one shared value. Undo
    // therefore needs a former value per object.
    EXPECT_EQ(places(), std::pair(11.0f, 13.0f));
    Undo();
    EXPECT_EQ(places(), std::pair(1.0f, 3.0f));
    Redo();
    EXPECT_EQ(places(), std::pair(11.0f, 13.0f));

    // One drag is one step, even when the selection changes during it.
    Channel(Edit::SetCurValue, pb::MoveX, 4, a->index);
    Channel(Edit::SetCurValue, pb::MoveX, 5, a->index);
    Channel(Edit::SetCurValue, pb::MoveX, 6, b->index);
    // Ends the drag. The three typed values before it belong to one step, so the single Undo has
    // to bring back both a and b.
    ReleasePointer();
    Undo();
    EXPECT_EQ(places(), std::pair(11.0f, 13.0f));

    // Gives a a lock that b lacks. An undo that wrote one common state to both objects would fail
    // one of the two checks at the end.
    Channel(Edit::SetForbidden, pb::MoveY, true, a->index);
    // Edits addressed by index change the selection, so both objects are selected again before the
    // common edit.
    Select({a, b});
    Channel(Edit::SetAllForbidden, pb::MoveX, true);
    Undo();
    EXPECT_TRUE(Box().IsLock(a->GetTransform(), pb::Move, pb::Y));
    EXPECT_FALSE(Box().IsLock(b->GetTransform(), pb::Move, pb::Y));
}

TEST_F(ChannelBox, EvenScalingKeepsProportionsAndRecoversFromZero) {
    const auto box = AddProp();
    Select({box});
    Channel(Edit::SetCurValue, pb::ScaleX, 2);
    EditNodes(Nodes::SetIsUniformScale, true);
    // The passes build on each other. From (2, 1, 1), typing 3 for Y is a factor of 3 and gives
    // (6, 3, 3). Typing 0 flattens all axes and loses the proportions, so the next value has no
    // ratio to work from and is given to all three axes alike.
    for (const auto& [value, expected] : {std::pair{3.0f, Vec3{6, 3, 3}}, {0, kZero}, {2, Vec3{2, 2, 2}}}) {
        Channel(Edit::SetCurValue, pb::ScaleY, value);
        EXPECT_EQ(box->GetTransform().LocalScale(), expected);
    }
}

TEST_F(ChannelBox, BadRequestsAndLocksChangeNothing) {
    const auto box = AddProp();
    Select({box});
    Channel(Edit::SetCurValue, pb::MoveX, 1, 999);
    // TakeErrors also empties the list, so the later checks see just the errors that came after
    // this one. The unknown index 999 must not clear the selection either.
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(Selection().size(), 1u);
    Channel(Edit::SetCurValue, pb::IKweight, 1);
    // A prop has no such channel, and the error has to name the one that was asked for.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("IKweight")));
    for (const Edit::OperType limit : {Edit::SetLimitMinValue, Edit::SetLimitMaxValue}) {
        // NaN fails every ordered comparison, so as a limit it could not clamp anything. It is
        // refused for both bounds, and the stored limits keep their 0.
        Channel(limit, pb::MoveY, std::numeric_limits<float>::quiet_NaN());
        EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("MoveY")));
    }
    EXPECT_EQ(Shown(pb::MoveY).minvalue(), 0);
    EXPECT_EQ(Shown(pb::MoveY).maxvalue(), 0);

    EditNodes(Nodes::SetLock, true);
    Channel(Edit::SetCurValue, pb::MoveX, 1);
    // A locked object refuses the value without an error. The host is sent the transform instead,
    // so it can replace the number it was typing.
    EXPECT_THAT(ReceivedMethods(), Contains("OnTransformChangeBy3D"));

    // Showing a part of the object leaves the object's own record alone.
    Select(box->GetTransform().Child(0), ObjType::Prop);
    Channel(Edit::SetCurValue, pb::MoveX, 1);
    EXPECT_TRUE(box->IsLock());
    // The lock on the object covers its parts too: the typed 1 does not move the child.
    EXPECT_EQ(box->GetTransform().Child(0).Position().x, 0);
}

// Rotation limits do not clamp typed turns, but a rotation locked at its value stays there.
TEST_F(ChannelBox, ALockedRotationRefusesTypedValues) {
    const int index = AddProp()->index;
    Select({Find(index)});
    Channel(Edit::SetCurValue, pb::RotateY, 20);
    // Locks at the current value, so the later 45 leaves both the shown angle and the real
    // rotation at 20.
    Channel(Edit::SetAxisLock, pb::RotateY, true);
    Channel(Edit::SetCurValue, pb::RotateY, 45);
    EXPECT_EQ(Shown(pb::RotateY).curvalue(), 20);
    EXPECT_THAT(Find(index)->GetTransform().Rotation(), IsNear(Quat::Euler(0, 20, 0), 0.01f));

    // Unlocking must also lift the bounds that held the value, or the second 45 would still be
    // refused.
    Channel(Edit::SetAxisLock, pb::RotateY, false);
    Channel(Edit::SetCurValue, pb::RotateY, 45);
    EXPECT_EQ(Shown(pb::RotateY).curvalue(), 45);
}

TEST_F(ChannelBox, EveryKindOfObjectIsEditedAsWhatItIs) {
    // The node numbers of these two are those of a bone handle and of a part of a scene model.
    AssetsCom& assets = *World::Com<AssetsCom>();
    const auto ambient = assets.AddAmbient()->GetComponent<ArchiveBase>();
    // Nothing is selected beforehand; the index alone has to lead to the right kind of object.
    Channel(Edit::SetCurValue, pb::MoveX, 3, ambient->index);
    EXPECT_EQ(Where(ambient).x, 3);

    const auto point = assets.AddPoint3D()->GetComponent<ArchiveBase>();
    // No value is set in this message. The unset field reads as false, so the command switches the
    // object off.
    Nodes edit;
    edit.set_opertype(Nodes::SetActive);
    edit.set_optindex(point->index);
    Send(edit);
    EXPECT_FALSE(point->tranInfo->active());
    // The record and the live object are separate states, and the edit has to reach both.
    EXPECT_FALSE(point->GetObject().IsActive());
}

// A gizmo drag changes the transform behind the channels' back.
TEST_F(ChannelBox, CommandsStartFromWhereTheObjectIsNow) {
    const auto box = AddProp("pro_box", {1, 0, 0});
    Select({box});
    // Makes the box read the object at x = 1, so that its channel values are out of date after the
    // direct move to 4.
    Shown();
    box->GetTransform().SetLocalPosition({4, 0, 0});
    Channel(Edit::SetAxisLock, pb::MoveX, true);
    Channel(Edit::SetCurValue, pb::MoveX, 9);
    // The lock has to hold the 4 where the object stands now, not the 1 that was last shown, and
    // it then refuses the 9.
    EXPECT_EQ(Where(box).x, 4);

    Channel(Edit::SetAxisLock, pb::MoveX, false);
    box->GetTransform().SetLocalPosition({6, 0, 0});
    Channel(Edit::AddCurValue, pb::MoveX, 1);
    EXPECT_EQ(Where(box).x, 7);
    Undo();
    // The step starts from the directly set 6, so undoing the move to 7 returns there and not to
    // the older 4.
    EXPECT_EQ(Where(box).x, 6);
}

// A rotation has two readings: (100, 0, 0) is also (80, 180, 180). The box keeps the one that was typed, also for an
// object that it never showed before, and on every later look.
TEST_F(ChannelBox, TypedTurnsReadBackAsTyped) {
    // The cases are a turn past 90 degrees, one of more than a full circle (460 is 360 + 100), one
    // typed on two axes, and a negative one past half a circle.
    for (const Vec3 angles : {Vec3{100, 0, 0}, Vec3{460, 0, 0}, Vec3{100, 0, 9}, Vec3{0, -200, 0}}) {
        SCOPED_TRACE(testing::PrintToString(angles));
        const auto box = AddProp();
        Select({box});
        for (int axis = 0; axis < 3; ++axis) {
            // Sends one command per axis that is not zero. For (100, 0, 9) the Z command has to
            // start from the typed 100; starting from the other reading would spoil X and Y.
            if (angles[axis] != 0) Channel(Edit::SetCurValue, ChannelOf(pb::Rotate, axis), angles[axis]);
        }
        // The second look catches a first one that writes its own reading back into the channels.
        for (int look = 0; look < 2; ++look) EXPECT_THAT(ShownAngles(), IsNear(angles, 1e-3f));
        // Compares orientations, which is independent of how the angles are written.
        EXPECT_LT(Angle(Quat::Euler(angles), box->GetTransform().LocalRotation()), 1e-2f);
    }
}

TEST_F(ChannelBox, ALoadedTurnReadsTheSameOnEveryLook) {
    const int index = AddProp()->index;
    Select({Find(index)});
    Shown();
    Channel(Edit::SetCurValue, pb::RotateX, 100);
    Channel(Edit::SetCurValue, pb::RotateZ, 9);
    SaveAndReload();
    Select({Find(index)});
    // Angles taken from the loaded rotation alone could read X as 80, so the typed 100 has to come
    // from what was saved.
    for (int look = 0; look < 2; ++look) EXPECT_THAT(ShownAngles(), IsNear(Vec3{100, 0, 9}, 1e-3f));
}

TEST_F(ChannelBox, AnEffectShowsTheMomentItWasSavedAt) {
    // Sums the live particles of all emitters below the effect, as a measure of the moment it
    // shows.
    const auto particles = [](Ref<ArchiveBase> fire) {
        size_t count = 0;
        for (const auto& emitter : fire->GetComponentsInChildren<ParticleEmitter>())
            count += emitter->Particles().size();
        return count;
    };
    const int index = AddProp("pro_campfire")->index;
    const size_t start = particles(Find(index));
    Select({Find(index)});
    Channel(Edit::SetCurValue, pb::EfTimer, 50);
    const size_t shown = particles(Find(index));
    // If the counts were equal here, the comparison after loading would prove nothing.
    ASSERT_NE(shown, start);

    SaveAndReload();
    // Checked before the object is selected, so loading itself has to bring the effect to its
    // moment, not a look from the box.
    EXPECT_EQ(particles(Find(index)), shown);
    Select({Find(index)});
    EXPECT_THAT(Shown().traninfo().axis(),
                Contains(testing::AllOf(testing::Property(&pb::ChannelBoxNode::caxis, pb::EfTimer),
                                        testing::Property(&pb::ChannelBoxNode::curvalue, 50))));
}

TEST_F(ChannelBox, WhatAPeerWroteIntoTheChannelsOutlastsALoadALookAndASave) {
    const auto box = AddProp();
    // An edited archive that is unpacked again stands in for data written by a peer. It fills
    // fields that typing a value does not concern.
    pb::ArchiveNode node = box->Archive();
    pb::TranInfo& stored = *node.mutable_traninfo();
    pb::ChannelBoxNode& moveX = *stored.add_axis();
    moveX.set_caxis(pb::MoveX);
    moveX.set_midvalue(7);
    moveX.set_propertykey("peer");
    moveX.add_propertys()->set_caxis(pb::PropProperty);
    pb::ChannelBoxNode& picture = *stored.add_axis();
    picture.set_caxis(pb::TexIndex);
    picture.set_curvalue(3);
    picture.set_midvalue(2);
    const int index = box->index;
    box->Unpack(node);
    SaveAndReload();
    Select({Find(index)});
    // Loading, showing and editing can each rewrite the channels, so all three happen before the
    // result is read.
    Shown();
    Channel(Edit::SetCurValue, pb::MoveX, 1);

    // A local copy, because the pointers found below refer into it.
    pb::TranInfo saved = Find(index)->Archive().traninfo();
    const pb::ChannelBoxNode* x = FindChannel(saved, pb::MoveX);
    const pb::ChannelBoxNode* texture = FindChannel(saved, pb::TexIndex);
    ASSERT_TRUE(x && texture);
    // The current value of MoveX was edited and is left out of the checks; the peer's other fields
    // must have survived that edit.
    EXPECT_EQ(x->midvalue(), 7);
    EXPECT_EQ(x->propertykey(), "peer");
    ASSERT_EQ(x->propertys_size(), 1);
    EXPECT_EQ(x->propertys(0).caxis(), pb::PropProperty);
    EXPECT_EQ(texture->curvalue(), 3);
    EXPECT_EQ(texture->midvalue(), 2);
}

TEST_F(ChannelBox, RememberedValuesComeBackIntoTheLiveRecord) {
    const auto box = AddProp("pro_box", {1, 0, 0});
    Select({box});
    Shown();
    // Remembers the place at x = 1 and the active state. ReadRecord below has to undo both later
    // edits.
    Box().AddRecord();
    Channel(Edit::SetCurValue, pb::MoveX, 7);
    EditNodes(Nodes::SetActive, false);
    Box().ReadRecord();
    EXPECT_EQ(Where(box).x, 1);
    EXPECT_TRUE(box->GetObject().IsActive());
    Channel(Edit::SetForbidden, pb::MoveX, true);
    // The edit after the restore must show up in the archive. It would be lost if restoring had
    // left the box and the object with different records.
    EXPECT_TRUE(box->Archive().traninfo().axis(0).isforbidden());
}

// ---- Bones and controls

TEST_F(ChannelBox, BonesTurnButDoNotMove) {
    const int index = AddFigure()->index;
    Select(HumanBone::LeftLowerArm);
    Channel(Edit::SetCurValue, pb::RotateY, 400);
    const Edit data = Shown();
    EXPECT_EQ(data.tname(), "LeftForeArm");
    // Channels are picked by position here, which relies on the answer listing them in the order
    // of their enum numbers.
    EXPECT_EQ(data.traninfo().axis(pb::RotateY).curvalue(), 400);
    // The first three channels are the moves, and a bone has all of them forbidden.
    for (const int axis : {0, 1, 2}) EXPECT_TRUE(data.traninfo().axis(axis).isforbidden());
    // The channel keeps the typed 400, while the bone itself stands at 400 - 360 = 40 degrees.
    EXPECT_THAT(Bone(HumanBone::LeftLowerArm).LocalRotation(), IsNear(Quat::Euler(0, 40, 0), 0.01f));

    const Vec3 elbow = Bone(HumanBone::LeftLowerArm).Position();
    Channel(Edit::SetCurValue, pb::MoveX, 1);
    EXPECT_THAT(ReceivedMethods(), Contains("OnTransformChangeBy3D"));
    EXPECT_EQ(Bone(HumanBone::LeftLowerArm).Position(), elbow);

    // X is locked at 0, the value a reset gives it anyway, so the reset can still take Y back to
    // rest.
    Channel(Edit::SetAxisLock, pb::RotateX, true);
    EditNodes(Nodes::ResetRotate);
    EXPECT_THAT(Bone(HumanBone::LeftLowerArm).LocalRotation(), IsNear(Quat{}, 0.01f));
    Undo();
    // The restored turn has to last through the following frames and not just directly after the
    // undo.
    RunFrames(10);
    EXPECT_THAT(Bone(HumanBone::LeftLowerArm).LocalRotation(), IsNear(Quat::Euler(0, 40, 0), 0.1f));

    Select(IKtype::LeftFoot);
    EditNodes(Nodes::SetIKWeight, true);
    EXPECT_EQ(Shown().optvalue(), 1);
    SaveAndReload();
    // The rig belongs to the figure from before the load, so it is fetched again by index before
    // it is read.
    rig = Find<ArchiveActor>(index)->Rig();
    EXPECT_TRUE(Box().IsLock(Bone(HumanBone::LeftLowerArm), pb::Rotate, pb::X));
    EXPECT_EQ(rig->GetIK(IKtype::LeftFoot)->blendWeight(), 1);
}

TEST_F(ChannelBox, ATypedPlaceMovesTheHandAndUndoReturnsIt) {
    AddFigure();
    const Vec3 hand = Bone(HumanBone::LeftHand).Position(), hips = Bone(HumanBone::Hips).Position();
    Select(IKtype::LeftHand);
    Channel(Edit::SetCurValue, pb::MoveX, Shown(pb::MoveX).curvalue() + 0.1f);
    // The typed place moves the control; the hand follows as the frames run. The hips must not be
    // pulled along.
    RunFrames(10);
    EXPECT_THAT(Bone(HumanBone::LeftHand).Position(), IsNear(hand + Vec3{0.1f, 0, 0}, 0.001f));
    EXPECT_THAT(Bone(HumanBone::Hips).Position(), IsNear(hips, 0.0001f));
    EXPECT_FALSE(rig->isStart);
    ReleasePointer();

    Channel(Edit::SetCurValue, pb::MoveY, 50);
    RunFrames(10);
    EXPECT_GT(Bone(HumanBone::LeftHand).Position().y, hand.y + 0.4f);
    // A height of 50 is out of reach. The hand rises as far as it can, and the channel shows where
    // it really is instead of the typed number.
    EXPECT_NEAR(Shown(pb::MoveY).curvalue(), Bone(HumanBone::LeftHand).Position().y, 0.001f);
    ReleasePointer();
    // The release after the first value split the edits into two steps, so this takes back the
    // height but keeps the 0.1 sideways.
    Undo();
    RunFrames(10);
    EXPECT_THAT(Bone(HumanBone::LeftHand).Position(), IsNear(hand + Vec3{0.1f, 0, 0}, 0.002f));
}

TEST_F(ChannelBox, AResetMoveTakesAControlBackToTheRestPose) {
    AddFigure();
    for (const IKtype control : {IKtype::LeftHand, IKtype::Body}) {
        SCOPED_TRACE(EnumName(control));
        // A reference to the live transform, so later calls read the current place, while rest and
        // hand are copies from before the move.
        const Transform& handle = rig->GetIK(control)->GetTransform();
        const Vec3 rest = handle.Position(), hand = Bone(HumanBone::LeftHand).Position();
        Select(control);
        Channel(Edit::SetCurValue, pb::MoveX, Shown(pb::MoveX).curvalue() + 0.2f);
        Channel(Edit::SetCurValue, pb::MoveY, Shown(pb::MoveY).curvalue() - 0.15f);
        RunFrames(10);
        ReleasePointer();
        // Makes sure that the control really left its place, or the reset would pass without doing
        // anything.
        ASSERT_THAT(handle.Position(), testing::Not(IsNear(rest, 0.05f)));

        EditNodes(Nodes::ResetMove);
        RunFrames(10);
        EXPECT_THAT(handle.Position(), IsNear(rest, 0.002f));
        // The hand is compared for both controls, so resetting the body has to restore the arm as
        // well as the handle.
        EXPECT_THAT(Bone(HumanBone::LeftHand).Position(), IsNear(hand, 0.01f));
        ReleasePointer();
    }
}

TEST_F(ChannelBox, FeetStayWhileTheBodyIsLowered) {
    AddFigure();
    Select(IKtype::LeftFoot);
    Channel(Edit::SetCurValue, pb::MoveY, 0.25f);
    Select(IKtype::Body);
    Channel(Edit::SetCurValue, pb::MoveY, 0.7f);
    RunFrames(10);
    EXPECT_NEAR(Shown(pb::MoveY).curvalue(), 0.7f, 0.001f);
    Select(IKtype::LeftFoot);
    // The foot was placed before the body was lowered and has to keep its own height of 0.25.
    EXPECT_NEAR(Shown(pb::MoveY).curvalue(), 0.25f, 0.001f);
    const Vec3 knee = Bone(HumanBone::RightLowerLeg).Position();
    // Measured in the space of the rig, so it does not depend on where the figure stands. The
    // lowered body has to bend the right knee towards positive z.
    EXPECT_GT(rig->GetTransform().InverseTransformPoint(knee).z, 0.1f);
    RunFrames(100);
    // Exact on purpose: a solved pose must come to rest and not creep from frame to frame.
    EXPECT_EQ(Bone(HumanBone::RightLowerLeg).Position(), knee);
}

TEST_F(ChannelBox, TheFirstTypedTurnOfTheHeadCounts) {
    AddFigure();
    const Quat rest = Bone(HumanBone::Head).Rotation();
    Select(IKtype::Head);
    // Added to whatever the channel holds on first use, so a wrong starting value would show as an
    // angle other than 30.
    Channel(Edit::AddCurValue, pb::RotateY, 30);
    RunFrames(10);
    EXPECT_NEAR(Angle(Bone(HumanBone::Head).Rotation(), rest), 30, 0.5f);
    EXPECT_FALSE(rig->isStart);

    EditNodes(Nodes::SetLock, true);
    EXPECT_FALSE(rig->GetIK(IKtype::Head)->canOpt);
    Undo();
    EXPECT_TRUE(rig->GetIK(IKtype::Head)->canOpt);
}

// ---- Edits of the whole selection

TEST_F(ChannelBox, UndoGivesEachObjectItsOwnSwitchesBack) {
    using Read = int (*)(const pb::TranInfo&);
    // Each case pairs a command with its value and a reader. The readers capture nothing and so
    // convert to plain function pointers, and int serves flags and enums alike.
    const std::tuple<Nodes::OperType, int, Read> cases[] = {
        {Nodes::SetLock, 1, [](const pb::TranInfo& r) -> int { return r.islock(); }},
        {Nodes::SetActive, 0, [](const pb::TranInfo& r) -> int { return r.active(); }},
        {Nodes::SetCastShadow, 0, [](const pb::TranInfo& r) -> int { return r.iscastshadow(); }},
        {Nodes::SetMagnetismType, 2, [](const pb::TranInfo& r) -> int { return r.magnetismtype(); }},
        {Nodes::BindAlign, 3, [](const pb::TranInfo& r) -> int { return r.alignindex(); }},
    };
    for (const auto& [operation, value, read] : cases) {
        SCOPED_TRACE(Nodes::OperType_Name(operation));
        const auto a = AddProp(), b = AddProp();
        const int plain = read(*b->tranInfo);
        // Sets a ahead of the common edit so that the two differ. With SetMagnetismType, a is
        // already at 2 while b has its plain value, and Undo must return to just that.
        Select({a});
        EditNodes(operation, value);
        Select({a, b});
        EditNodes(operation, value);
        Undo();
        EXPECT_EQ(std::pair(read(*a->tranInfo), read(*b->tranInfo)), std::pair(value, plain));
        Redo();
        EXPECT_EQ(read(*b->tranInfo), value);
    }
}

TEST_F(ChannelBox, AligningAndResettingAreUndone) {
    const auto box = AddProp("pro_box", {1, 2, 3}), guide = AddProp("pro_box", {5, 5, 5});
    Select({box});
    EditNodes(Nodes::BindAlign, guide->index);
    EditNodes(Nodes::AlignY);
    EditNodes(Nodes::ResetAll);
    // Walks back through the three steps: the reset gives zero, the first undo the aligned height
    // of 5, the second the original place. The third takes back BindAlign, which moved nothing.
    for (const Vec3 expected : {kZero, Vec3{1, 5, 3}, Vec3{1, 2, 3}}) {
        EXPECT_THAT(Where(box), IsNear(expected));
        Undo();
    }

    Send<pb::BindObject>(R"({"operType": "StartBindPath"})");
    EXPECT_EQ(World::Com<InputCom>()->inputMode, InputMode::FindPath);
    Send<pb::BindObject>(R"({"operType": "UnBind"})");
    EXPECT_EQ(World::Com<InputCom>()->inputMode, InputMode::Standard);
    EXPECT_EQ(box->tranInfo->alignindex(), -1);
}

// Undo puts back the rotation as it was typed, so that the next typed value turns the object from there.
TEST_F(ChannelBox, UndoingAResetGivesTheTypedAnglesBack) {
    for (const Nodes::OperType reset : {Nodes::ResetRotate, Nodes::ResetAll}) {
        SCOPED_TRACE(Nodes::OperType_Name(reset));
        const auto box = AddProp();
        Select({box});
        Shown();
        Channel(Edit::SetCurValue, pb::RotateX, 100);
        Channel(Edit::SetCurValue, pb::RotateZ, 9);
        EditNodes(reset);
        EXPECT_THAT(ShownAngles(), IsNear(kZero, 1e-3f));
        Undo();
        EXPECT_THAT(ShownAngles(), IsNear(Vec3{100, 0, 9}, 1e-3f));
        // Typing 0 for Z from (100, 0, 9) gives (100, 0, 0). From the other reading, (80, 180,
        // 189), it would give (80, 180, 0), which is a different orientation.
        Channel(Edit::SetCurValue, pb::RotateZ, 0);
        EXPECT_THAT(box->GetTransform().LocalRotation(), IsNear(Quat::Euler(100, 0, 0)));
    }
}

TEST_F(ChannelBox, ParentsNeverLoopAndUndoFindsTheFormerOne) {
    const auto cup = AddProp("pro_box", {1, 0, 0}), desk = AddProp("pro_box", {0, 2, 0});
    Select({cup});
    // Binding an object to itself is ignored.
    EditNodes(Nodes::BindParent, cup->index);
    EXPECT_FALSE(Holder(cup));
    EditNodes(Nodes::BindParent, desk->index);
    EditNodes(Nodes::UnParent);
    EXPECT_FALSE(Holder(cup));
    Undo();
    EXPECT_EQ(Holder(cup), desk);

    Select({desk});
    // The cup hangs under the desk at this point. Binding the desk to it has to free the cup
    // first, or each would be the other's parent.
    EditNodes(Nodes::BindParent, cup->index);
    EXPECT_EQ(Holder(desk), cup);
    EXPECT_FALSE(Holder(cup));
    Undo();
    // One Undo restores both links that the command changed, and the cup keeps its place in the
    // world.
    EXPECT_EQ(Holder(cup), desk);
    EXPECT_THAT(Where(cup), IsNear(Vec3{1, 0, 0}));
}

TEST_F(ChannelBox, AnInstanceIsNeverPutUnderItsOwnPart) {
    const auto table = AddProp("pro_table", {2, 0, 0});
    Attach(AddProp("pro_box", {2, 1, 0}), table);
    const std::string file = DataPath("table.bytes");
    MarkSelected(table);
    // The doubled braces are how fmt writes a literal brace, so the message stays valid JSON.
    Send(Msg<pb::SaveKuvoPose>(fmt::format(R"({{"operTarget": "Prop", "path": "{}"}})", file)));
    // The file must be completely saved before the load below reads it.
    ASSERT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);
    Send(Msg<pb::LoadKuvoPose>(fmt::format(R"({{"operTarget": "Prop", "path": "{}", "id": "mine"}})", file)));
    Await<pb::LoadKuvoPose>();
    const auto instance = Ring::Get().Collect<ArchivePrefab>().back();
    const auto box = instance->prefab->AttachedObjects().at(0);
    const Vec3 place = Where(box);

    Select({box});
    // Binds the box to the object that already holds it. The tree has to stay as it is, and the
    // box must not shift.
    EditNodes(Nodes::BindParent, instance->prefab->index);
    EXPECT_FALSE(Holder(instance));
    EXPECT_EQ(Holder(box), instance->prefab);
    EXPECT_THAT(Where(box), IsNear(place));
}

TEST_F(ChannelBox, HandlesKeepTheirFigureUnderItsParent) {
    const auto actor = AddFigure();
    const auto desk = AddProp("pro_box", {0, 2, 0});
    Select(actor->GetTransform(), ObjType::Actor);
    EditNodes(Nodes::BindParent, desk->index);
    ASSERT_EQ(Holder(actor), desk);

    Select(HumanBone::LeftLowerArm);
    // With a bone or a control selected, UnParent must neither take the figure off the desk nor
    // pull the bone out of its skeleton.
    EditNodes(Nodes::UnParent);
    Select(IKtype::LeftHand);
    EditNodes(Nodes::UnParent);
    EXPECT_EQ(Holder(actor), desk);
    EXPECT_EQ(Bone(HumanBone::LeftLowerArm).Parent().Get(), &Bone(HumanBone::LeftUpperArm));
}

TEST_F(ChannelBox, PathBindingsAreUndone) {
    const auto cart = AddProp("pro_box", {1, 0, 0});
    const auto path = World::Com<AssetsCom>()->AddPath()->GetComponent<ArchivePath>();
    path->AddPoint({0, 0, 4});
    path->AddPoint({3, 0, 4});
    Select({cart});
    EditNodes(Nodes::BindPath, path->index);
    Undo();
    EXPECT_EQ(path->HasTarget(cart->index), nullptr);
    // Undoing the binding has to remove the target from the path and also put the cart back where
    // it stood.
    EXPECT_THAT(Where(cart), IsNear(Vec3{1, 0, 0}));

    Redo();
    // Changes the target directly, so the later undo can be seen to bring back this very state and
    // not a freshly made binding.
    path->HasTarget(cart->index)->set_pre(40);
    EditNodes(Nodes::UnPath, path->index);
    EXPECT_EQ(path->HasTarget(cart->index), nullptr);
    Undo();
    ASSERT_NE(path->HasTarget(cart->index), nullptr);
    EXPECT_EQ(path->HasTarget(cart->index)->pre(), 40);
}

}  // namespace
}  // namespace Kuvo3
