#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "scene/assets/assets_com.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "selection_test.h"
#include "support/posing_test.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

/// Three objects selected, `lead` last: the gizmo's target.
class Following : public SelectionTest {
protected:
    Following() {
        turned = Add({0, 0, 5}, {0, 90, 0});
        follower = Add({1, 0, 0});
        follower->GetTransform().SetParent(turned->GetTransform(), Keep::World);
        lead = Add({-1, 0, 0});
        for (const Ref<ArchiveBase>& object : {turned, follower, lead}) Select(*object);
        gizmo.targetObj = lead->GetTransform();
        RunFrames();
    }
    static Ref<ArchiveBase> Add(Vec3 position, Vec3 angles = {}) {
        const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddLocator();
        entity->GetTransform().SetWorldPose({position, Quat::Euler(angles)});
        return entity->GetComponent<ArchiveBase>();
    }
    void Select(ArchiveBase& object, std::vector<pb::SublineOptMode> mask = {}) {
        selection.AddSelect(object.GetTransform(), ObjType::Locator, std::move(mask));
    }
    /// As the gizmo's drag does: begin, change the lead, let a frame pass, end.
    void Drag(const std::function<void(Transform&)>& change) {
        gizmo.onStartOpt.Raise(lead->GetTransform());
        change(lead->GetTransform());
        RunFrames();
        gizmo.onEndOpt.Raise(lead->GetTransform());
        RunFrames();
    }

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Ref<ArchiveBase> turned, follower, lead;
};

TEST_F(Following, InWorldSpaceEveryoneMovesByTheSameWorldDistance) {
    const Vec3 before = follower->GetTransform().Position(), turnedBefore = turned->GetTransform().Position();
    Drag([](Transform& t) { t.Translate({0.5f, 0, 0}, Space::World); });
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(before + Vec3{0.5f, 0, 0}));
    EXPECT_THAT(turned->GetTransform().Position(), IsNear(turnedBefore + Vec3{0.5f, 0, 0}));
}

TEST_F(Following, InLocalSpaceEveryoneMovesByTheSameLocalDistanceOnce) {
    gizmo.moveTranSpace = TransformSpace::Local;
    const Vec3 before = follower->GetTransform().LocalPosition(), world = follower->GetTransform().Position();
    const Vec3 turnedWorld = turned->GetTransform().Position();
    Drag([](Transform& t) { t.SetLocalPosition(t.LocalPosition() + Vec3{0.5f, 0, 0}); });
    // The parent moves by the lead's local distance; the follower it holds goes along with it and no further.
    EXPECT_THAT(turned->GetTransform().Position(), IsNear(turnedWorld + Vec3{0.5f, 0, 0}));
    EXPECT_THAT(follower->GetTransform().LocalPosition(), IsNear(before));
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(world + Vec3{0.5f, 0, 0}));

    // A turn in local space likewise turns the held follower once, with its parent.
    gizmo.transformType = pb::Rotate;
    const Quat turnedBefore = turned->GetTransform().LocalRotation();
    const Quat heldBefore = follower->GetTransform().LocalRotation();
    Drag([](Transform& t) { t.SetLocalRotation(Quat::Euler({0, 30, 0}) * t.LocalRotation()); });
    EXPECT_THAT(turned->GetTransform().LocalRotation(), IsNear(Quat::Euler({0, 30, 0}) * turnedBefore));
    EXPECT_THAT(follower->GetTransform().LocalRotation(), IsNear(heldBefore));
}

TEST_F(Following, InLocalSpaceAHolderOfTheLeadLeavesItToTheDrag) {
    gizmo.moveTranSpace = TransformSpace::Local;
    // The gizmo now drags the follower, which the selected `turned` holds.
    std::swap(selection.selectTranList[1], selection.selectTranList[2]);
    gizmo.targetObj = follower->GetTransform();
    RunFrames();
    const Vec3 turnedWorld = turned->GetTransform().Position(), heldWorld = follower->GetTransform().Position();
    gizmo.onStartOpt.Raise(follower->GetTransform());
    follower->GetTransform().SetPosition(heldWorld + Vec3{0, 0.5f, 0});
    RunFrames();
    gizmo.onEndOpt.Raise(follower->GetTransform());
    RunFrames();
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(heldWorld + Vec3{0, 0.5f, 0}));
    EXPECT_THAT(turned->GetTransform().Position(), IsNear(turnedWorld));
}

