/*
 * Exercises the posing handles of a rig: which points are built for a target, how they grow, show,
 * draw and answer picks, and how touches and undo change the selection. The fixtures share one
 * world, where the handle component is a singleton bound to an actor by SetTarget. A touch runs in
 * two steps: IsSelect stores the hit in curClickBone, then onClickDown turns it into a selection,
 * a gizmo target and an undo step. Tests that alter a mode or camera mask on the way often put it
 * back before they go on.
 */
#include "viewport/bones/opt_model_ik_com.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/layers.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/go_entity.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/io/preferences.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/actor_test.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

// Binds the handles to a fresh actor before the test body runs. Both members are initialised ahead
// of the constructor body, so SetTarget already has a live actor to work on.
class PosingHandles : public ActorTest {
protected:
    PosingHandles() {
        handles.SetTarget(actor.GetTransform());
        // Handles start at scale 0 after binding and grow over the next frames; without this wait
        // the picks and radii below would be measured on half-grown discs.
        RunSeconds(0.2);
    }
    // Searches the points anew on each call, so after a rebinding it gives the current point, not
    // one kept from before. Returns null when the rig has no such control; callers that
    // dereference the result rely on the control being there.
    Shared<BonePoint> PointOf(IKtype type) const {
        for (const Shared<BonePoint>& point : handles.fkPoints) {
            if (point->optType == OptType::IK && point->ikType == type) return point;
        }
        return nullptr;
    }
    /// Where the control's disc is on the screen of the view camera.
    Vec3 ScreenPointOf(IKtype type) const {
        return World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(PointOf(type)->tranPos);
    }
    // Reduces what the handles draw to one number, with 0 kept for an empty batch. Two equal
    // results therefore stand for the same drawing, and 0 for nothing drawn.
    uint64_t Drawing(Camera& camera) {
        ImmediateBatch batch;
        handles.RenderObject(camera, batch);
        return batch.IsEmpty() ? 0 : batch.Fingerprint();
    }

    OptModelIkCom& handles = *World::Com<OptModelIkCom>();
    ArchiveActor& actor = AddActor();
};

TEST_F(PosingHandles, HaveAPointForEachBoneHandleAndThenEachControl) {
    const IKComponent& rig = *actor.Rig();
    ASSERT_EQ(handles.ikCom, actor.Rig());
    int controls = 0;
    // Counts a dictionary entry only if it holds a control and that control has a bone bound to
    // it; entries lacking either get no point.
    for (const auto& [type, control] : rig.ikDict) controls += control && control->bindBone;
    ASSERT_GT(controls, 0);
    // The list is split at ikStartIndex: bone handles lie below it, controls from it to the end.
    // With 50 bone points and 20 controls, indices 0 to 49 would be FK and 50 to 69 IK.
    ASSERT_EQ(static_cast<int>(handles.fkPoints.size()) - handles.ikStartIndex, controls);
    for (int i = 0; i < static_cast<int>(handles.fkPoints.size()); ++i) {
        const BonePoint& point = *handles.fkPoints[i];
        EXPECT_EQ(point.optType, i < handles.ikStartIndex ? OptType::FK : OptType::IK) << i;
        // The tips of fingers and toes have no point of their own; the joints below them do.
        EXPECT_FALSE(OptModelIkCom::ikHandAndFootDic.contains(point.fkPath)) << i;
    }
    const auto hasBone = [&](BonePath path) {
        return std::ranges::any_of(handles.fkPoints, [&](const auto& point) { return point->fkPath == path; });
    };
    EXPECT_TRUE(hasBone(BonePath::LeftHandIndex3) && hasBone(BonePath::Hips));
    EXPECT_FALSE(hasBone(BonePath::LeftHandIndex4));
}

