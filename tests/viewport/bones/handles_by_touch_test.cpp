#include <functional>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "support/actor_test.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// A figure tapped into the selection, whose handles a finger then works on through the input service.
class HandlesByTouch : public ActorTest {
protected:
    HandlesByTouch() {
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        Send<pb::SetCamera>(R"({"id": "c_0"})");
        RunFrames(10);
        input.SetCurCtrlLayer(CtrlLayer::Camera);
        input.CameraOnClick(Screen(actor.Rig()->GetBone(HumanBone::Spine)->Position()));
        RunSeconds(0.5);
    }

    static Vec3 Screen(Vec3 world) { return World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(world); }
    Vec3 DiscOf(IKtype type) const {
        for (const Shared<BonePoint>& point : handles.fkPoints) {
            if (point->optType == OptType::IK && point->ikType == type) return Screen(point->tranPos);
        }
        ADD_FAILURE() << "no disc";
        return {};
    }

    /// One finger from `from` by `by` in ten frames, lifted where it ends after `beforeLift` has looked; the view runs
    /// on for `after` frames, or half a second.
    void Slide(
        Vec3 from, Vec2 by, const std::function<void()>& beforeLift = [] {}, int after = 0) {
        received.clear();
        const Vec2 start{from.x, from.y};
        Input::FeedTouch(0, TouchPhase::Began, start);
        RunFrames();
        for (int i = 1; i <= 10; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, start + by * (static_cast<float>(i) / 10));
            RunFrames();
        }
        beforeLift();
        Input::FeedTouch(0, TouchPhase::Ended, start + by);
        after > 0 ? RunFrames(after) : RunSeconds(0.5);
    }

    std::vector<pb::SublineOptMode> ModesSent() const {
        std::vector<pb::SublineOptMode> modes;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::SetSublineOptMode)
                modes.push_back(Unpack<pb::SetSublineOptMode>(command.details()).mode());
        }
        return modes;
    }

    ArchiveActor& actor = AddActor();
    InputCom& input = *World::Com<InputCom>();
    OptModelIkCom& handles = *World::Com<OptModelIkCom>();
};

TEST_F(HandlesByTouch, AFingerOnTheHandDragsItAndAnFkBoneIsTurned) {
    ASSERT_EQ(handles.ikCom, actor.Rig()) << "the tap put the figure's handles up";
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    const Vec3 before = hand.Position();
    Slide(DiscOf(IKtype::LeftHand), {0, 60}, [&] {
        EXPECT_GT(Distance(hand.Position(), before), 0.05f) << "the hand follows the finger before it lifts";
    });
    EXPECT_THAT(ModesSent(), testing::Contains(pb::Move));

    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    RunFrames(2);
    // The bone's box runs from its joint to the next one.
    const Vec3 forearm = Screen(
        Lerp(Bone(actor, HumanBone::LeftLowerArm).Position(), Bone(actor, HumanBone::LeftHand).Position(), 0.5f));
    ASSERT_TRUE(actor.Rig()->fk->GetNearestBone(forearm));
    Slide(forearm, {0, 0});
    EXPECT_THAT(ModesSent(), testing::Contains(pb::Rotate));
}

// A second finger that joins a drag, and lifts with the first, ends the press as a single finger's release does: the
// controls that the drag hid come back, and the gizmo answers the pointer again.
TEST_F(HandlesByTouch, ADragThatASecondFingerJoinedEndsWhenBothLiftTogether) {
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    const Vec3 disc = DiscOf(IKtype::LeftHand);
    const Vec2 start{disc.x, disc.y}, other = start + Vec2{200, 0};
    Input::FeedTouch(0, TouchPhase::Began, start);
    RunFrames();
    for (int i = 1; i <= 5; ++i) {
        Input::FeedTouch(0, TouchPhase::Moved, start + Vec2{0, 8.0f * static_cast<float>(i)});
        RunFrames();
    }
    ASSERT_TRUE(handles.isMove) << "the other controls are hidden while the hand is dragged";
    Input::FeedTouch(1, TouchPhase::Began, other);
    RunFrames();
    Input::FeedTouch(0, TouchPhase::Moved, start + Vec2{0, 50});
    Input::FeedTouch(1, TouchPhase::Moved, other + Vec2{10, 0});
    RunFrames();
    Input::FeedTouch(0, TouchPhase::Ended, start + Vec2{0, 50});
    Input::FeedTouch(1, TouchPhase::Ended, other + Vec2{10, 0});
    RunSeconds(0.5);
    EXPECT_FALSE(handles.isMove) << "her other controls show again";
    EXPECT_FALSE(gizmo.isTouch) << "the gizmo's handles light under the pointer again";
}