TEST_F(Following, LockedOrMaskedFollowersStayButMaskedOnesStillTurnInTheWorld) {
    turned->tranInfo->set_islock(true);
    selection.objDic.clear();
    selection.ClearSelectEntitys();
    Select(*turned);
    Select(*follower, {pb::Move});
    Select(*lead);
    const Vec3 turnedAt = turned->GetTransform().Position(), followerAt = follower->GetTransform().Position();
    Drag([](Transform& t) { t.Translate({0.5f, 0, 0}, Space::World); });
    EXPECT_THAT(turned->GetTransform().Position(), IsNear(turnedAt));
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(followerAt));

    gizmo.transformType = pb::Rotate;
    gizmo.rotateTranSpace = TransformSpace::Global;
    const Quat start = follower->GetTransform().Rotation();
    gizmo.onInOptByRotate.Raise(lead->GetTransform(), {0, 1, 0}, 30);
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(followerAt)) << "It spins in place";
    EXPECT_THAT(follower->GetTransform().Rotation(), IsNear(Quat::Euler({0, 30, 0}) * start, 0.01f));
    EXPECT_THAT(turned->GetTransform().Rotation(), IsNear(Quat::Euler({0, 90, 0}), 0.01f));
}

// A limit holds the target at its bound, and a lock puts its locked angles back once a step has been followed: the
// others turn by what the target took, not by what the pointer asked.
TEST_F(Following, InAWorldTurnTheOthersTurnByAsMuchAsTheTargetTook) {
    gizmo.transformType = pb::Rotate;
    gizmo.rotateTranSpace = TransformSpace::Global;
    Transform& target = lead->GetTransform();
    Transform& other = turned->GetTransform();
    const Quat start = other.Rotation();
    const Vec3 at = other.Position();
    const auto step = [&](float asked, float taken) {
        target.Rotate(Quat::AngleAxis(taken, {0, 1, 0}), Space::World);
        gizmo.onInOptByRotate.Raise(target, {0, 1, 0}, asked);
    };

    gizmo.onStartOpt.Raise(target);
    step(30, 10);
    step(30, 0);
    EXPECT_THAT(other.Rotation(), IsNear(Quat::Euler({0, 10, 0}) * start, 0.01f));
    step(20, 20);
    EXPECT_THAT(other.Rotation(), IsNear(Quat::Euler({0, 30, 0}) * start, 0.01f));
    target.Rotate(Quat::AngleAxis(-20, {0, 1, 0}), Space::World);
    gizmo.onEndOpt.Raise(target);
    EXPECT_THAT(other.Rotation(), IsNear(Quat::Euler({0, 10, 0}) * start, 0.01f)) << "the lock's last word counts";
    EXPECT_THAT(other.Position(), IsNear(at));
}

TEST_F(Following, InAWorldTurnUnderAMirrorEachIsSeenToTurnAlike) {
    // The target or a follower hangs on a frame mirrored left to right; the target is turned as the gizmo turns it,
    // by what is seen. Both are seen to turn by the step, about the same axis.
    gizmo.transformType = pb::Rotate;
    gizmo.rotateTranSpace = TransformSpace::Global;
    const Quat step = Quat::AngleAxis(30, {0, 1, 0});
    for (const bool mirrorTheTarget : {false, true}) {
        SCOPED_TRACE(mirrorTheTarget);
        Transform& target = lead->GetTransform();
        Transform& other = turned->GetTransform();
        const Ref<ArchiveBase> frame = Add({0, 0, 2});
        frame->GetTransform().SetLocalScale({-1, 1, 1});
        (mirrorTheTarget ? target : other).SetParent(frame->GetTransform(), Keep::World);
        const auto drawn = [](const Transform& t) { return t.TransformVector(kForward); };
        const Vec3 targetBefore = drawn(target), otherBefore = drawn(other);

        gizmo.onStartOpt.Raise(target);
        target.SetRotation(ExtTransform::ShownTurn(target, step) * target.Rotation());
        gizmo.onInOptByRotate.Raise(target, {0, 1, 0}, 30);
        gizmo.onEndOpt.Raise(target);
        RunFrames();
        EXPECT_THAT(drawn(target), IsNear(step * targetBefore, 1e-3f)) << "the target";
        EXPECT_THAT(drawn(other), IsNear(step * otherBefore, 1e-3f)) << "the other";
        (mirrorTheTarget ? target : other).SetParent(nullptr, Keep::World);
    }
}