TEST_F(PosingHandles, GrowToTheirFullSizeAfterBinding) {
    const Shared<BonePoint> hand = PointOf(IKtype::LeftHand);
    ASSERT_TRUE(hand);
    const float full = actor.Rig()->GetFkScaleParam() * actor.Rig()->ikSize;
    EXPECT_NEAR(hand->radius, full, 1e-5f);
    EXPECT_EQ(hand->circle.size(), 108u);
    EXPECT_EQ(hand->ring.size(), 216u);

    handles.SetTarget(actor.GetTransform());
    // Binding the same actor again still restarts the growth from 0. One frame later the radius
    // has to lie strictly between 0 and full, which shows that the growth is spread over time and
    // not done in a single step.
    EXPECT_EQ(handles.scaleFactor, 0);
    RunFrames(1);
    const float early = PointOf(IKtype::LeftHand)->radius;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, full);
    RunSeconds(0.1);
    EXPECT_NEAR(PointOf(IKtype::LeftHand)->radius, full, 1e-5f);
}

TEST_F(PosingHandles, RecogniseEveryActorByItsOwnRig) {
    ArchiveActor& second = AddActor();
    EXPECT_TRUE(handles.IsTargetObj(actor.GetTransform()));
    EXPECT_FALSE(handles.IsTargetObj(second.GetTransform()));
    // Both in one group: the first rig under the group is the first actor's, and yet the second one is told apart.
    Transform& group = SceneObject::Create("group")->GetTransform();
    actor.GetTransform().SetParent(group);
    second.GetTransform().SetParent(group);
    handles.SetTarget(second.GetTransform());
    EXPECT_TRUE(handles.IsTargetObj(second.GetTransform()));
    EXPECT_FALSE(handles.IsTargetObj(actor.GetTransform()));

    // A null target unbinds: the points are dropped and the actor bound until now no longer counts
    // as the target.
    handles.SetTarget(nullptr);
    EXPECT_FALSE(handles.IsTargetObj(second.GetTransform()));
    EXPECT_TRUE(handles.fkPoints.empty());
}

TEST_F(PosingHandles, TheShowModeDecidesWhetherBoneHandlesShow) {
    IKComponent& rig = *actor.Rig();
    const struct {
        const char* mode;
        // In Ik mode the bone handles depend on the skin: hidden while it shows, shown once it is
        // hidden. Fk and Blend show them with the skin visible.
        bool skinShown, boneHandlesShown;
    } cases[] = {{"Fk", true, true}, {"Ik", true, false}, {"Ik", false, true}, {"Blend", true, true}};
    for (const auto& [mode, skinShown, boneHandlesShown] : cases) {
        // The skin flag is set before the mode is sent, since the result is read straight after
        // the request with no frame run in between.
        rig.isShowSkin = skinShown;
        Send<pb::SetBoneShowMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str());
        EXPECT_EQ(rig.fk->isShow, boneHandlesShown) << mode << skinShown;
    }
    pb::SetBoneShowMode unknown;
    // The value 7 is cast past the enum's named modes. The mode stays at Blend, left by the last
    // case above, and one error is logged; TakeErrors collects it here.
    unknown.set_mode(static_cast<pb::SetBoneShowMode::BoneShowMode>(7));
    Send(unknown);
    EXPECT_EQ(handles.curShowBoneType, ShowBoneType::BLEND) << "a mode the host made up is refused";
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
    handles.SetActive(false);
    EXPECT_FALSE(rig.fk->isShow);
    handles.SetActive(true);
    EXPECT_TRUE(rig.fk->isShow);
}

TEST_F(PosingHandles, SlidersMapOntoTheRigsSizeAndOpacity) {
    IKComponent& rig = *actor.Rig();
    EXPECT_EQ(handles.IkSize(), 26);
    EXPECT_EQ(handles.IkAlpha(), 35);
    const struct {
        int value;
        // The circle's alpha is the percentage of 255 with the fraction cut off: 36 gives 91.8,
        // stored as 91. The ring is more opaque at the same value and has already reached 255 at
        // 36.
        uint8_t circle, ring;
    } alphas[] = {{0, 0, 0}, {36, 91, 255}, {100, 255, 255}};
    for (const auto& [value, circle, ring] : alphas) {
        handles.SetIkAlpha(value);
        EXPECT_EQ(rig.circleColor.a, circle) << value;
        EXPECT_EQ(rig.ringColor.a, ring) << value;
    }
    // The top of the slider gives 0.12, and the hand size follows at 0.4 of it, 0.048.
    handles.SetIkSize(100);
    EXPECT_FLOAT_EQ(rig.ikSize, 0.12f);
    EXPECT_FLOAT_EQ(rig.hanIkSize, 0.048f);

    handles.SetTarget(nullptr);
    // The size is kept on the rig, so with no target bound there is nothing to write to and the
    // setter throws.
    EXPECT_THROW(handles.SetIkSize(50), Error);
}