// A mode may hide the handle that the gizmo holds, and takes the gizmo off it; what else it holds keeps it.
TEST_F(HandlesByTouch, AModeChangeTakesTheGizmoOffAHandleButNotOffHerRing) {
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Slide(DiscOf(IKtype::LeftHand), {0, 0});
    ASSERT_TRUE(gizmo.IsTargetObj(actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform()));
    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    EXPECT_FALSE(gizmo.targetObj) << "the hand's control is hidden";

    Transform& root = actor.GetTransform();
    Slide(Screen(root.Position() + root.Right() * handles.bigRadius * 1.08f), {0, 0});
    ASSERT_TRUE(gizmo.IsTargetObj(root));
    for (const char* mode : {"Ik", "Blend"}) {
        Send<pb::SetBoneShowMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str());
        EXPECT_TRUE(gizmo.IsTargetObj(root)) << mode;
    }
}

// The handle mode decides which handles a person sees; pulling a control must not bring back the bones that the mode
// hides.
TEST_F(HandlesByTouch, BonesHiddenByTheControlsModeStayHiddenAfterAnEdit) {
    const auto bonesShown = [&] {
        int shown = 0;
        for (const auto& [group, bones] : actor.Rig()->fk->allBoneDic) {
            for (const Ref<FKBone>& bone : bones) shown += bone && bone->isVisible();
        }
        return shown;
    };
    ASSERT_GT(bonesShown(), 0) << "the bones show in the mode the figure starts in";
    Send<pb::SetBoneShowMode>(R"({"mode": "Ik"})");
    RunFrames(2);
    ASSERT_EQ(bonesShown(), 0);

    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    RunSeconds(1);
    EXPECT_EQ(bonesShown(), 0) << "after a control's drag";

    Send<pb::SetBoneShowMode>(R"({"mode": "Blend"})");
    RunFrames(2);
    Slide(DiscOf(IKtype::LeftHand), {0, -60});
    RunSeconds(1);
    EXPECT_GT(bonesShown(), 0) << "the mixed mode keeps its bones after a drag";
}

// The ring at her feet moves her whole, and in the modes with controls her feet and the floor inside the ring take
// the press for it; in the bone mode her feet keep their bones, which only turn.
TEST_F(HandlesByTouch, HerRingItsFloorAndHerFeetSlideHerWholeExceptForTheBonesOfTheBoneMode) {
    Transform& root = actor.GetTransform();
    using Place = std::function<Vec3()>;
    const Place rim = [&] { return root.Position() + root.Right() * handles.bigRadius * 1.08f; };
    const Place inside = [&] { return root.Position() + root.Forward() * handles.bigRadius * 0.5f; };
    const Place toe = [&] {
        return Lerp(Bone(actor, HumanBone::LeftFoot).Position(), Bone(actor, HumanBone::LeftToes).Position(), 0.7f);
    };
    const struct {
        const char* what;
        const char* mode;
        Place at;
        bool slides;
    } presses[] = {
        {"the rim", "Blend", rim, true},
        {"the floor inside", "Blend", inside, true},
        {"a foot", "Blend", toe, true},
        {"a foot among controls only", "Ik", toe, true},
        {"a foot among bones only", "Fk", toe, false},
    };
    for (const auto& [what, mode, at, slides] : presses) {
        Send<pb::SetBoneShowMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str());
        RunFrames(2);
        const Vec3 before = root.Position();
        const Quat foot = Bone(actor, HumanBone::LeftFoot).LocalRotation();
        Slide(Screen(at()), {80, 0});
        const Vec3 after = root.Position();
        if (slides) {
            EXPECT_GT(Distance(after, before), 0.1f) << what;
            EXPECT_NEAR(after.y, before.y, 1e-4f) << what << ": over the floor";
            EXPECT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(root)) << what;
            EXPECT_THAT(ModesSent(), testing::Not(testing::Contains(pb::Rotate))) << what;
        } else {
            EXPECT_EQ(after, before) << what;
            EXPECT_THAT(ModesSent(), testing::Contains(pb::Rotate)) << what << ": the bone was picked to turn";
            EXPECT_THAT(World::Com<ModelSublineCom>()->lockOptTypes, testing::Contains(pb::Move)) << what;
        }
        EXPECT_EQ(Bone(actor, HumanBone::LeftFoot).LocalRotation(), foot) << what << ": the foot kept its turn";
    }
}

