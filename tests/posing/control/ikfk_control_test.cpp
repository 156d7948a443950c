/*
 * Exercises the handles of a figure: listing and selecting them by name, quick sets, mix weights
 * and the reset pose. Operate sends a command and Ask fetches a reply to compare with it. The
 * selection is the shared state: commands that select by name change it, and quick sets, channel
 * box edits and the query for selected names work from it. A test that selects twice therefore
 * depends on whether multiple selection is on.
 */
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "posing/control/ikfk_control_com.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using Query = pb::GetIKFKData;
using Operation = pb::IKFKOperation;

class HandleControl : public PosingTest {
protected:
    // The index means different things by type: a slot for the quick sets, but the actor's index
    // for LoadPose.
    void Operate(Operation::OperType type, const std::string& name = "", int index = 0, bool isOn = true) {
        Operation operation;
        operation.set_opertype(type);
        operation.set_ikfkname(name);
        operation.set_index(index);
        operation.set_optbool(isOn);
        Send(operation);
    }

    // Gives one id per slot in the order of the reply, with -1 for an empty slot.
    std::vector<int> SelectionSlots() {
        const Query reply = Ask<Query>(R"({"operType": "QuickSelect"})");
        std::vector<int> ids;
        for (const auto& slot : reply.quickselect()) ids.push_back(slot.id());
        return ids;
    }

    Ref<ArchiveActor> actor = AddFigure();
};

TEST_F(HandleControl, ListsTheControlsAndThenTheBoundBones) {
    const auto names = Ask<Query>(R"({"operType": "IKFKNames"})").ikfknames();
    const auto isControl = [](const std::string& name) { return name.starts_with("ik"); };
    EXPECT_EQ(std::ranges::count_if(names, isControl), 49);
    // Partitioned means that no bone name comes before a control name, whatever the order within
    // each group.
    EXPECT_TRUE(std::ranges::is_partitioned(names, isControl));
    EXPECT_EQ(names[0], "ikBody");
    EXPECT_THAT(names, testing::AllOf(Contains("fkLeftForeArm"), Not(Contains("fkNone")), Not(Contains("fkEnd"))));

    MarkSelected(AddProp());
    EXPECT_TRUE(Ask<Query>(R"({"operType": "IKFKNames"})").ikfknames().empty());
}

TEST_F(HandleControl, QuickSetsTakeTheSelectedNamesAndAreSaved) {
    // Nothing is selected yet, so this save takes no slot; the later one still lands in slot 0.
    Operate(Operation::SaveSelection);
    // Each known name replaces the one before, and the last two match nothing, the fourth because
    // case counts. Only fkLeftForeArm is left to be saved.
    for (const char* name : {"ikLeftHand", "fkLeftForeArm", "ikNothing", "fkleftarm"}) Operate(Operation::Select, name);
    Operate(Operation::SaveSelection);
    EXPECT_THAT(SelectionSlots(), ElementsAre(0, -1, -1, -1, -1));

    // From here on a selected name joins the others, so the next set holds both the forearm and
    // the hand.
    Operate(Operation::MultiSelect);
    Operate(Operation::Select, "ikLeftHand");
    Operate(Operation::SaveDisplay);
    Operate(Operation::QuickDisplay, "", 0, false);
    EXPECT_FALSE(rig->GetIK(IKtype::LeftHand)->active);
    // Slot 0 is taken, so four of the five saves fill slots 1 to 4 and the fifth finds no room.
    for (int i = 0; i < 5; ++i) Operate(Operation::SaveSelection);
    // Only slot 2 exists; 5 and -1 lie just outside the range and must change nothing.
    for (const int slot : {2, 5, -1}) Operate(Operation::DeleteSelection, "", slot);

    const int index = actor->index;
    SaveAndReload();
    MakeCurrent(Find<ArchiveActor>(index));
    EXPECT_THAT(SelectionSlots(), ElementsAre(0, 1, -1, 3, 4));
    const Query sets = Ask<Query>(R"({"operType": "QuickSelect"})");
    EXPECT_THAT(sets.quickselect(0).ikfkname(), ElementsAre("fkLeftForeArm"));
    EXPECT_THAT(sets.quickselect(1).ikfkname(), ElementsAre("fkLeftForeArm", "ikLeftHand"));
}