TEST_F(PosingHandles, RotationLimitsAreStoredAsTrueOrFalse) {
    handles.SetUseRotateLimits(true);
    // The preference is text with a capital letter, so a reader has to compare against exactly
    // "True" or "False".
    EXPECT_EQ(Preferences::GetString(OptModelIkCom::limitSwitchStr), "True");
    handles.SetUseRotateLimits(false);
    EXPECT_EQ(Preferences::GetString(OptModelIkCom::limitSwitchStr), "False");
}

TEST_F(PosingHandles, AViewCameraWithoutTheHandleLayerDrawsNone) {
    Camera& view = *World::Com<LayerCom>()->mainCamera();
    const uint64_t drawn = Drawing(view);
    EXPECT_NE(drawn, 0u);
    const LayerMask mask = view.cullingMask;
    // Takes only the handle layer out of the camera's mask and leaves the other bits; the saved
    // mask is put back below, as the later drawings need the layer again.
    view.cullingMask = mask & ~MaskOf(Layer::kIkHandles);
    EXPECT_EQ(Drawing(view), 0u);
    view.cullingMask = mask;

    // In FK mode the discs of the controls go, while the centre disc and the root ring stay.
    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    const uint64_t bonesOnly = Drawing(view);
    EXPECT_NE(bonesOnly, 0u);
    EXPECT_NE(bonesOnly, drawn);
    for (const auto& point : handles.fkPoints) {
        if (point->ik) point->ik->canShow = false;
    }
    Send<pb::SetBoneShowMode>(R"({"mode": "Blend"})");
    // Reaches the same picture by another road: Blend mode with the controls hidden one by one has
    // to match Fk mode, where the mode itself hides them.
    EXPECT_EQ(Drawing(view), bonesOnly);
}

TEST_F(PosingHandles, APickFindsTheLastControlUnderThePointer) {
    const Vec3 hand = ScreenPointOf(IKtype::LeftHand);
    EXPECT_EQ(handles.GetNearestBone(hand), PointOf(IKtype::LeftHand));
    // IsSelect does more than answer: it leaves the hit in curClickBone, which onClickDown reads
    // afterwards.
    EXPECT_TRUE(handles.IsSelect(hand));
    EXPECT_EQ(handles.curClickBone, PointOf(IKtype::LeftHand));

    const struct {
        const char* what;
        // Called with true, set brings about the refusal; with false it undoes it, so one case
        // doesn't carry over into the next. For canOpt and active this means writing the negated
        // flag.
        std::function<void(IKCtrl&, bool)> set;
    } refusals[] = {
        {"not operable", [](IKCtrl& c, bool on) { c.canOpt = !on; }},
        {"inactive", [](IKCtrl& c, bool on) { c.active = !on; }},
        {"locked", [](IKCtrl& c, bool on) { c.lockInDisplayer = on; }},
    };
    IKCtrl& control = *PointOf(IKtype::LeftHand)->ik;
    for (const auto& [what, set] : refusals) {
        set(control, true);
        const Shared<BonePoint> picked = handles.GetNearestBone(hand);
        // Another handle may lie under the same point and answer instead, so the check rules out
        // the left hand and does not ask for an empty pick.
        EXPECT_TRUE(!picked || picked->ikType != IKtype::LeftHand) << what;
        set(control, false);
    }
    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    const Shared<BonePoint> inFk = handles.GetNearestBone(hand);
    EXPECT_TRUE(!inFk || inFk->optType == OptType::FK);
}