// The slide that has ended records its undo step a little later; a stroke on the ring that begins meanwhile, with a
// first step long enough to start it at once, is a slide of its own over the floor.
TEST_F(HandlesByTouch, AStrokeOnHerRingRightAfterAnotherSlidesHerAsFarAsOneLater) {
    Transform& root = actor.GetTransform();
    // On her left, where no handle of the move gizmo lies over the ring.
    const auto rim = [&] { return Screen(root.Position() - root.Right() * handles.bigRadius * 1.08f); };
    Slide(rim(), {0, 0});
    ASSERT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(root)) << "the ring has the gizmo";
    const auto twoStrokes = [&](int pause) {
        const Vec3 start = root.Position();
        Slide(
            rim(), {150, 0}, [] {}, pause);
        const Vec3 between = root.Position();
        Slide(rim(), {-150, 0});
        EXPECT_NEAR(root.Position().y, start.y, 1e-4f) << pause << ": over the floor";
        return std::pair{Distance(between, start), Distance(root.Position(), between)};
    };

    const auto [first, second] = twoStrokes(10);
    EXPECT_GT(first, 0.1f);
    EXPECT_NEAR(second, first, 0.02f) << "the stroke back slides her as far";
    const auto [firstAgain, secondRightAfter] = twoStrokes(1);
    EXPECT_NEAR(firstAgain, first, 0.02f);
    EXPECT_NEAR(secondRightAfter, first, 0.02f) << "the stroke back began the frame after the first lifted";
}

// A press that lands on a bone above the floor keeps that bone in the modes with controls, from the front and from a
// camera looking down on her, where her chest, hips and arms lie over the floor inside the ring; so does a foot she
// holds off the floor. Her ring, its floor and a foot that stands on the floor still move her whole from either view.
TEST_F(HandlesByTouch, BonesAboveTheFloorKeepTheirPressFromEveryHeightOfTheView) {
    Transform& root = actor.GetTransform();
    Transform& rigObject = actor.Rig()->GetTransform();
    Transform& view = World::Com<LayerCom>()->mainCamera()->GetTransform();
    const auto between = [&](HumanBone from, HumanBone to, float at) {
        return [&, from, to, at] { return Lerp(Bone(actor, from).Position(), Bone(actor, to).Position(), at); };
    };
    using Place = std::function<Vec3()>;
    const Place inside = [&] { return root.Position() + root.Right() * handles.bigRadius * 0.6f; };
    const Place toe = between(HumanBone::LeftFoot, HumanBone::LeftToes, 0.7f);
    const struct {
        const char* what;
        Place at;
        bool slides;
        float raised;  ///< How far her body stands off the floor.
    } presses[] = {
        {"the floor inside", inside, true, 0},
        {"a foot on the floor", toe, true, 0},
        {"the chest", between(HumanBone::Chest, HumanBone::Neck, 0.3f), false, 0},
        {"the hips", between(HumanBone::Hips, HumanBone::Spine, 0.5f), false, 0},
        {"an upper arm", between(HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, 0.15f), false, 0},
        {"a foot off the floor", toe, false, 0.4f},
    };
    const Vec3 front = view.Position();
    const Vec3 hips = Bone(actor, HumanBone::Hips).Position();
    // Nearly straight down on her, a little in front.
    const Vec3 high = root.Position() + Vec3{0, 6, 0.2f};
    for (const auto& [viewName, eye] : {std::pair{"front", front}, std::pair{"high", high}}) {
        for (const auto& [what, at, slides, raised] : presses) {
            const std::string name = fmt::format("{}, from the {} view", what, viewName);
            rigObject.SetLocalPosition({0, raised, 0});
            view.SetPosition(eye);
            view.LookAt(std::string_view(viewName) == "front" ? hips : root.Position());
            Send<pb::SetBoneShowMode>(R"({"mode": "Blend"})");
            // Each press finds no gizmo, as on a figure just picked: one on her ring would take it from above.
            World::Com<ModelSublineCom>()->SetTarget(nullptr, {}, true, false);
            RunFrames(2);
            const Vec3 pressed = Screen(at());
            const Shared<BonePoint> bone = handles.GetNearestBone(pressed);
            if (!slides) {
                // From above, the pelvis's control lies over her hips; it keeps its press as a bone does.
                ASSERT_TRUE(bone) << name << ": a bone or a control lies under the pointer";
                if (std::string_view(viewName) == "high") {
                    ASSERT_EQ(handles.GetNearestCircle(pressed).Get(), &root)
                        << name << ": over the floor inside the ring";
                }
            }
            const Vec3 before = root.Position();
            Slide(pressed, {80, 0});
            if (slides) {
                EXPECT_GT(Distance(root.Position(), before), 0.1f) << name;
                EXPECT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(root)) << name;
            } else {
                EXPECT_EQ(root.Position(), before) << name;
                const Ref<Transform> chosen = bone->optType == OptType::FK ? bone->tran : bone->ik->GetControl();
                EXPECT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(chosen)) << name << ": its bone is chosen";
                EXPECT_THAT(ModesSent(), testing::Contains(pb::Rotate)) << name;
            }
            root.SetPosition(before);
        }
    }
}