TEST_F(HandleControl, AHandleSelectedByNameIsWhatTheChannelBoxEdits) {
    Operate(Operation::Select, "ikLeftHand");
    Operate(Operation::Select, "fkLeftForeArm");
    ASSERT_EQ(Selection().size(), 1u);
    // Rotations are typed in tenths of a degree: 400 turns the forearm by 40 degrees.
    Channel(Edit::SetCurValue, pb::RotateY, 400);
    const Edit data = Shown();
    EXPECT_EQ(data.tname(), "LeftForeArm");
    EXPECT_EQ(data.traninfo().axis(pb::RotateY).curvalue(), 400);
    for (const int axis : {0, 1, 2}) EXPECT_TRUE(data.traninfo().axis(axis).isforbidden());
    EXPECT_THAT(Bone(HumanBone::LeftLowerArm).LocalRotation(), IsNear(Quat::Euler(0, 40, 0), 0.01f));

    const Vec3 elbow = Bone(HumanBone::LeftLowerArm).Position();
    Channel(Edit::SetCurValue, pb::MoveX, 1);
    EXPECT_THAT(ReceivedMethods(), Contains("OnTransformChangeBy3D"));
    // Compared without tolerance: a move on a forbidden axis must not shift the bone at all.
    EXPECT_EQ(Bone(HumanBone::LeftLowerArm).Position(), elbow);

    // Names that the rig lacks leave the selection as it is.
    for (const char* name : {"fkNone", "fkEnd", "ikNothing", "fkleftarm", ""}) Operate(Operation::Select, name);
    EXPECT_EQ(Shown().tname(), "LeftForeArm");
    EXPECT_EQ(Selection().size(), 1u);

    // A control selected by name takes a typed place.
    Operate(Operation::Select, "ikLeftHand");
    const Vec3 hand = Bone(HumanBone::LeftHand).Position();
    // Positions are typed in scene units, unlike rotations, so adding 0.1 moves the hand by 0.1
    // along X. The frames after it give the arm time to follow.
    Channel(Edit::SetCurValue, pb::MoveX, Shown(pb::MoveX).curvalue() + 0.1f);
    RunFrames(10);
    EXPECT_EQ(Shown().tname(), "LeftHand");
    EXPECT_THAT(Bone(HumanBone::LeftHand).Position(), IsNear(hand + Vec3{0.1f, 0, 0}, 0.001f));
}

TEST_F(HandleControl, ClothBonesAreSelectedUnderEitherPrefix) {
    FKComponet& handles = *rig->GetComponent<FKComponet>();
    const Ref<FKBone> swinging = handles.GetBone(BonePath::Head);  // Stands in for a bone of a garment.
    handles.dyfkBones.push_back(swinging);
    for (const std::string prefix : {"drapo", "rudude"}) {
        SCOPED_TRACE(prefix);
        // Without clearing, the second prefix could pass on the selection left by the first.
        Operate(Operation::ClearSelect);
        Operate(Operation::Select, prefix + swinging->GetName());
        ASSERT_EQ(Selection().size(), 1u);
        EXPECT_EQ(Selection()[0]->transform.Get(), &swinging->GetTransform());
        EXPECT_EQ(Selection()[0]->objType, ObjType::FK);
    }
}

TEST_F(HandleControl, NamesWhatIsSelected) {
    Select(IKtype::RightFoot);
    Selection().push_back(MakeShared<ObjTranInfo>(Bone(HumanBone::Head), ObjType::FK));
    // An entry for the whole actor is reported as ikRoot, though no control was selected; the
    // names keep the order of the selection.
    Selection().push_back(MakeShared<ObjTranInfo>(rig->GetTransform(), ObjType::Actor));
    EXPECT_THAT(Ask<Query>(R"({"operType": "currentSelectedIKFKNames"})").ikfknames(),
                ElementsAre("ikRightFoot", "fkHead", "ikRoot"));
}

TEST_F(HandleControl, MixWeightsAreWholeNumbers) {
    // The weight 0.9 is cut down to 0, not rounded to 1. The other controls in the reply still
    // have 1.
    Send<Operation>(R"({"operType": "SetPoseMixWeight", "optFloat": 0.9, "poseMixIkNames": ["ikHead", "fkHips"]})");
    const Query reply = Ask<Query>(R"({"operType": "IKPoseMixWeight"})");
    EXPECT_EQ(reply.ikposemixweight(0).ikname(), "ikHead");
    for (const auto& weight : reply.ikposemixweight())
        EXPECT_EQ(weight.mixweight(), weight.ikname() == "ikHead" ? 0 : 1);
}

TEST_F(HandleControl, TheResetPoseAndItsUndoKeepTheActorsPlace) {
    const Quat bent = Quat::Euler(0, 70, 0);
    Bone(HumanBone::LeftLowerArm).SetLocalRotation(bent);
    // Both the actor and the model in it are moved and turned, so a reset that overwrote either
    // placement would show.
    const Placement place{{2, 0, 1}, Quat::Euler(0, 90, 0)}, modelPlace{{0, 0, 0.5f}, Quat::Euler(0, 30, 0)};
    actor->GetTransform().SetLocal(place);
    rig->GetTransform().SetLocal(modelPlace);
    RunFrames(2);
    const Vec3 foot = Bone(HumanBone::RightFoot).Position();

    // The foot is compared in world space and was never posed, so it must stay put whether the
    // elbow is straight or bent.
    const auto expectPose = [&](Quat elbow) {
        RunFrames(10);
        EXPECT_THAT(Bone(HumanBone::LeftLowerArm).LocalRotation(), IsNear(elbow, 0.5f));
        EXPECT_THAT(Bone(HumanBone::RightFoot).Position(), IsNear(foot, 0.002f));
        EXPECT_THAT(actor->GetTransform().Local(), IsPlacedAt(place));
        EXPECT_THAT(rig->GetTransform().Local(), IsPlacedAt(modelPlace));
    };
    Operate(Operation::LoadPose, "", actor->index);
    // An empty rotation is the identity: the reset pose has a straight elbow.
    expectPose({});
    Undo();
    expectPose(bent);
    Redo();
    expectPose({});
}

}  // namespace
}  // namespace Kuvo3