// The child hangs below another selected object, whose turn carries it round as it carries a bone's joint: it still
// turns by the step once, and when it is the one dragged, it keeps the turn that the gizmo gave it.
TEST_F(Following, InAWorldTurnAChildOfAnotherSelectedObjectTurnsOnce) {
    gizmo.transformType = pb::Rotate;
    gizmo.rotateTranSpace = TransformSpace::Global;
    Transform& parent = turned->GetTransform();
    Transform& child = follower->GetTransform();
    const Vec3 parentAt = parent.Position(), reach = child.Position() - parentAt;
    const Quat parentStart = parent.Rotation(), childStart = child.Rotation();
    const Quat step = Quat::AngleAxis(30, {0, 1, 0});
    const auto turn = [&](Transform& target) {
        gizmo.targetObj = target;
        gizmo.onStartOpt.Raise(target);
        target.Rotate(step, Space::World);
        gizmo.onInOptByRotate.Raise(target, {0, 1, 0}, 30);
        gizmo.onEndOpt.Raise(target);
        RunFrames();
    };

    turn(lead->GetTransform());
    EXPECT_THAT(parent.Rotation(), IsNear(step * parentStart, 0.01f));
    EXPECT_THAT(parent.Position(), IsNear(parentAt));
    EXPECT_THAT(child.Rotation(), IsNear(step * childStart, 0.01f));
    EXPECT_THAT(child.Position(), IsNear(parentAt + step * reach));

    turn(child);
    EXPECT_THAT(child.Rotation(), IsNear(step * step * childStart, 0.01f));
    EXPECT_THAT(child.Position(), IsNear(parentAt + step * step * reach));
    EXPECT_THAT(parent.Rotation(), IsNear(step * step * parentStart, 0.01f));
    EXPECT_THAT(parent.Position(), IsNear(parentAt));

    // The parent turned by the gizmo carries the child, which turns no further.
    turn(parent);
    EXPECT_THAT(parent.Rotation(), IsNear(step * step * step * parentStart, 0.01f));
    EXPECT_THAT(child.Rotation(), IsNear(step * step * step * childStart, 0.01f));
    EXPECT_THAT(child.Position(), IsNear(parentAt + step * step * step * reach));
}

TEST_F(Following, InLocalRotationTheAnglesChangeAlike) {
    gizmo.transformType = pb::Rotate;
    const Vec3 before = turned->GetTransform().LocalEulerAngles();
    const Quat held = follower->GetTransform().LocalRotation();
    Drag([](Transform& t) { t.SetLocalEulerAngles(t.LocalEulerAngles() + Vec3{0, 20, 0}); });
    EXPECT_THAT(turned->GetTransform().LocalEulerAngles(), IsNear(before + Vec3{0, 20, 0}, 0.01f));
    // What the turned one holds turns with it, not a second time by itself.
    EXPECT_THAT(follower->GetTransform().LocalRotation(), IsNear(held));
}

// The lead's own angles read (80, 180, 180) once it is turned 100 degrees about x, which on the others' angles would be
// a different turn.
TEST_F(Following, ALocalTurnPastAQuarterTurnTurnsTheOthersByAsMuch) {
    gizmo.transformType = pb::Rotate;
    lead->GetTransform().SetLocalEulerAngles({60, 0, 0});
    follower->GetTransform().SetLocalEulerAngles({});
    RunFrames();
    Drag([](Transform& t) { t.SetLocalRotation(Quat::Euler({100, 0, 0})); });
    EXPECT_THAT(turned->GetTransform().LocalRotation(), IsNear(Quat::Euler({40, 90, 0})));
    EXPECT_THAT(follower->GetTransform().LocalRotation(), IsNear(Quat{}));
}

TEST_F(Following, OneUndoTakesTheWholeDragBack) {
    std::vector<Ref<Transform>> moved;
    std::vector<pb::NodeTransform> start;
    for (const Shared<ObjTranInfo>& entry : selection.selectTranList) {
        moved.push_back(entry->transform);
        start.push_back(ProtocalTools::ArchiveLocalTransform(*entry->transform));
    }
    const std::vector<Placement> before = {WorldPlacement(*turned), WorldPlacement(*follower), WorldPlacement(*lead)};
    Drag([](Transform& t) { t.Translate({0.5f, 0, 0}, Space::World); });
    selection.SaveListUpdateTranOpt(moved, start);
    const Vec3 after = follower->GetTransform().Position();

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(WorldPlacement(*turned), IsPlacedAt(before[0]));
    EXPECT_THAT(WorldPlacement(*follower), IsPlacedAt(before[1]));
    EXPECT_THAT(WorldPlacement(*lead), IsPlacedAt(before[2]));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(after));
}

TEST_F(Following, ASelectedAncestorOfTheTargetLeads) {
    gizmo.targetObj = follower->GetTransform();
    gizmo.onStartOpt.Raise(follower->GetTransform());
    RunFrames();
    EXPECT_EQ(selection.GetLastTranInfo()->transform.Get(), &turned->GetTransform());
}