// A hand's disc is small beside the palm that a person presses: in the modes with controls the palm pulls the hand by
// its control, and in the bone mode it picks the wrist's bone to turn.
TEST_F(HandlesByTouch, APressOnThePalmPullsTheHandInTheModesWithControls) {
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    const auto flat = [](Vec3 screen) { return Vec2{screen.x, screen.y}; };
    const BonePoint& disc = **std::ranges::find_if(
        handles.fkPoints, [](const Shared<BonePoint>& point) { return point->ikType == IKtype::LeftHand; });
    for (const char* mode : {"Blend", "Ik", "Fk"}) {
        Send<pb::SetBoneShowMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str());
        RunFrames(2);
        const Vec3 palm = Lerp(Bone(actor, HumanBone::LeftHand).Position(),
                               Bone(actor, HumanBone::LeftMiddleProximal).Position(), 0.6f);
        const Vec3 right = World::Com<LayerCom>()->mainCamera()->GetTransform().Right();
        const float ring = Distance(flat(Screen(disc.tranPos + right * Distance(disc.ring[1], disc.circle[0]))),
                                    flat(Screen(disc.tranPos)));
        ASSERT_GT(Distance(flat(Screen(palm)), flat(Screen(disc.tranPos))), ring) << mode << ": outside the disc";
        const Vec3 before = hand.Position();
        Slide(Screen(palm), {0, 60});
        if (std::string_view(mode) == "Fk") {
            EXPECT_EQ(hand.Position(), before) << mode;
            EXPECT_THAT(ModesSent(), testing::Contains(pb::Rotate)) << mode;
        } else {
            EXPECT_GT(Distance(hand.Position(), before), 0.05f) << mode;
            EXPECT_THAT(ModesSent(), testing::Contains(pb::Move)) << mode;
        }
    }
}

