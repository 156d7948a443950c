/*
 * Checks how one scene object is made to follow others through an ArchiveConstraint, from creation
 * and edits to saving, loading and removal. Most tests build a node with Node, attach it with
 * Constrain, move the source and compare the target's world placement after some frames. Apply
 * sends later edits through the same handler that Constrain uses. The fixture supplies two sources
 * and one target, and tests change their transforms in place. Removal of a constraint that has
 * lost its sources or its target is not immediate, so those tests let some time run before they
 * count what is left.
 */
#include "scene/constraints/archive_constraint.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/constraints/constraint.h"
#include "platform/humanoid/animator.h"
#include "support/scene_objects_test.h"

namespace Kuvo3 {
namespace {

using Edit = pb::EditConstraintNode;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Constraints : public SceneObjectsTest {
protected:
    // Every slider starts at 100, and allWeight scales the constraint as a whole. Tests that need
    // an uneven mix change a slider afterwards.
    static pb::ConstraintNode Node(pb::ConstraintType type, std::vector<int> sources, float allWeight = 100) {
        pb::ConstraintNode node;
        node.set_csttype(type);
        node.set_ison(true);
        node.set_allweight(allWeight);
        for (const int source : sources) {
            pb::ConstraintSlider& slider = *node.add_sliders();
            slider.set_cstindex(source);
            slider.set_value(100);
        }
        return node;
    }

    static void Apply(ArchiveConstraint& constraint, Edit::OperType operation, const pb::ConstraintNode& node,
                      int slider = 0) {
        Edit edit;
        edit.set_csttype(node.csttype());
        edit.set_opertype(operation);
        // The slider's position in the list travels as a float in the general value field.
        // RemoveSlider edits rely on it; the others leave it at 0.
        edit.set_optvalue(static_cast<float>(slider));
        *edit.mutable_node() = node;
        constraint.OnEditConstraintNode(edit);
    }

    // The target and the type are set before the edit, because the edit connects the sources for a
    // target that must already be known. The node holds the whole source list, so one AddSlider
    // edit is enough for several sources.
    static Ref<ArchiveConstraint> Constrain(int target, const pb::ConstraintNode& node) {
        const auto constraint = Assets().AddConstraint()->GetComponent<ArchiveConstraint>();
        constraint->SetTargetIndex(target);
        constraint->SetCstType(node.csttype());
        Apply(*constraint, Edit::AddSlider, node);
        return constraint;
    }

    void ExpectTargetAt(const Placement& expected, std::string_view when) {
        SCOPED_TRACE(when);
        RunFrames(2);
        EXPECT_THAT(WorldPlacement(Existing(target)), IsPlacedAt(expected));
    }

    static size_t Count() { return Ring::Get().Collect<ArchiveConstraint>().size(); }

    // At rest the target is offset from this source by (1, 0, -2), the starting point for the
    // numbers expected below.
    const int source = AddObject({0, 0, 2});
    const int other = AddObject({-3, 1, 0}, {10, 200, 30}, {3, 3, 3});
    const int target = AddObject({1, 0, 0});
};

TEST_F(Constraints, EachTypeFollowsItsSource) {
    const Quat turned = Quat::Euler(0, 90, 0);
    const struct {
        pb::ConstraintType type;
        std::string name;
        Placement expected;
    } cases[] = {
        {pb::CstPos, "位移约束", {{4, 0, -1}}},
        {pb::CstRot, "旋转约束", {{1, 0, 0}, turned}},
        {pb::CstScale, "缩放约束", {{1, 0, 0}, {}, {2, 2, 2}}},
        {pb::CstAim, "目标约束", {{1, 0, 0}, turned}},     // From towards (-1, 0, 2) to towards (2, 0, 1).
        {pb::CstParent, "父子约束", {{1, 0, 0}, turned}},  // (1, 0, -2) from the source, turned to (-2, 0, -1).
    };
    for (const auto& [type, name, expected] : cases) {
        // Both objects go back to rest, as the previous case has moved them.
        TransformOf(source).SetLocal({{0, 0, 2}});
        TransformOf(target).SetLocal({{1, 0, 0}});
        const Ref<ArchiveConstraint> constraint = Constrain(target, Node(type, {source}));
        EXPECT_EQ(constraint->GetName(), name);
        // Attaching a constraint must not move the target by itself.
        ExpectTargetAt({{1, 0, 0}}, name);

        // The source moves by (3, 0, -1), so a position constraint takes the target from (1, 0, 0)
        // to (4, 0, -1). The source's scale of 2 shows only in the scale case: a parent constraint
        // neither passes it on nor stretches its offset by it.
        TransformOf(source).SetLocal({{3, 0, 1}, turned, {2, 2, 2}});
        ExpectTargetAt(expected, name);
        // The platform component must be gone at once, or the next case would run with two
        // constraints on the same target.
        constraint->DeleteAllConstraint();
        EXPECT_FALSE(TransformOf(target).GetComponent<Constraint>());
    }
}

TEST_F(Constraints, TheTargetStaysWhereItWasPutThroughEditsAndLoads) {
    const Placement put{{2, 1.5f, -1}, Quat::Euler(25, 70, -40), {0.5f, 1.5f, 2}};
    for (const pb::ConstraintType type : {pb::CstPos, pb::CstRot, pb::CstScale, pb::CstAim, pb::CstParent}) {
        for (const float allWeight : {100.0f, 40.0f}) {
            SCOPED_TRACE(fmt::format("{} at {}", pb::ConstraintType_Name(type), allWeight));
            TransformOf(source).SetLocal({{0, 1, 2}, Quat::Euler(-20, 50, 10), {2, 2, 2}});
            TransformOf(target).SetLocal({{1, 0, 0}});
            pb::ConstraintNode node = Node(type, {source, other}, allWeight);
            // Weights of 100 and 30 make the result a real blend of two sources that differ in
            // position, rotation and scale.
            node.mutable_sliders(1)->set_value(30);
            ArchiveConstraint& constraint = *Constrain(target, node);

            // In edit mode the target may be moved by hand. Leaving the mode must keep that
            // placement as the new relation to the sources, even at a total weight of 40.
            constraint.SetIsEdit(true);
            TransformOf(target).SetLocal(put);
            ExpectTargetAt(put, "in edit mode");
            constraint.SetIsEdit(false);
            ExpectTargetAt(put, "after edit mode");
            // This node was built before the target was moved, so it knows nothing of the new
            // placement. Applying it must not throw away what the constraint worked out in edit
            // mode.
            Apply(constraint, Edit::SetWeight, node);
            ExpectTargetAt(put, "after the host has sent its own copy of the node");

            TransformOf(source).SetLocal({{1, 2, 2}, Quat::Euler(0, 80, 10), {3, 3, 3}});
            RunFrames();
            const Placement followed = TransformOf(target).Local();
            // Guards against a constraint that does nothing: at least one of position, scale and
            // rotation must have changed. Otherwise the check after the load would also pass for a
            // target that never follows.
            EXPECT_FALSE(Near(followed.position, put.position, 0.01f) && Near(followed.scale, put.scale, 0.01f) &&
                         Angle(followed.rotation, put.rotation) < 1);
            SaveAndReload();
            ExpectTargetAt(followed, "after a load");

            ASSERT_EQ(Count(), 1u);
            // The constraint is looked up again because the reload has replaced the scene that the
            // earlier reference came from. The count of one just above makes this lookup
            // unambiguous, and deleting it leaves the next round a free target.
            Ring::Get().GetGoEntityCom<ArchiveConstraint>()->DeleteAllConstraint();
        }
    }
}

TEST_F(Constraints, AnAimAlongTheUpAxisKeepsItsRoll) {
    // The target sits exactly below the source at (0, 0, 2), so the aim direction is (0, 1, 0).
    // That is parallel to the up axis, which therefore cannot settle the roll; the turn of 35 must
    // survive.
    const Placement upright{{0, -1, 2}, Quat::Euler(0, 35, 0)};
    TransformOf(target).SetLocal(upright);
    Constrain(target, Node(pb::CstAim, {source}));
    ExpectTargetAt(upright, "aiming straight up");
}

TEST_F(Constraints, SourcesMatchTheSlidersAfterEveryEdit) {
    const auto sources = [this] {
        std::vector<int> indexes;
        // Reads the platform component rather than the node, and maps each transform back to its
        // object index, so the two lists can be compared in order.
        for (const ConstraintSource& each : TransformOf(target).GetComponent<Constraint>()->sources) {
            indexes.push_back(each.transform->GetComponent<ArchiveBase>()->index);
        }
        return indexes;
    };
    ArchiveConstraint& constraint = *Constrain(target, Node(pb::CstParent, {source, other}));
    // The node already shows the list as it is after the removal, while the last argument names
    // the slider that was removed.
    Apply(constraint, Edit::RemoveSlider, Node(pb::CstParent, {other}), 0);
    EXPECT_THAT(sources(), ElementsAre(other));
    // The current slider must be a valid position in the shortened list, which now has only
    // position 0.
    EXPECT_EQ(constraint.GetNodeInfo(pb::CstParent)->cursliderindex(), 0);

    // An undo repeats the operation with the earlier node.
    Apply(constraint, Edit::RemoveSlider, Node(pb::CstParent, {source, other}), 0);
    EXPECT_THAT(sources(), ElementsAre(source, other));
    // The list is replaced, not extended: the node names one source, so one remains although there
    // were two before.
    Apply(constraint, Edit::AddSlider, Node(pb::CstParent, {source}));
    EXPECT_THAT(sources(), ElementsAre(source));
    constraint.ReplaceSlider(source, other);
    EXPECT_THAT(sources(), ElementsAre(other));
}

TEST_F(Constraints, EachEmptyConstraintGoesUnlessItIsRefilled) {
    const auto position = Constrain(target, Node(pb::CstPos, {source}));
    const auto rotation = Constrain(target, Node(pb::CstRot, {source}));
    const auto scale = Constrain(target, Node(pb::CstScale, {source}));
    // This empties all three constraints, but they still exist afterwards, which is what gives the
    // scale constraint a chance to be refilled below.
    for (const auto& constraint : {position, rotation, scale}) constraint->CheckRemoveSlider(source);
    Existing(source).RemoveFromScene();
    Apply(*scale, Edit::AddSlider, Node(pb::CstScale, {other}));

    // Time for the delayed removal. Position and rotation go, and their platform components go
    // with them, so one component is left on the target.
    RunSeconds(0.1);
    EXPECT_THAT(Ring::Get().Collect<ArchiveConstraint>(), ElementsAre(scale));
    EXPECT_EQ(TransformOf(target).GetComponents<Constraint>().size(), 1u);
}

TEST_F(Constraints, AParentConstraintDisplacesAllButScaleAndSnapsToAGivenOffset) {
    Constrain(target, Node(pb::CstPos, {source}));
    const auto scale = Constrain(target, Node(pb::CstScale, {source}));
    pb::ConstraintNode attach = Node(pb::CstParent, {other});
    attach.set_isadsorb(true);
    // Merely asking for the mutable field marks it as present, with all values zero. A present
    // zero offset means "exactly on the source", which is different from giving no offset at all.
    attach.mutable_sliders(0)->mutable_posoffset();
    const auto parent = Constrain(target, attach);

    // No frame has been run, so the snap has to happen within the edit itself. With a zero offset
    // the target lands on the other object at (-3, 1, 0).
    EXPECT_THAT(TransformOf(target).Position(), IsNear(Vec3{-3, 1, 0}));
    EXPECT_EQ(parent->GetName(), "吸附节点");
    EXPECT_THAT(Ring::Get().Collect<ArchiveConstraint>(), testing::UnorderedElementsAre(scale, parent));
}

TEST_F(Constraints, ASavedNodeReconnectsByOriginIndex) {
    // The total weight is 0 here on purpose; the end of the test expects 100 after the node is
    // restored.
    const auto constraint = Constrain(target, Node(pb::CstPos, {source, other}, 0));
    Existing(other).RemoveFromScene();
    const pb::ArchiveNode saved = constraint->Archive();
    // The second source was removed before archiving, and that is reported once. The saved node
    // comes back with one slider.
    EXPECT_EQ(TakeErrors().size(), 1u);
    constraint->DeleteAllConstraint();

    // Stands in for a load into a scene with other numbering: the object is archived and removed,
    // then its archive is unpacked into a new object. Only the origin index inside the archive
    // still links it to the old number.
    const auto rebuild = [](int index) {
        const pb::ArchiveNode node = Existing(index).Archive();
        Existing(index).RemoveFromScene();
        const int rebuilt = AddObject();
        Existing(rebuilt).Unpack(node);
        return rebuilt;
    };
    const int newSource = rebuild(source), newTarget = rebuild(target);
    ArchiveConstraint& restored = *Assets().AddConstraint()->GetComponent<ArchiveConstraint>();
    // Both new objects must exist by now, since the saved numbers are resolved to them through
    // their origin indexes.
    restored.Unpack(saved);

    EXPECT_EQ(restored.targetIndex, newTarget);
    ASSERT_EQ(restored.GetNodeInfo(pb::CstPos)->sliders_size(), 1);
    EXPECT_TRUE(restored.HaveSlider(newSource));
    EXPECT_EQ(restored.GetWeight(pb::CstPos, ArchiveConstraint::kAllWeight), 100);
}

TEST_F(Constraints, WhatCannotBeResolvedIsLoggedAndRemoved) {
    const pb::ArchiveNode saved = Constrain(other, Node(pb::CstPos, {source}))->Archive();
    Existing(other).RemoveFromScene();
    // The saved target has been removed from the scene, so each of the two copies fails to find it
    // and logs one error.
    for (int i = 0; i < 2; ++i) Assets().AddConstraint()->GetComponent<ArchiveConstraint>()->Unpack(saved);
    EXPECT_EQ(TakeErrors().size(), 2u);

    Constrain(target, Node(pb::CstAim, {999}));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("未找到改ID对应的物体 999")));
    // After the delay nothing may be left: neither the constraints whose target is gone nor the
    // aim constraint whose only source does not exist.
    RunSeconds(0.15);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(Constraints, FrozenChannelsAreLeftAlone) {
    ArchiveConstraint& constraint = *Constrain(target, Node(pb::CstParent, {source}));
    constraint.SetFreeze(pb::MoveY, true);
    constraint.SetFreeze(pb::Active, true);
    // The getter reads the other way round from the setter: true means that the constraint drives
    // the channel. Freezing y therefore gives false, and scale gives false without being frozen,
    // because a parent constraint does not drive it.
    EXPECT_FALSE(constraint.GetFreeze(pb::MoveY));
    EXPECT_TRUE(constraint.GetFreeze(pb::MoveX) && constraint.GetFreeze(pb::RotateY));
    EXPECT_FALSE(constraint.GetFreeze(pb::ScaleX));

    // The source moves by (1, 1, 1). With y frozen the target goes from (1, 0, 0) to (2, 0, 1),
    // and once all axes are freed it catches up to (2, 1, 1).
    TransformOf(source).Translate({1, 1, 1});
    ExpectTargetAt({{2, 0, 1}}, "with y frozen");
    constraint.SetAllFreeze(kAllAxes);
    ExpectTargetAt({{2, 1, 1}}, "freed");
    constraint.SetWeight(pb::CstParent, ArchiveConstraint::kAllWeight, 50);
    // Half of (2, 1, 1) is (1, 0.5, 0.5), so the rest position blended in is the origin and not
    // the (1, 0, 0) where the fixture put the target.
    ExpectTargetAt({{1, 0.5f, 0.5f}}, "half way from its rest position");
}

TEST_F(Constraints, BonesAreFoundOnAHiddenModel) {
    const int actor = Assets().AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"))->id;
    const Ref<Transform> hand = Find(actor)->GetComponentInChildren<Animator>()->GetBone(HumanBone::LeftHand);
    // The hand is driven by its IK control, so that is what a constraint holds on to.
    const Ref<FKBone> handHandle = hand->GetComponent<FKBone>();
    // Both links are dereferenced on the next line, so the test stops here if the model lacks
    // either.
    ASSERT_TRUE(handHandle && handHandle->fkBindIK);
    const Ref<Transform> handControl = handHandle->fkBindIK->GetTransform();
    Find(actor)->SetArchiveActive(false);

    pb::ConstraintNode held = Node(pb::CstParent, {actor});
    held.mutable_sliders(0)->set_bonename("LeftHand");
    EXPECT_THAT(Constrain(target, held)->GetSouceTrans(), ElementsAre(handControl));

    const auto resolve = [actor](const char* bone) {
        ArchiveConstraint& constraint = *Assets().AddConstraint()->GetComponent<ArchiveConstraint>();
        constraint.SetTargetIndex(actor);
        constraint.SetTargetBone(bone);
        return constraint.GetTargetTran();
    };
    // As a target the name gives the bone itself, whereas as a source the same name gave the IK
    // control.
    EXPECT_EQ(resolve("LeftHand"), hand);
    // An unknown bone falls back to the actor's own transform, and the error names the bone.
    EXPECT_EQ(resolve("Tail").Get(), &TransformOf(actor));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Tail")));
    // Looking up bones must not leave the hidden model switched on.
    EXPECT_FALSE(Find(actor)->GetObject().IsActive());
}

TEST_F(Constraints, EveryKindFollowsAPickedBoneAndAnyBoneOfTheFigureCanBeNamed) {
    const int actor = Assets().AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"))->id;
    const Ref<Transform> hand = Find(actor)->GetComponentInChildren<Animator>()->GetBone(HumanBone::LeftHand);
    const Ref<Transform> handControl = hand->GetComponent<FKBone>()->fkBindIK->GetTransform();
    for (const pb::ConstraintType type : {pb::CstPos, pb::CstRot, pb::CstScale}) {
        pb::ConstraintNode held = Node(type, {actor});
        held.mutable_sliders(0)->set_bonename("LeftHand");
        const Ref<ArchiveConstraint> constraint = Constrain(target, held);
        EXPECT_THAT(constraint->GetSouceTrans(), ElementsAre(handControl)) << pb::ConstraintType_Name(type);
        // Frees the target, so that the next type is tested alone.
        constraint->DeleteAllConstraint();
    }

    // A bone that no humanoid role names, such as an accessory's, is found by its own name.
    SceneObject& ribbon = *SceneObject::Create("Ribbon", hand);
    ArchiveConstraint& constraint = *Assets().AddConstraint()->GetComponent<ArchiveConstraint>();
    constraint.SetTargetIndex(actor);
    constraint.SetTargetBone("Ribbon");
    EXPECT_EQ(constraint.GetTargetTran().Get(), &ribbon.GetTransform());
    // Compare the unknown bone in the test above: an error here would mean that the name was not
    // really found.
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Constraints, AChangedWeightIsToldToTheEditor) {
    int told = 0;
    EventManager::AddEventListener(KuvoLab::MODEL_EVENT::Anim_Relation_Constraint_Weight_Change, [&told] { ++told; });
    const Ref<ArchiveConstraint> constraint = Constrain(target, Node(pb::CstPos, {source, other}));
    // Attaching the constraint may already have sent events, and only those from the weight
    // changes below are to be counted.
    told = 0;
    // Slider 1 goes from 100 to 40, which is the first event. The total weight going from 100 to
    // 60 is the second, and the two other calls add none.
    constraint->SetWeight(pb::CstPos, 1, 40);
    constraint->SetWeight(pb::CstPos, 1, 40);  // The same weight again changes nothing.
    constraint->SetWeight(pb::CstPos, ArchiveConstraint::kAllWeight, 60);
    constraint->SetWeight(pb::CstRot, 0, 10);  // No such constraint.
    EXPECT_EQ(told, 2);
}

TEST_F(Constraints, AnIkControlIsHeldOnceItsSourceMoves) {
    SceneObject& handle = TransformOf(target).GetObject();
    const Ref<IKCtrl> control = handle.AddComponent<IKCtrl>();
    control->ikCore = SceneObject::Create("rig")->AddComponent<IKComponent>();
    Constrain(target, Node(pb::CstPos, {source}))->SetBindTranType(pb::Ik);

    // A shift of 0.005 is too small to count as a move, so the control stays free.
    TransformOf(source).Translate({0.005f, 0, 0});
    RunFrames(3);
    EXPECT_FALSE(control->isTouching);

    // The larger shift would be enough, but a playing animation keeps the constraint from taking
    // hold.
    control->ikCore->SetIsAnimPlaying(true);
    TransformOf(source).Translate({0.02f, 0, 0});
    RunFrames(3);
    EXPECT_FALSE(control->isTouching);

    // The source is not moved again. The shift made during playback must still count once the
    // animation has stopped.
    control->ikCore->SetIsAnimPlaying(false);
    RunFrames(3);
    EXPECT_TRUE(control->isTouching);
}

TEST_F(Constraints, ASelectedLocatorMovesFreely) {
    Constrain(target, Node(pb::CstPos, {source}));
    Existing(target).OnArchiveSelect();
    TransformOf(target).SetPosition({5, 0, 0});
    // The frame runs while the target is still selected, and the constraint must not pull it back
    // from (5, 0, 0).
    RunFrames();
    Existing(target).OnArchiveUnSelect();
    TransformOf(source).Translate(kUp);
    // The relation is taken anew from where the target was left. With the old offset it would end
    // at (1, 1, 0).
    ExpectTargetAt({{5, 1, 0}}, "following from its new place");
}

TEST_F(Constraints, ALocatorThatWasSavedWhileSelectedFollowsAfterTheLoad) {
    Constrain(target, Node(pb::CstParent, {source}));
    Existing(target).OnArchiveSelect();
    TransformOf(target).SetPosition({5, 0, 0});
    // The target is never unselected before the save, so the loaded one has to follow again
    // without that call.
    SaveAndReload();

    TransformOf(source).Translate(kUp, Space::World);
    ExpectTargetAt({{5, 1, 0}}, "after the load");
}

TEST_F(Constraints, ANodeThatNamesNoTargetTakesNoOtherObject) {
    Constrain(target, Node(pb::CstRot, {other}));
    // Without its origin indexes the target cannot be named in the saved node. The constraint must
    // then be dropped with one error, and not fall to one of the other objects in the scene.
    Existing(target).ClearOriginIndexes();
    SaveAndReload();
    RunSeconds(0.1);
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
    EXPECT_EQ(Count(), 0u);
}

}  // namespace
}  // namespace Kuvo3