// While the rig stands on the root, the centre disc lies in the middle of the ring, which takes the press there to move
// the figure whole; standing apart from the ring, the disc answers near the rig object before the ring, also seen from
// above, where the floor inside the ring lies behind it.
TEST_F(PosingHandles, TheRingTakesItsMiddleAndTheCentreDiscAnswersApartFromIt) {
    Transform& rigObject = actor.Rig()->GetTransform();
    Camera& view = *World::Com<LayerCom>()->mainCamera();
    EXPECT_EQ(handles.GetNearestCircle(view.WorldToScreenPoint(rigObject.Position())), rigObject.Parent());
    // Lifts the rig one unit off its parent, which parts the centre disc from the ring. The frames
    // that follow let the handles take up the new position before the pick.
    rigObject.SetLocalPosition({0, 1, 0});
    RunFrames(2);
    EXPECT_EQ(handles.GetNearestCircle(view.WorldToScreenPoint(rigObject.Position())).Get(), &rigObject);
    EXPECT_FALSE(handles.GetNearestCircle({1, 1, 0}));

    // The camera stands four units above the root but 0.2 to the side, as looking straight down
    // would set the view direction parallel to the up axis and leave LookAt without a defined
    // roll.
    view.GetTransform().SetPosition(rigObject.Parent()->Position() + Vec3{0, 4, 0.2f});
    view.GetTransform().LookAt(rigObject.Parent()->Position());
    RunFrames(2);
    const Vec3 disc = view.WorldToScreenPoint(rigObject.Position());
    // At 0.7 of the radius the point is inside the ring, yet far enough from the middle to miss
    // the disc.
    const Vec3 ring = view.WorldToScreenPoint(rigObject.Parent()->Position() + Vec3{handles.bigRadius * 0.7f, 0, 0});
    EXPECT_EQ(handles.GetNearestCircle(disc).Get(), &rigObject);
    EXPECT_EQ(handles.GetNearestCircle(ring), rigObject.Parent()) << "the ring's floor beside the disc";
}

TEST_F(PosingHandles, HostSelectionsAndViewPicksLockTheirModes) {
    using enum IKtype;
    const struct {
        IKtype type;
        // Names the gizmo modes that are barred, not those allowed: an arm bend keeps Move, a
        // thigh keeps Rotate, a hand keeps both. The lists are compared as vectors, so their order
        // counts too.
        std::vector<pb::SublineOptMode> locks;
    } cases[] = {
        {LeftArmBend, {pb::Scale, pb::Rotate}},
        {LeftHandFinger2, {pb::Scale, pb::Rotate}},
        {LeftLegThigh, {pb::Scale, pb::Move}},
        {Head, {pb::Scale, pb::Move}},
        {LeftHand, {pb::Scale}},
        {RightHeelTip, {pb::Scale}},
    };
    for (const auto& [type, locks] : cases) {
        // A bare control with nothing but its type set is enough here: the locks follow from the
        // type, with no rig needed.
        IKCtrl control;
        control.ikType = type;
        EXPECT_EQ(handles.GetMaskByIKCtrl(control), locks) << static_cast<int>(type);
    }
}

TEST_F(PosingHandles, UndoRestoresABoneOfAnotherActorWithoutStartingADrag) {
    // The shared pointer keeps this point alive through the change of target and the destruction
    // of its actor, much as an undo step holding it would.
    const Shared<BonePoint> hand = PointOf(IKtype::LeftHand);
    ArchiveActor& second = AddActor();
    handles.SetTarget(second.GetTransform());
    World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::UI);

    handles.OnTranSelectHistory(hand);
    EXPECT_EQ(handles.ikCom, actor.Rig());
    ASSERT_EQ(handles.curSelectBones.size(), 1u);
    // Compares the control, not the point: going back to the first actor binds the handles again,
    // and the control is what ties the new selection to the old point.
    EXPECT_EQ(handles.curSelectBones[0]->ik, hand->ik);
    EXPECT_TRUE(handles.curSelectBones[0]->isSelect);
    EXPECT_EQ(World::Com<InputCom>()->curCtrlLayer(), CtrlLayer::UI);

    // A point whose actor has gone is passed over.
    actor.GetObject().DestroyNow();
    // The point itself still exists, but its actor does not. The call has to get by without it and
    // end with an empty selection.
    handles.OnTranSelectHistory(hand);
    EXPECT_TRUE(handles.curSelectBones.empty());
}