// The palm's reach covers the fingers that start from it. Seen whole, a press on the fingers pulls the hand; seen close
// enough to aim at one, a finger's bone is the finger's to turn.
TEST_F(HandlesByTouch, AFingersBoneSeenCloseKeepsItsPressWithinThePalmsReach) {
    using enum HumanBone;
    const Transform& control = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    const Vec3 whole = control.Position();
    Slide(Screen(Lerp(Bone(actor, LeftIndexProximal).Position(), Bone(actor, LeftIndexIntermediate).Position(), 0.5f)),
          {0, 40});
    EXPECT_GT(Distance(control.Position(), whole), 0.05f) << "seen whole, the hand is pulled";
    // Back to the figure as she was, with no hand and no gizmo over her fingers.
    World::Com<OperStackCom>()->Undo();
    World::Com<OperStackCom>()->Undo();
    RunFrames(2);

    const Vec3 hand = Bone(actor, LeftHand).Position();
    const Ref<ArchiveCamera> view = CameraCom::FindCamera("c_0");
    view->GetBindTran().SetWorldPose({hand + Vec3{0, 0.05f, 0.35f}, Quat::Look(kBack)});
    view->UpdateVirtualPosToCamera(false);
    RunFrames(3);
    const std::tuple<HumanBone, HumanBone, BonePath> fingers[] = {
        {LeftThumbProximal, LeftThumbIntermediate, BonePath::LeftHandThumb1},
        {LeftIndexProximal, LeftIndexIntermediate, BonePath::LeftHandIndex1}};
    for (const auto& [from, to, path] : fingers) {
        const Vec3 before = control.Position();
        Slide(Screen(Lerp(Bone(actor, from).Position(), Bone(actor, to).Position(), 0.5f)), {0, 40});
        EXPECT_THAT(control.Position(), IsNear(before)) << EnumName(path) << ": the arm is not pulled";
        ASSERT_TRUE(handles.lastSelectBone) << EnumName(path);
        EXPECT_EQ(handles.lastSelectBone->optType, OptType::FK) << EnumName(path);
        EXPECT_EQ(handles.lastSelectBone->fkPath, path);
    }
}

// Undoing a pick gives back the handle chosen before it as it was: under the gizmo, and drawn as the chosen one. A
// control that was dragged in between is recorded as the gizmo's target, and a bone is lit by itself, not as the bone
// that the pointer was on last.
TEST_F(HandlesByTouch, UndoingAPickGivesBackThePreviousHandleAsChosen) {
    const auto chosen = [&] {
        std::vector<std::string> names;
        for (const Shared<BonePoint>& point : handles.curSelectBones)
            names.push_back(point->optType == OptType::IK ? EnumName(point->ikType) : EnumName(point->fkPath));
        return names;
    };
    OperStackCom& history = *World::Com<OperStackCom>();
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    Slide(DiscOf(IKtype::RightFoot), {0, 0});
    ASSERT_EQ(chosen(), std::vector<std::string>{"RightFoot"});
    history.Undo();
    RunFrames(2);
    EXPECT_EQ(chosen(), std::vector<std::string>{"LeftHand"});
    EXPECT_EQ(handles.lastSelectBone, handles.curSelectBones.empty() ? nullptr : handles.curSelectBones[0]);
    EXPECT_TRUE(gizmo.IsTargetObj(actor.Rig()->GetIK(IKtype::LeftHand)->GetControl()));
    history.Redo();
    RunFrames(2);
    EXPECT_EQ(chosen(), std::vector<std::string>{"RightFoot"});

    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    RunFrames(2);
    const auto pickBone = [&](HumanBone from, HumanBone to) {
        Slide(Screen(Lerp(Bone(actor, from).Position(), Bone(actor, to).Position(), 0.5f)), {0, 0});
        return handles.curSelectBones.empty() ? nullptr : handles.curSelectBones[0]->tran->GetComponent<FKBone>();
    };
    const auto isLit = [&](const Ref<FKBone>& handle) {
        return handle->render->materials.at(0) == actor.Rig()->fk->select_boneMaterial();
    };
    const Ref<FKBone> forearm = pickBone(HumanBone::LeftLowerArm, HumanBone::LeftHand);
    ASSERT_EQ(chosen(), std::vector<std::string>{"LeftForeArm"});
    const Ref<FKBone> shin = pickBone(HumanBone::RightLowerLeg, HumanBone::RightFoot);
    ASSERT_EQ(chosen(), std::vector<std::string>{"RightLeg"});
    ASSERT_TRUE(isLit(shin) && !isLit(forearm));
    history.Undo();
    RunFrames(2);
    EXPECT_EQ(chosen(), std::vector<std::string>{"LeftForeArm"});
    EXPECT_TRUE(isLit(forearm));
    EXPECT_FALSE(isLit(shin));
    EXPECT_TRUE(gizmo.IsTargetObj(forearm->GetTransform()));
}