// The holder leads the drag so that what it holds moves once; afterwards the gizmo is back on what was dragged, and
// goes with it when something else moves them both.
TEST_F(Following, AfterAMoveThatAHolderLedTheGizmoIsBackOnWhatWasDragged) {
    Transform& held = follower->GetTransform();
    Transform& holder = turned->GetTransform();
    gizmo.SetTarget(held, {}, true, false);
    gizmo.onStartOpt.Raise(held);
    RunFrames();
    ASSERT_EQ(gizmo.targetObj.Get(), &holder);
    holder.Translate({0.5f, 0, 0}, Space::World);
    RunFrames();
    gizmo.onEndOpt.Raise(holder);
    RunFrames();
    EXPECT_EQ(gizmo.targetObj.Get(), &held);
    EXPECT_EQ(selection.GetLastTranInfo()->transform.Get(), &held);

    holder.Translate({-0.5f, 0, 0}, Space::World);
    RunFrames();
    EXPECT_THAT(gizmo.pivotPoint, IsNear(held.Position()));
}

TEST_F(Following, AnActorFollowsAScaleAlongAnyAxisEvenly) {
    selection.objDic.clear();
    selection.ClearSelectEntitys();
    selection.AddSelect(follower->GetTransform(), ObjType::Actor);
    Select(*lead);
    gizmo.transformType = pb::Scale;
    struct Case {
        Vec3 change;  // Of the lead's scale, as one handle of the gizmo or its middle makes it.
        float grown;  // By which the actor grows on every axis.
    };
    for (const Case c : {Case{{0.5f, 0, 0}, 0.5f}, Case{{0, 0.5f, 0}, 0.5f}, Case{{0, 0, -0.25f}, -0.25f},
                         Case{{0.3f, 0.3f, 0.3f}, 0.3f}}) {
        for (const Ref<ArchiveBase>& object : {follower, lead}) object->GetTransform().SetLocalScale(kOne);
        RunFrames();
        Drag([&](Transform& t) { t.SetLocalScale(kOne + c.change); });
        EXPECT_THAT(follower->GetTransform().LocalScale(), IsNear(kOne * (1 + c.grown)))
            << c.change.x << ", " << c.change.y << ", " << c.change.z;
    }
}

// `turned` holds `follower`, directly or in its container: a scale that it passes on reaches the follower once,
// through it. Where scaling leaves attached objects alone, what hangs in the container keeps its size through the
// holder's change and grows by its own.
TEST_F(Following, InAScaleWhatAHolderCarriesGrowsOnce) {
    gizmo.transformType = pb::Scale;
    struct Case {
        bool onlyScaleSelf, inContainer;
        float followerGrows;  // The follower's world scale after the lead grows from 1 to 1.5.
    };
    for (const Case c :
         {Case{false, false, 1.5f}, Case{false, true, 1.5f}, Case{true, false, 1.5f}, Case{true, true, 1.5f}}) {
        PreferenceSettingCom::Values().isOnlyScaleSelf = c.onlyScaleSelf;
        for (const Ref<ArchiveBase>& object : {turned, follower, lead}) object->GetTransform().SetLocalScale(kOne);
        Transform& holder = c.inContainer ? turned->childContainer() : turned->GetTransform();
        follower->GetTransform().SetParent(holder, Keep::World);
        RunFrames();
        Drag([](Transform& t) { t.SetLocalScale(kOne * 1.5f); });
        EXPECT_THAT(turned->GetTransform().WorldScale(), IsNear(kOne * 1.5f));
        EXPECT_THAT(follower->GetTransform().WorldScale(), IsNear(kOne * c.followerGrows))
            << c.onlyScaleSelf << " " << c.inContainer;
    }
    PreferenceSettingCom::Values().isOnlyScaleSelf = false;
}