/// Whatever a host does to a figure's look, its bone handles show only while the view has it selected.
class HandlesOfAHostsEdits : public ActorTest {
protected:
    int ShownBoneHandles() const {
        int shown = 0;
        // Inactive objects are searched as well, so a handle counts by its renderer's enabled
        // flag, whether or not its object is active.
        for (const Ref<FKBone>& handle : actor.GetComponentsInChildren<FKBone>(Inactive::Include))
            shown += handle->render && handle->render->IsEnabled();
        return shown;
    }
    void SetDisplayEffect(int effect) {
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        request.set_optindex(actor.index);
        // The effect travels as a float, the type of the request's general value field, and the
        // figure is addressed by its index.
        request.set_optvalue(static_cast<float>(effect));
        Send(request);
        RunSeconds(0.2);
    }

    ArchiveActor& actor = AddActor();
};

TEST_F(HandlesOfAHostsEdits, GoWithTheSelectionWhetherOrNotTheFigureWasSelectedInTheView) {
    for (const bool selectFirst : {false, true}) {
        for (const int effect : {pb::TranInfo::Material, pb::TranInfo::MaterialWireframe, pb::TranInfo::Xray}) {
            if (selectFirst) Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", actor.index).c_str());
            RunSeconds(0.2);
            SetDisplayEffect(effect);
            EXPECT_EQ(ShownBoneHandles() > 0, selectFirst) << effect << " selected " << selectFirst;
            Send<pb::UnSelectObject>(R"({"object": -1})");
            RunSeconds(0.2);
            EXPECT_EQ(ShownBoneHandles(), 0) << effect << " selected " << selectFirst;
            // Puts the figure back to Material and clears the selection, so the next round starts
            // from the same look with nothing selected.
            SetDisplayEffect(pb::TranInfo::Material);
            Send<pb::UnSelectObject>(R"({"object": -1})");
        }
    }
}

/// Touches on the handles, as the input service hands them over: the hit test, then the touch-down.
class TouchedHandles : public PosingHandles {
protected:
    // Follows the two steps in order: the hit test fills curClickBone, then the touch-down acts on
    // it with the control layer set to IKOrFK. A failed ASSERT here leaves only this helper, and
    // the test goes on.
    void Touch(IKtype type) {
        const Vec3 at = ScreenPointOf(type);
        ASSERT_TRUE(handles.IsSelect(at));
        World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::IKOrFK);
        handles.onClickDown(at);
    }
    // Keeps the order of picking, so the comparisons below also check where a handle was added.
    std::vector<IKtype> Selected() const {
        std::vector<IKtype> types;
        for (const Shared<BonePoint>& point : handles.curSelectBones) types.push_back(point->ikType);
        return types;
    }
    static void SetMode(const char* mode) {
        World::Com<ObjSelectCom>()->ikFkSelectMode =
            Msg<pb::SetSelectionMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str()).mode();
    }
};

TEST_F(TouchedHandles, SingleReplacesMultiTogglesAndOthersKeepTheSelection) {
    using enum IKtype;
    Touch(LeftHand);
    Touch(RightFoot);
    EXPECT_EQ(Selected(), (std::vector{RightFoot}));
    // With the right foot selected, Multi appends the left hand; touching the foot again takes it
    // out and clears its isSelect, leaving the hand alone.
    SetMode("Multi");
    Touch(LeftHand);
    EXPECT_EQ(Selected(), (std::vector{RightFoot, LeftHand}));
    Touch(RightFoot);
    EXPECT_EQ(Selected(), (std::vector{LeftHand}));
    EXPECT_FALSE(PointOf(RightFoot)->isSelect);
    SetMode("Lasso");
    Touch(RightFoot);
    EXPECT_EQ(Selected(), (std::vector{LeftHand}));
    // In Lasso mode the touch doesn't alter the selection, but the touched handle is still
    // remembered as the last one.
    EXPECT_EQ(handles.lastSelectBone, PointOf(RightFoot));
}