// A hand pulled by the move gizmo, then a shoulder picked, which turns the gizmo to Rotate: undo gives the hand back
// with the gizmo that it had.
TEST_F(HandlesByTouch, UndoingAPickGivesBackTheGizmoModeOfTheHandleBefore) {
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    ASSERT_EQ(gizmo.transformType, pb::Move);
    Slide(DiscOf(IKtype::RightShoulder), {0, 0});
    ASSERT_EQ(gizmo.transformType, pb::Rotate);
    received.clear();
    World::Com<OperStackCom>()->Undo();
    RunFrames(2);
    EXPECT_TRUE(gizmo.IsTargetObj(actor.Rig()->GetIK(IKtype::LeftHand)->GetControl()));
    EXPECT_EQ(gizmo.transformType, pb::Move);
    EXPECT_THAT(ModesSent(), testing::ElementsAre(pb::Move)) << "the host's buttons follow";
}

// A scene saved with a figure selected opens with her controls at hand: picked again, her hand follows the finger.
TEST_F(HandlesByTouch, AFigureSelectedWhenSavedKeepsHerControlsInTheReopenedScene) {
    ASSERT_EQ(handles.ikCom, actor.Rig());
    const int index = actor.index;
    SaveAndReopenScene();
    const ArchiveActor& reopened = *Ring::Get().Find<ArchiveActor>(index);
    input.SetCurCtrlLayer(CtrlLayer::Camera);
    input.CameraOnClick(Screen(reopened.Rig()->GetBone(HumanBone::Spine)->Position()));
    RunSeconds(0.5);
    ASSERT_EQ(handles.ikCom, reopened.Rig());
    const Transform& hand = reopened.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    const Vec3 before = hand.Position();
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    EXPECT_GT(Distance(hand.Position(), before), 0.05f);
}

// A layer that is hidden takes its controls out of sight and out of reach: a press where the hand's disc was leaves
// the hand where it is, until the layer shows again.
TEST_F(HandlesByTouch, AControlInAHiddenLayerIsNotPulled) {
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    const Vec3 disc = DiscOf(IKtype::LeftHand);
    Slide(disc, {0, 0});
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    const int layer = Ask<pb::DisplayLayerOperation>(R"({"operType": "GetData"})").infos(0).layerid();
    const auto show = [&](bool isOn) {
        pb::DisplayLayerOperation request;
        request.set_layerid(layer);
        request.set_opertype(pb::DisplayLayerOperation::Show);
        request.set_ison(isOn);
        Send(request);
        RunFrames(2);
    };
    // The figure picked afresh, with no gizmo on a handle.
    const auto pickHer = [&] {
        Send<pb::UnSelectObject>(R"({"object": -1})");
        input.SetCurCtrlLayer(CtrlLayer::Camera);
        input.CameraOnClick(Screen(actor.Rig()->GetBone(HumanBone::Spine)->Position()));
        RunSeconds(0.5);
        ASSERT_EQ(handles.ikCom, actor.Rig());
    };
    show(false);
    pickHer();
    const Vec3 before = hand.Position();
    Slide(disc, {0, 60});
    EXPECT_THAT(hand.Position(), IsNear(before));
    const Shared<BonePoint> picked = handles.lastSelectBone;
    EXPECT_TRUE(!picked || picked->ikType != IKtype::LeftHand);

    show(true);
    pickHer();
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    EXPECT_GT(Distance(hand.Position(), before), 0.05f);
}

TEST_F(HandlesByTouch, AHiddenFigureTakesNoPressOnHerRingOrHerCentreDisc) {
    Transform& root = actor.GetTransform();
    const auto rim = [&] { return Screen(root.Position() + root.Right() * handles.bigRadius * 1.08f); };
    const auto centre = [&] { return Screen(actor.Rig()->GetTransform().Position()); };
    const auto setShown = [&](bool isShown) {
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetActive);
        request.set_optbool(isShown);
        Send(request);
        RunFrames(3);
    };
    setShown(false);
    ASSERT_FALSE(actor.GetObject().IsActiveInHierarchy());
    for (const auto& [what, at] : {std::pair{"the ring", rim()}, std::pair{"the centre disc", centre()}}) {
        const Vec3 before = root.Position();
        Slide(at, {80, 0});
        EXPECT_EQ(root.Position(), before) << what;
        EXPECT_FALSE(World::Com<ModelSublineCom>()->IsTargetObj(root)) << what;
    }

    setShown(true);
    const Vec3 before = root.Position();
    Slide(rim(), {80, 0});
    EXPECT_GT(Distance(root.Position(), before), 0.1f) << "shown again, she slides";
}