TEST_F(Following, ALightThatFollowsAScaleKeepsItsMarkerAtItsSizeThroughUndoAndRedo) {
    pb::CreateLight create;
    create.set_ltype(pb::Point);
    Send(create);
    const Ref<ArchiveLight> light = World::Com<LightCom>()->GetLightIds().back();
    selection.objDic.clear();
    selection.ClearSelectEntitys();
    selection.AddSelect(light->GetTransform(), ObjType::Light);
    Select(*lead);
    gizmo.targetObj = lead->GetTransform();
    gizmo.transformType = pb::Scale;
    const std::vector<Ref<Transform>> scaled = {light->GetTransform(), lead->GetTransform()};
    const std::vector<pb::NodeTransform> start = {ProtocalTools::ArchiveLocalTransform(light->GetTransform()),
                                                  ProtocalTools::ArchiveLocalTransform(lead->GetTransform())};
    Drag([](Transform& t) { t.SetLocalScale({2, 1, 3}); });
    selection.SaveListUpdateTranOpt(scaled, start);
    ASSERT_THAT(light->GetTransform().LocalScale(), IsNear(Vec3{2, 1, 3}));
    EXPECT_THAT(light->point_model->GetTransform().WorldScale(), IsNear(kOne));

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(light->point_model->GetTransform().WorldScale(), IsNear(kOne));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    ASSERT_THAT(light->GetTransform().LocalScale(), IsNear(Vec3{2, 1, 3}));
    EXPECT_THAT(light->point_model->GetTransform().WorldScale(), IsNear(kOne));
}

TEST_F(Following, OnlyTheGizmosDragCarriesTheOthers) {
    // A move of the lead, as the host's channel box makes it: one undo step that holds the lead alone.
    Send<pb::EditChannelBoxNode>(
        fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "MoveY", "optValue": 2}})", lead->index)
            .c_str());
    for (const Ref<ArchiveBase>& object : {turned, follower, lead}) Select(*object);
    gizmo.targetObj = lead->GetTransform();
    RunFrames();
    ASSERT_EQ(selection.selectTranList.size(), 3u);
    const Vec3 turnedAt = turned->GetTransform().Position(), followerAt = follower->GetTransform().Position();
    const Vec3 leadAt = lead->GetTransform().Position();

    // Pausing the timeline, the end of a scrub and a press on a bone's gizmo arm the follow step, and nothing disarms
    // it until the next drag ends.
    selection.SetStartOptObj();
    RunFrames();
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    RunFrames(2);
    EXPECT_THAT(lead->GetTransform().Position(), IsNear(leadAt - Vec3{0, 2, 0}));
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(followerAt)) << "the undo step did not hold it";
    EXPECT_THAT(turned->GetTransform().Position(), IsNear(turnedAt));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    RunFrames(2);
    EXPECT_THAT(lead->GetTransform().Position(), IsNear(leadAt));
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(followerAt));

    // The next drag carries them from where they are.
    Drag([](Transform& t) { t.Translate({0.5f, 0, 0}, Space::World); });
    EXPECT_THAT(follower->GetTransform().Position(), IsNear(followerAt + Vec3{0.5f, 0, 0}));
}

// The joints of a finger, all selected: a turn of one, in either space, bends each by as much, so that the finger
// curls.
class FollowingBones : public PosingTest {};

TEST_F(FollowingBones, ATurnOfSeveralJointsOfAChainBendsEachByAsMuch) {
    AddFigure();
    const HumanBone joints[] = {HumanBone::LeftIndexProximal, HumanBone::LeftIndexIntermediate,
                                HumanBone::LeftIndexDistal};
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.transformType = pb::Rotate;
    for (const TransformSpace space : {TransformSpace::Local, TransformSpace::Global}) {
        for (const size_t dragged : {size_t{2}, size_t{0}}) {
            selection.ClearSelectEntitys();
            // The joint picked last is the gizmo's.
            for (const HumanBone joint : joints) selection.AddSelect(Bone(joint), ObjType::FK);
            Transform& lead = *selection.AddSelect(Bone(joints[dragged]), ObjType::FK);
            gizmo.targetObj = lead;
            gizmo.rotateTranSpace = space;
            std::vector<Quat> before;
            for (const HumanBone joint : joints) before.push_back(Bone(joint).LocalRotation());
            RunFrames();

            gizmo.onStartOpt.Raise(lead);
            if (space == TransformSpace::Local) {
                lead.SetLocalEulerAngles(lead.LocalEulerAngles() + Vec3{0, 0, 30});
            } else {
                // As the gizmo turns its target in the world, step by step.
                for (int step = 0; step < 3; ++step) {
                    lead.Rotate(Quat::AngleAxis(10, {0, 0, 1}), Space::World);
                    gizmo.onInOptByRotate.Raise(lead, {0, 0, 1}, 10);
                }
            }
            RunFrames();
            gizmo.onEndOpt.Raise(lead);
            RunFrames();
            for (size_t i = 0; i < std::size(joints); ++i) {
                const float bent = Angle(Bone(joints[i]).LocalRotation(), before[i]);
                EXPECT_NEAR(bent, 30, 0.5f)
                    << "joint " << i << ", dragging " << dragged << ", space " << static_cast<int>(space);
            }
        }
    }
}
}  // namespace
}  // namespace Kuvo3
