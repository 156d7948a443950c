/*
 * Sends constraint edits as messages and judges them by how far a target prop moves when one of
 * its sources is moved. Follow builds the request, Query reads back what is stored for the target
 * and one constraint type, and Carried measures the pull itself. Count covers the constraints of
 * every object in the ring, not just the target's. Undo steps are taken one by one, so the order
 * in which a test sends its requests matters.
 */
#include "posing/constraints/constraint_com.h"

#include "scene/constraints/archive_constraint.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

using Request = pb::EditConstraintNode;

class ConstraintCommand : public PosingTest {
protected:
    static ConstraintCom& Service() { return *World::Com<ConstraintCom>(); }
    static size_t Count() { return Ring::Get().Collect<ArchiveConstraint>().size(); }

    /// Adds the last of the sources.
    static Request Follow(Ref<ArchiveBase> follower, pb::ConstraintType type, std::vector<Ref<ArchiveBase>> sources) {
        auto request = Msg<Request>(R"({"operType": "AddSlider", "node": {"isOn": true, "allWeight": 100}})");
        request.set_targetindex(follower->index);
        request.set_csttype(type);
        // Two sources give 1 and one gives 0; an empty list would give -1, so pass at least one.
        request.mutable_node()->set_cursliderindex(static_cast<int>(sources.size()) - 1);
        for (const Ref<ArchiveBase>& source : sources) {
            pb::ConstraintSlider& slider = *request.mutable_node()->add_sliders();
            slider.set_cstindex(source->index);
            // Equal weights make two sources share the pull, so moving one of them carries the
            // target half the way.
            slider.set_value(100);
        }
        return request;
    }

    Request Query(pb::ConstraintType type) {
        Request query;
        query.set_targetindex(target->index);
        query.set_csttype(type);
        return Ask<Request>(query);
    }

    /// How far the target goes when the source is moved.
    Vec3 Carried(Ref<ArchiveBase> source, Vec3 offset) {
        // These frames let a constraint just sent, undone or loaded settle first, so that its
        // initial pull is not counted as travel.
        RunFrames();
        const Vec3 before = target->GetTransform().Position();
        source->GetTransform().Translate(offset, Space::World);
        RunFrames();
        return target->GetTransform().Position() - before;
    }

    Ref<ArchiveBase> target = AddProp(), first = AddProp("pro_box", {2, 0, 0}), second = AddProp("pro_box", {0, 0, 2});
};

TEST_F(ConstraintCommand, TheTargetFollowsOnEveryAxisThatIsNotForbidden) {
    EXPECT_FALSE(Query(pb::CstPos).has_node());
    Send(Follow(target, pb::CstPos, {first}));
    EXPECT_THAT(Carried(first, kOne), IsNear(kOne));
    Select({target});
    EXPECT_EQ(Shown(pb::MoveZ).state(), pb::ChannelBoxNode::ConstraintRelation);
    EXPECT_EQ(Shown(pb::RotateZ).state(), pb::ChannelBoxNode::Null);

    Channel(Edit::SetForbidden, pb::MoveX, true);
    EXPECT_THAT(Carried(first, kOne), IsNear(Vec3{0, 1, 1}));
    // If the target catches up on X after the undo, that falls into Carried's first frames and
    // stays out of the measured offset.
    Undo();
    EXPECT_THAT(Carried(first, kOne), IsNear(kOne));
}

TEST_F(ConstraintCommand, AForbiddenAxisStaysFreeInTheLoadedScene) {
    Send(Follow(target, pb::CstPos, {first}));
    Select({target});
    Channel(Edit::SetForbidden, pb::MoveY, true);
    // Reloading replaces the scene's objects, so the indices are noted now and the objects looked
    // up again by them.
    const int follower = target->index, leader = first->index;

    SaveAndReload();
    target = Find(follower);
    EXPECT_THAT(Carried(Find(leader), kOne), IsNear(Vec3{1, 0, 1}));
    Select({target});
    EXPECT_TRUE(Shown(pb::MoveY).isforbidden());
}

TEST_F(ConstraintCommand, UndoRestoresExactlyTheFormerSources) {
    Send(Follow(target, pb::CstPos, {first}));
    Send(Follow(target, pb::CstPos, {first, second}));
    // The removal lists the sources that stay, not the one that goes: with {second}, it is first
    // that no longer carries the target.
    Request removal = Follow(target, pb::CstPos, {second});
    removal.set_opertype(Request::RemoveSlider);
    Send(removal);
    EXPECT_THAT(Carried(first, kUp), IsNear(kZero));

    Undo();
    EXPECT_THAT(Carried(first, kUp), IsNear(kUp / 2));
    Undo();
    EXPECT_THAT(Carried(second, kUp), IsNear(kZero));
    EXPECT_THAT(Carried(first, kUp), IsNear(kUp));
    EXPECT_EQ(Query(pb::CstPos).node().cursliderindex(), 0);
    Undo();
    RunFrames(10);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(ConstraintCommand, AParentExcludesTheOthersUntilItIsUndone) {
    Send(Follow(target, pb::CstRot, {first}));
    Send(Follow(target, pb::CstParent, {second}));
    // The position request is turned down while the parent constraint holds and leaves no undo
    // step: the single Undo below already takes back the parent and returns the rotation.
    Send(Follow(target, pb::CstPos, {first}));
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(Query(pb::CstParent).has_node());
    Undo();
    EXPECT_FALSE(Query(pb::CstParent).has_node());
    EXPECT_TRUE(Query(pb::CstRot).has_node());
}

TEST_F(ConstraintCommand, DeletingChannelsSparesAttachedObjects) {
    Attach(second, target);
    Send(Follow(second, pb::CstScale, {first}));
    Send(Follow(target, pb::CstPos, {first}));
    Send(Follow(target, pb::CstRot, {first}));
    Channel(Edit::DeleteAllChannel, pb::MoveX, 0, target->index);
    EXPECT_FALSE(Service().HasConstraint(*target));
    EXPECT_TRUE(Service().HasConstraint(*second));

    // The same source is listed twice; deleting it must drop both entries, leaving one slider of
    // three.
    Send(Follow(target, pb::CstPos, {first, second, first}));
    Service().CheckDeleteTarget(first->index);
    EXPECT_EQ(Query(pb::CstPos).node().sliders_size(), 1);
}

TEST_F(ConstraintCommand, ACopiedSourceLeadsTheSameBoneOfACopiedTarget) {
    const auto actor = AddFigure();
    Request request = Follow(actor, pb::CstRot, {second, first});
    request.set_targetbonename("Head");
    request.set_tartrantype(pb::Fk);
    Send(request);

    // Maps an original's index to its copy's. Only first is copied by name here, so the figure's
    // entry, without which at() throws, has to come from the two calls below.
    ConstraintCom::IndexMap copies;
    const auto copy = World::Com<AssetsCom>()->CopyAsset(*first, copies);
    Service().CheckAddConstraintByCopy(*first, *copy, copies);
    const auto node = Service().GetConstraint(copies.at(actor->index), pb::CstRot, "Head", pb::Fk);
    ASSERT_TRUE(node);
    // Of the two sources only first was copied, so the new constraint has one slider, and it
    // points at the copy.
    ASSERT_EQ(node->sliders_size(), 1);
    EXPECT_EQ(node->sliders(0).cstindex(), copy->index);

    Service().DeleteAllConstraint(actor->GetTransform());
    EXPECT_EQ(Count(), 1u);
}

}  // namespace
}  // namespace Kuvo3