TEST_F(HandlesByTouch, HandlesTakeNoPressWhileTheOverlayIsSwitchedOff) {
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    Transform& root = actor.GetTransform();
    const Vec3 disc = DiscOf(IKtype::LeftHand);
    const Vec3 rim = Screen(root.Position() + root.Right() * handles.bigRadius * 1.08f);
    handles.SetActive(false);
    RunFrames(2);
    const Vec3 handBefore = hand.Position(), rootBefore = root.Position();
    Slide(disc, {0, 60});
    EXPECT_THAT(hand.Position(), IsNear(handBefore)) << "the hand's disc";
    Slide(rim, {80, 0});
    EXPECT_EQ(root.Position(), rootBefore) << "her ring";

    handles.SetActive(true);
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    EXPECT_GT(Distance(hand.Position(), handBefore), 0.05f) << "switched on again, the hand follows";
}

TEST_F(HandlesByTouch, HandlesThatTheDisplaySwitchesLeaveOutTakeNoPress) {
    const int shown = Ask<pb::SwitchDisplay>(R"({"operType": "GetData", "cameraIndex": 0})").distype();
    const auto display = [&](int mask) {
        pb::SwitchDisplay request;
        request.set_opertype(pb::SwitchDisplay::SetData);
        request.set_cameraindex(0);
        request.set_distype(mask);
        Send(request);
        RunFrames(2);
    };
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    Transform& root = actor.GetTransform();
    const Vec3 disc = DiscOf(IKtype::LeftHand);
    const Vec3 rim = Screen(root.Position() + root.Right() * handles.bigRadius * 1.08f);
    const Vec3 forearm = Screen(
        Lerp(Bone(actor, HumanBone::LeftLowerArm).Position(), Bone(actor, HumanBone::LeftHand).Position(), 0.5f));

    display(shown & ~(1 << pb::SwitchDisplay::IK));
    const Vec3 handBefore = hand.Position(), rootBefore = root.Position();
    Slide(disc, {0, 60});
    EXPECT_THAT(hand.Position(), IsNear(handBefore)) << "the hand's disc";
    Slide(rim, {80, 0});
    EXPECT_EQ(root.Position(), rootBefore) << "her ring";

    display(shown & ~(1 << pb::SwitchDisplay::FK));
    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    Slide(forearm, {0, 0});
    EXPECT_FALSE(World::Com<ModelSublineCom>()->IsTargetObj(Bone(actor, HumanBone::LeftLowerArm))) << "the forearm";
    EXPECT_THAT(ModesSent(), testing::Not(testing::Contains(pb::Rotate)));

    display(shown);
    Slide(forearm, {0, 0});
    EXPECT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(Bone(actor, HumanBone::LeftLowerArm))) << "shown again";
    Send<pb::SetBoneShowMode>(R"({"mode": "Blend"})");
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    EXPECT_GT(Distance(hand.Position(), handBefore), 0.05f) << "shown again, the hand follows";
}

// A locked layer keeps its controls where they are, also the one that the gizmo was on when the layer was locked.
TEST_F(HandlesByTouch, AControlInALockedLayerStaysWhereItIs) {
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    Slide(DiscOf(IKtype::LeftHand), {0, 0});
    ASSERT_TRUE(World::Com<ModelSublineCom>()->IsTargetObj(actor.Rig()->GetIK(IKtype::LeftHand)->GetControl()));
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"layerID": 1, "operType": "Lock", "isOn": true})");
    RunFrames(2);
    const Vec3 before = hand.Position();
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    EXPECT_THAT(hand.Position(), IsNear(before));

    Send<pb::DisplayLayerOperation>(R"({"layerID": 1, "operType": "Lock", "isOn": false})");
    RunFrames(2);
    Slide(DiscOf(IKtype::LeftHand), {0, 60});
    EXPECT_GT(Distance(hand.Position(), before), 0.05f);
}

}  // namespace
}  // namespace Kuvo3