TEST_F(TouchedHandles, UndoReturnsToThePreviouslyPickedHandle) {
    Touch(IKtype::LeftHand);
    Touch(IKtype::RightFoot);
    // Each touch is a step of its own, so one Undo goes back to the left hand and not to an empty
    // selection.
    World::Com<OperStackCom>()->Undo();
    EXPECT_EQ(Selected(), (std::vector{IKtype::LeftHand}));
    World::Com<OperStackCom>()->Redo();
    EXPECT_EQ(Selected(), (std::vector{IKtype::RightFoot}));
}

// A figure picked as a whole has no gizmo until her ring is chosen. Undoing the pick of her hand brings her back so,
// not with the gizmo on her, where a drag would carry her away.
TEST_F(TouchedHandles, UndoingTheFirstHandleOfAPickedFigureLeavesNoGizmo) {
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    World::Com<InputCom>()->SelectTargetObject(actor.GetComponent<GoEntity>(), true, false, true);
    RunFrames(2);
    ASSERT_FALSE(gizmo.targetObj) << "a figure picked as a whole";
    Touch(IKtype::LeftHand);
    // The gizmo sits on the transform that the control moves, which GetControl returns, not on the
    // point drawn on the screen.
    ASSERT_TRUE(gizmo.IsTargetObj(PointOf(IKtype::LeftHand)->ik->GetControl()));

    World::Com<OperStackCom>()->Undo();
    RunFrames(2);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(gizmo.targetObj);
    const Shared<ObjTranInfo> selected = World::Com<ObjSelectCom>()->GetLastTranInfo();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->transform.Get(), &actor.GetTransform()) << "she stays selected";

    World::Com<OperStackCom>()->Redo();
    RunFrames(2);
    EXPECT_EQ(Selected(), (std::vector{IKtype::LeftHand}));
    EXPECT_TRUE(gizmo.IsTargetObj(PointOf(IKtype::LeftHand)->ik->GetControl()));
}

TEST_F(TouchedHandles, DraggingTheGizmoOfATipHandleAddsNoSelectionStep) {
    // The tips show with the preference for more controls.
    IKCtrl& tip = *PointOf(IKtype::LeftHandTip)->ik;
    tip.active = tip.activeInDisplayer = true;
    RunFrames(2);
    // Finger controls lie over the tip's disc, so the hit test's answer is given.
    handles.curClickBone = PointOf(IKtype::LeftHandTip);
    World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::IKOrFK);
    handles.onClickDown(ScreenPointOf(IKtype::LeftHandTip));
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    ASSERT_TRUE(gizmo.IsTargetObj(PointOf(IKtype::LeftHandTip)->ik->GetControl()));
    OperStackCom& history = *World::Com<OperStackCom>();
    // Holds the newest undo step. If the second touch pushed another, even one with equal content,
    // the pointers would differ.
    const Shared<IOperCommit> picked = history.GetOptLastOperCommit();

    // A touch on the gizmo's handles: the selection is handed over again, but it is the same selection.
    World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::Subline);
    handles.onClickDown(ScreenPointOf(IKtype::LeftHandTip));
    EXPECT_EQ(history.GetOptLastOperCommit(), picked);
    EXPECT_TRUE(gizmo.IsTargetObj(PointOf(IKtype::LeftHandTip)->ik->GetControl()));
}

TEST_F(TouchedHandles, NothingHappensWhileATargetIsBeingChosen) {
    World::Com<InputCom>()->inputMode = InputMode::FindEntity;
    // The hit test inside Touch still has to succeed in this mode; it is the touch-down that
    // leaves the selection empty.
    Touch(IKtype::LeftHand);
    EXPECT_TRUE(handles.curSelectBones.empty());
    World::Com<InputCom>()->inputMode = InputMode::Standard;
}

}  // namespace
}  // namespace Kuvo3
