/*
 * Tests selection by taps and by the host's commands: which object is chosen, what the host is
 * told and which undo steps are left behind. Most tests set a mode or the selectable kinds, tap a
 * point on the screen or send a command, and then compare the selection with what was reported.
 * The history is judged by its last commit: the same commit before and after an action means that
 * the action left no step. Some tests skip the touches and call the selection or the input service
 * directly, to reach its rules for entries, kinds and tags.
 */
#include "selection_test.h"

#include "actor/rig/fk/fk_bone.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast.h"
#include "scene/assets/assets_com.h"
#include "scene/paths/archive_path.h"
#include "scene/paths/path_com.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/bounds/bound_box.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Type = pb::SetSelectionType;

// Two props 0.8 apart, near enough to be tapped in one view. Adding them may select them and fill
// the history, so the constructor ends by clearing both, and a test begins with nothing selected.
class Selecting : public SelectionTest {
protected:
    Selecting() {
        box = AddProp("pro_box", {0, 0, 0});
        chair = AddProp("pro_box", {0.8f, 0, 0});
        UnselectAll();
    }
    // The order matters: unselecting comes first, so that any step or notice it causes is wiped by
    // the reset and by the clearing at the end. The frames in between let notices that are still
    // due arrive before received is emptied.
    void UnselectAll() {
        input.UnSelectTargetObject(false);
        World::Com<OperStackCom>()->Reset();
        RunFrames();
        received.clear();
    }

    Ref<ArchiveBase> box, chair;
};

TEST_F(Selecting, ATapSelectsAPropAndATapOnEmptySpaceUndoesIt) {
    Tap(*box);
    const auto selected = Unpack<pb::SelectObject>(Await(pb::Command::SelectObject).details());
    EXPECT_EQ(std::tuple(selected.object(), selected.ntype()), std::tuple(box->index, pb::Prop));
    EXPECT_THAT(Reported(), ElementsAre(box->index));

    TapEmptySpace();
    // The notice for letting go names the object that was selected, but gives None as its kind. It
    // is read as the same message type as a selection.
    const auto unselected = Unpack<pb::SelectObject>(Await(pb::Command::UnSelectObject).details());
    EXPECT_EQ(std::tuple(unselected.object(), unselected.ntype()), std::tuple(box->index, pb::None));
    EXPECT_THAT(Reported(), IsEmpty());

    // Two steps lie in the history, the selecting and the letting go. The first undo brings the
    // box back, the second goes to before the first tap, and one redo selects the box again.
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(Unpack<pb::SelectObject>(Await(pb::Command::SelectObject).details()).object(), box->index);
    EXPECT_THAT(Selected(), ElementsAre(box->index));
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), IsEmpty());
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_THAT(Selected(), ElementsAre(box->index));
}

TEST_F(Selecting, UndoAndRedoOfATapTellTheHostWhatIsSelectedNow) {
    for (const char* mode : {"Single", "Multi"}) {
        SetMode(mode);
        UnselectAll();
        Tap(*box);
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        // The report is checked and not just the selection: after an undo the host has to hear the
        // new state without asking for it.
        EXPECT_THAT(Reported(), IsEmpty()) << mode;
        Send<pb::OperHistory>(R"({"operType": "Next"})");
        EXPECT_THAT(Reported(), ElementsAre(box->index)) << mode;
    }
}

TEST_F(Selecting, AfterSelectAllOrAnUndoThatBringsBackSeveralObjectsATapSelectsOneAlone) {
    Tap(*box);
    Send(pb::Command::SelectAllObj);
    // Select all may also take objects that the fixture did not add, so the two props are looked
    // for among others.
    ASSERT_THAT(Selected(), testing::IsSupersetOf({box->index, chair->index}));
    Tap(*box);
    EXPECT_THAT(Selected(), ElementsAre(box->index)) << "after select-all";

    Send(pb::Command::SelectAllObj);
    // The tap replaces the large selection by the chair, and the undo brings the large one back.
    // The chair is then already among the selected when it is tapped again, and must end up alone
    // rather than be taken out or left with the rest.
    Tap(*chair);
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    ASSERT_THAT(Selected(), testing::IsSupersetOf({box->index, chair->index}));
    Tap(*chair);
    EXPECT_THAT(Selected(), ElementsAre(chair->index)) << "after undo";
}

TEST_F(Selecting, ALiftedFingerSelectsATenthOfASecondLater) {
    // A point 0.2 above the pivot, to put the finger on the body of the box and not on its origin.
    const Vec2 at = ScreenOf(box->GetTransform().Position() + Vec3{0, 0.2f, 0});
    const auto selectNotices = [this] { return std::ranges::count(ReceivedMethods(), std::string("SelectObject")); };
    received.clear();
    Input::FeedTouch(0, TouchPhase::Began, at);
    RunFrames();
    Input::FeedTouch(0, TouchPhase::Ended, at);
    RunFrames();
    RunSeconds(0.05);
    // The tap is held back for a while in case it turns out to be a double tap. About 0.05 seconds
    // after lifting nothing has been sent; 0.1 seconds later the wait is over and exactly one
    // notice is there.
    EXPECT_EQ(selectNotices(), 0) << "A second tap may still follow";
    RunSeconds(0.1);
    ASSERT_EQ(selectNotices(), 1);
    const auto selected = Unpack<pb::SelectObject>(Await(pb::Command::SelectObject).details());
    EXPECT_EQ(std::tuple(selected.object(), selected.ntype()), std::tuple(box->index, pb::Prop));
    EXPECT_THAT(Reported(), ElementsAre(box->index));
}

TEST_F(Selecting, ATapOnTheSelectedObjectOrOnNothingAddsNoHistory) {
    TapEmptySpace();
    // With nothing selected, a tap on empty space changes nothing, so the history reset by the
    // fixture is still without a commit.
    EXPECT_FALSE(World::Com<OperStackCom>()->GetOptLastOperCommit());
    Tap(*box);
    const auto first = World::Com<OperStackCom>()->GetOptLastOperCommit();
    Tap(*box);
    // Comparing commits shows whether a step was added: a new step would make another commit the
    // last one.
    EXPECT_EQ(World::Com<OperStackCom>()->GetOptLastOperCommit(), first);
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("SelectObject")));
}

// The host's commands spend no undo either on a selection that stays as it was.
TEST_F(Selecting, AHostThatSelectsWhatIsSelectedOrClearsNothingAddsNoHistory) {
    OperStackCom& history = *World::Com<OperStackCom>();
    Send<pb::UnSelectObject>(R"({"object": -1})");
    EXPECT_FALSE(history.GetOptLastOperCommit()) << "nothing was selected";
    Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", box->index)));
    const auto first = history.GetOptLastOperCommit();
    ASSERT_TRUE(first);
    Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", box->index)));
    EXPECT_EQ(history.GetOptLastOperCommit(), first);

    Send<pb::UnSelectObject>(R"({"object": -1})");
    EXPECT_NE(history.GetOptLastOperCommit(), first);
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(Selected(), std::vector{box->index}) << "one undo brings the box back";
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), IsEmpty()) << "and the next takes its selection back";
}

// A host that clears a selection that is already empty, or selects everything twice, changes nothing: the next undo
// must still take back the last real change.
TEST_F(Selecting, ACommandThatLeavesTheSelectionAsItWasLeavesNoUndoStep) {
    OperStackCom& history = *World::Com<OperStackCom>();
    Send<pb::UnSelectObject>(R"({"object": -1})");
    EXPECT_FALSE(history.GetOptLastOperCommit()) << "clearing nothing";

    Send(pb::Command::SelectAllObj);
    const auto everything = history.GetOptLastOperCommit();
    ASSERT_TRUE(everything);
    Send(pb::Command::SelectAllObj);
    EXPECT_EQ(history.GetOptLastOperCommit(), everything) << "selecting everything again";

    Send<pb::UnSelectObject>(R"({"object": -1})");
    // Had this second clearing left a step of its own, the one undo below would be spent on it and
    // the selection would stay empty.
    Send<pb::UnSelectObject>(R"({"object": -1})");
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), testing::IsSupersetOf({box->index, chair->index}));
}

// Where a tap selects nothing, as in the rectangle's mode and in mode All, it leaves no step that an undo would spend
// on nothing.
TEST_F(Selecting, InModesWhereATapSelectsNothingItLeavesNoUndoStep) {
    Tap(*box);
    OperStackCom& history = *World::Com<OperStackCom>();
    const auto step = history.GetOptLastOperCommit();
    ASSERT_TRUE(step);
    for (const char* mode : {"Lasso", "All"}) {
        SetMode(mode);
        // Read after the mode is set, because changing to All empties the selection by itself.
        // step, on the other hand, dates from before the loop, so the check also shows that the
        // change of mode adds no step.
        const std::vector<int> before = Selected();
        const Vec2 at = ScreenOf(chair->GetTransform().Position() + Vec3{0, 0.2f, 0});
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, at);
        // Well past the tenth of a second for which a tap is held back, so a selection that was
        // merely late would be seen.
        RunSeconds(1);
        EXPECT_EQ(Selected(), before) << mode;
        EXPECT_EQ(history.GetOptLastOperCommit(), step) << mode;
    }
}

// In the rectangle's mode the same tap leaves a figure selected before as she was: tagged as the host's one object,
// her handles shown.
TEST_F(Selecting, InTheRectanglesModeATapOnAnotherObjectLeavesASelectedFigureHerHandles) {
    const Ref<GoEntity> actor =
        World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"));
    // Moved clear of the box and the chair, so that the tap below meets the chair and not her.
    actor->GetTransform().SetPosition({-1.5f, 0, 0});
    input.SelectTargetObject(actor, true, false, true);
    RunFrames();
    OptModelIkCom& handles = *World::Com<OptModelIkCom>();
    // Her handles must be up before the tap, or finding them afterwards would not show that they
    // were kept.
    ASSERT_TRUE(handles.IsTargetObj(actor->GetTransform()));
    SetMode("Lasso");
    const Vec2 at = ScreenOf(chair->GetTransform().Position() + Vec3{0, 0.2f, 0});
    Input::FeedTouch(0, TouchPhase::Began, at);
    RunFrames();
    Input::FeedTouch(0, TouchPhase::Ended, at);
    RunSeconds(1);
    EXPECT_THAT(Selected(), ElementsAre(actor->id));
    EXPECT_TRUE(actor->GetComponent<SelectedTarget>());
    EXPECT_TRUE(handles.IsTargetObj(actor->GetTransform()));
}

// What the view's switches leave out of the picture keeps its colliders: a tap neither selects it nor flies to it.
TEST_F(Selecting, ATapOrADoubleTapWhereTheViewsSwitchesHideThePropsFindsNoneOfThem) {
    // One bit of the view's culling mask stands for props. The command sends the present mask
    // without that bit, so the other kinds stay shown.
    const int propBit = MaskOf(static_cast<int>(pb::SwitchDisplay::Prop));
    Send<pb::SwitchDisplay>(fmt::format(R"({{"operType": "SetData", "disType": {}, "cameraIndex": -1}})",
                                        static_cast<int>(View().cullingMask) & ~propBit)
                                .c_str());
    Tap(*box);
    EXPECT_THAT(Selected(), IsEmpty());

    const Vec3 before = View().GetTransform().Position();
    const Vec2 at = ScreenOf(box->GetTransform().Position() + Vec3{0, 0.2f, 0});
    // Two taps a few frames apart, close enough to count as a double tap, which over a visible
    // object would send the camera to it.
    for (int tap = 0; tap < 2; ++tap) {
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunFrames();
    }
    // Leaves a flight time to get under way; the position is then compared to within 1e-4.
    RunSeconds(1);
    EXPECT_LT(Distance(View().GetTransform().Position(), before), 1e-4f) << "a double tap";
}

// The wheel zooms about what the pointer shows: over a prop that the view's switches hide, that is nothing, and the
// view goes a notch's share of the way to the pointer's point as deep as its target.
TEST_F(Selecting, TheWheelOverAPropThatTheViewsSwitchesHideZoomsAsOverNothing) {
    const int propBit = MaskOf(static_cast<int>(pb::SwitchDisplay::Prop));
    Send<pb::SwitchDisplay>(fmt::format(R"({{"operType": "SetData", "disType": {}, "cameraIndex": -1}})",
                                        static_cast<int>(View().cullingMask) & ~propBit)
                                .c_str());
    const Vec2 at = ScreenOf(box->GetTransform().Position() + Vec3{0, 0.2f, 0});
    Input::FeedMouseMove(at);
    RunFrames();
    const Transform& view = View().GetTransform();
    // A copy of the position: view is a reference and follows the camera, so the start has to be
    // kept before the wheel turns.
    const Vec3 start = view.Position();
    const Ray ray = View().ScreenPointToRay(at);
    // How far in front of the view its target lies, measured along the view's forward axis and
    // never taken as less than 1.
    const float depth = std::max(Dot(World::Com<CameraCom>()->targetPos() - start, view.Forward()), 1.0f);
    // The ray starts on the near plane, in front of the view.
    const Vec3 seen =
        ray.PointAt((depth - Dot(ray.origin - start, view.Forward())) / Dot(ray.direction, view.Forward()));
    // The hidden box still has its collider and a plain ray does hit it. Without this the test
    // could pass because the pointer missed the box altogether.
    ASSERT_TRUE(Raycast(ray)) << "the hidden box lies under the pointer";
    Input::FeedWheel({0, 1});
    RunFrames();
    // One notch covers 0.15 of the way to the point: with that point 5 units off, the view moves
    // 0.75. A zoom about the hidden box would cover a share of a different distance.
    EXPECT_NEAR(Distance(view.Position(), start), 0.15f * Distance(seen, start), 1e-3f);
}

TEST_F(Selecting, InMultiModeATapAddsOrTakesAway) {
    SetMode("Multi");
    Tap(*box);
    Tap(*chair);
    // In mode Multi the report keeps the order in which the objects were tapped.
    EXPECT_THAT(Reported(), ElementsAre(box->index, chair->index));
    Tap(*box);
    EXPECT_THAT(Selected(), ElementsAre(chair->index));
    EXPECT_THAT(Reported(), ElementsAre(chair->index));

    // A mode that does not exist is refused; taps go on adding.
    Send<pb::SetSelectionMode>(R"({"mode": 7})");
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("selection mode 7")));
    Tap(*box);
    // The box had been taken out, so this tap adds it anew at the end, behind the chair.
    EXPECT_THAT(Selected(), ElementsAre(chair->index, box->index));
}

TEST_F(Selecting, InMultiModeATapOnAWholeObjectThatIsItsOwnPartAddsOrTakesAwayOnce) {
    // A path is picked on its own line, and with the preference on, a scene model by any of its parts: the part to
    // select is the object itself, which the tap has just added.
    Send(Msg<pb::OperPath>(R"({"operType": "Create"})"));
    const Ref<ArchivePath> path = Ring::Get().Find<ArchivePath>(World::Com<PathCom>()->createIndex);
    ASSERT_TRUE(path);
    path->AddPoint({-1, 0, -1});
    path->AddPoint({1, 0, -1});
    pb::OperPath stop;
    stop.set_opertype(pb::OperPath::SetAddPoint);
    stop.set_index(path->index);
    Send(stop);
    UnselectAll();
    // The path's line is thin and its place on the screen is not computed. The screen is searched
    // in steps of 5 pixels instead, until a ray's nearest hit belongs to the path; that point lies
    // on the line with nothing in front of it.
    std::optional<Vec2> onLine;
    for (float y = 10; y < 960 && !onLine; y += 5) {
        for (float x = 10; x < 540 && !onLine; x += 5) {
            const auto hit = Raycast(View().ScreenPointToRay({x, y}));
            if (hit && hit->collider->GetComponentInParent<ArchivePath>() == path) onLine = Vec2{x, y};
        }
    }
    ASSERT_TRUE(onLine);

    SetMode("Multi");
    Tap(*box);
    TapAt(*onLine);
    EXPECT_THAT(Selected(), ElementsAre(box->index, path->index));
    EXPECT_THAT(Reported(), ElementsAre(box->index, path->index));
    // A tap that handled the path once as the whole and once as its own part would add it and take
    // it away again in one go. So the first tap has to leave it selected, and this second one has
    // to take it out.
    TapAt(*onLine);
    EXPECT_THAT(Selected(), ElementsAre(box->index));
    EXPECT_THAT(Reported(), ElementsAre(box->index));

    // An object selected alone before the mode changed is taken away by the first tap on it.
    UnselectAll();
    SetMode("Single");
    Tap(*chair);
    SetMode("Multi");
    // The chair entered the selection under mode Single, and changing the mode keeps it there, so
    // this tap counts as one on a selected object.
    Tap(*chair);
    EXPECT_THAT(Selected(), IsEmpty());
    EXPECT_THAT(Reported(), IsEmpty());
}

TEST_F(Selecting, TheHostUnselectsOnlyWhatIsSelected) {
    const auto unselect = [this](const Ref<ArchiveBase>& object) {
        pb::UnSelectObject request;
        request.set_object(object->index);
        Send(request);
    };
    Tap(*box);
    // The request names an object that is not selected. It must be ignored and not clear the box
    // in its place.
    unselect(chair);
    EXPECT_THAT(Selected(), ElementsAre(box->index));

    SetMode("Multi");
    Tap(*chair);
    unselect(box);
    EXPECT_THAT(Selected(), ElementsAre(chair->index));
    unselect(chair);
    EXPECT_THAT(Selected(), IsEmpty());
}

TEST_F(Selecting, ALockedObjectPassesTheTapToItsHolderOrIgnoresIt) {
    Attach(chair, box);
    chair->tranInfo->set_islock(true);
    Tap(*chair);
    // The chair is locked and attached to the box, which is not, so the tap goes on to the box.
    EXPECT_THAT(Selected(), ElementsAre(box->index));

    UnselectAll();
    box->tranInfo->set_islock(true);
    Tap(*chair);
    EXPECT_THAT(Selected(), IsEmpty());
    // With both locked there is nobody left to take the tap. The host hears nothing at all, not
    // even a report that the selection is empty.
    EXPECT_THAT(received, IsEmpty());
}

TEST_F(Selecting, ATapOnABoneOfTheSelectedPropSelectsTheBoneForTurningOnly) {
    const Ref<ArchiveBase> door = AddProp("pro_door", {0, 0, 0});
    // The fixture's props are sunk by 50 so that neither stands between the view and the door's
    // bones.
    box->GetTransform().SetPosition({0, -50, 0});
    chair->GetTransform().SetPosition({0, -50, 0});
    Tap(*door);
    ASSERT_THAT(Selected(), ElementsAre(door->index));
    const Ref<FKBone> bone = door->GetComponentsInChildren<FKBone>().back();
    ASSERT_TRUE(bone);
    // Aims at the middle of the bone's collider, because that is what the ray has to hit; the
    // bone's own position may lie at its end.
    const Vec3 onIt = bone->GetObject().GetComponent<BoxCollider>()->WorldCenter();
    TapAt(ScreenOf(onIt));
    ASSERT_FALSE(selection.selectTranList.empty());
    const ObjTranInfo& last = *selection.selectTranList.back();
    EXPECT_EQ(last.transform.Get(), &bone->GetTransform());
    EXPECT_EQ(last.objType, ObjType::Prop);
    // The list names the operations that are barred. With Move and Scale in it, turning is what
    // remains.
    EXPECT_THAT(last.maskOptList, ElementsAre(pb::Move, pb::Scale));
    // The door was already the host's selected object, so picking a part of it sends no new
    // selection notice.
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("SelectObject"))) << "The door is not selected again";
}

TEST_F(Selecting, KindsThatMayNotBeSelectedAreLikeEmptySpace) {
    Send<pb::SetSelectionType>(R"({"selTypes": ["Actor"]})");
    // The box is a prop and just actors are allowed, so the tap ends like one on empty space:
    // nothing is selected and no notice goes out.
    Tap(*box);
    EXPECT_THAT(Selected(), IsEmpty());
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("SelectObject")));
}

TEST_F(Selecting, KindsFollowTheFirstRowOfTheirTable) {
    struct Case {
        std::vector<Type::SelectionType> allowed;
        pb::NodeType node;
        ObjType kind;
        bool nodeSelectable, kindSelectable;
    };
    // The two overloads answer separately, one for the host's node type and one for the engine's
    // kind, and may disagree: with Ctrl allowed, kind IK may be selected while node Actor may not.
    // An empty list allows neither of the pair tried here, and having All in the list does not
    // make Constraint selectable.
    const Case cases[] = {
        {{Type::Effect}, pb::None, ObjType::Effect, true, true},  // No node type stands with Effect,
        {{Type::Ctrl}, pb::None, ObjType::None, false, true},     // no engine kind with Ctrl.
        {{Type::Ctrl}, pb::Actor, ObjType::IK, false, true},
        {{}, pb::Prop, ObjType::FK, false, false},
        {{Type::All, Type::Constraint, Type::Adsorb, Type::Ambient}, pb::Constraint, ObjType::Constraint, false, false},
        {{Type::Wind}, pb::Wind, ObjType::Wind, true, true},
        {{Type::Prefab}, pb::Aim, ObjType::Prefab, false, true},
    };
    for (const Case& c : cases) {
        // Written directly and not sent as a command, so that the lookup is tested alone, without
        // the emptying of the selection that a change of kinds brings.
        selection.selectTypes = c.allowed;
        EXPECT_EQ(selection.CanSelectObjType(c.node), c.nodeSelectable) << pb::NodeType_Name(c.node);
        EXPECT_EQ(selection.CanSelectObjType(c.kind), c.kindSelectable) << EnumName(c.kind);
    }
}

TEST_F(Selecting, AnEntryComesBackWithItsFirstKindAndMovesToTheEnd) {
    Transform& part = box->GetTransform().Child(0);
    selection.AddSelect(part, ObjType::Prop, {pb::Move});
    selection.AddSelect(chair->GetTransform(), ObjType::Prop);
    // The part is already selected as a Prop. Adding it again as Scene makes no second entry and
    // does not change its kind; it moves the entry behind the chair's.
    selection.AddSelect(part, ObjType::Scene);
    EXPECT_THAT(Selected(), ElementsAre(chair->index, box->index));
    EXPECT_EQ(selection.GetLastTranInfo()->objType, ObjType::Prop);

    selection.ClearSelectEntitys();
    // The entry outlives the clearing: added back as Camera, it still has the kind Prop and the
    // mask Move it was first given.
    selection.AddSelect(part, ObjType::Camera);
    EXPECT_EQ(selection.GetLastTranInfo()->objType, ObjType::Prop);
    EXPECT_THAT(selection.GetLastTranInfo()->maskOptList, ElementsAre(pb::Move));
    EXPECT_EQ(selection.GetLastTranInfo()->pathName, part.GetName());
    // With true, an object counts as selected if a part below it is; with false, the transform
    // itself has to be. It does not work downwards: a child of the selected part is not selected.
    EXPECT_TRUE(selection.IsSelect(box->GetTransform(), true));
    EXPECT_FALSE(selection.IsSelect(box->GetTransform(), false));
    EXPECT_FALSE(selection.IsSelect(part.Child(0), true));
}

TEST_F(Selecting, AHandleIsNeverSelectedWithAnActor) {
    SetMode("Multi");
    selection.AddSelect(box->GetTransform(), ObjType::Actor);
    selection.AddSelect(chair->GetTransform(), ObjType::Actor);
    // Adding the handle drives out both actors, even in mode Multi, where entries otherwise
    // gather, so one entry is left of three.
    selection.AddSelect(chair->GetTransform().Child(0), ObjType::IK);
    ASSERT_EQ(selection.selectTranList.size(), 1u);
    EXPECT_EQ(selection.GetLastTranInfo()->objType, ObjType::IK);
}

TEST_F(Selecting, TheReportListsEachObjectOnceAndTheTaggedOne) {
    // The chair is tagged but never added to the selection, while the box is added twice, once as
    // a whole and once by its child. The report joins both sources and names each object once.
    MarkSelected(chair);
    selection.AddSelect(box->GetTransform(), ObjType::Prop);
    selection.AddSelect(box->GetTransform().Child(0), ObjType::Prop);
    received.clear();
    selection.SendOnSelectChangeBy3D();
    EXPECT_THAT(Reported(), ElementsAre(box->index, chair->index));
    // The list counts the box's two entries as one object and leaves out the chair, which has just
    // the tag.
    EXPECT_EQ(selection.GetCurSelectList().size(), 1u);
}

TEST_F(Selecting, SelectAllLeavesOutTheViewAndTheCameraInUse) {
    Send(pb::Command::SelectAllObj);
    const std::vector<int> all = Reported();
    EXPECT_THAT(all, testing::IsSupersetOf({box->index, chair->index}));
    for (const int index : all) {
        // The report holds indices, so each is turned back into its object to compare names.
        const std::string name = Find(index)->GetName();
        EXPECT_NE(name, "c_0");
        EXPECT_NE(name, World::Com<CameraCom>()->curVCameraId);
    }
    // However many objects were taken, one undo removes them all.
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), IsEmpty());
}

TEST_F(Selecting, ModeAllAndNewKindsEmptyTheSelection) {
    Tap(*box);
    SetMode("All");
    EXPECT_THAT(Reported(), IsEmpty());
    // Emptying the selection takes the tag off as well, so no object is left standing for the
    // selection.
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());

    SetMode("Single");
    Tap(*box);
    Send<pb::SetSelectionType>(R"({"selTypes": ["Prop"]})");
    EXPECT_THAT(Selected(), IsEmpty());
    // Here the two ways of emptying differ: a change of mode reports the empty selection to the
    // host, a change of kinds does not.
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("OnSelectChangeBy3D")));
}

TEST_F(Selecting, TheMenusHearTheKindOnceForEachChange) {
    std::vector<ObjType> heard;
    const auto listener = [&heard](ObjType kind) { heard.push_back(kind); };
    EventManager::AddEventListener(MODEL_EVENT::SELECT_TYPE, this, listener);
    Tap(*box);
    selection.AddSelect(box->GetTransform().Child(0), ObjType::Prop);
    RunFrames();
    TapEmptySpace();
    RunFrames(3);
    EventManager::RemoveEventListener(MODEL_EVENT::SELECT_TYPE, this, listener);
    // Selecting the box gives the first Prop, adding its child the second although the kind is the
    // same, and the tap on empty space gives None. The further frames run in between add nothing.
    EXPECT_THAT(heard, ElementsAre(ObjType::Prop, ObjType::Prop, ObjType::None));
}

TEST_F(Selecting, ANoteIsFoundBehindAnObject) {
    const Ref<GoEntity> note = World::Com<AssetsCom>()->AddNote3D();
    const Transform& eye = View().GetTransform();
    // Carries the line from the eye to the box on by half its length, so the note hides right
    // behind the box: with the box 4 units away, the note is 6 units away.
    const Vec3 far = box->GetTransform().Position() + (box->GetTransform().Position() - eye.Position()) * 0.5f;
    note->GetTransform().SetPosition(far);
    UnselectAll();
    const Vec2 point = ScreenOf(note->GetComponentInChildren<Collider>()->GetTransform().Position());
    const auto nearest = Raycast(View().ScreenPointToRay(point));
    ASSERT_TRUE(nearest);
    // Makes sure the box really is the nearest hit, so selecting the note below means that the
    // search went past it.
    ASSERT_EQ(nearest->collider->GetComponentInParent<ArchiveBase>(), box) << "The box stands in front of the note";
    TapAt(point);
    EXPECT_THAT(Selected(), ElementsAre(note->id));
}

TEST_F(Selecting, TakingTheOnlyActorAwayClearsTheTagWithoutTellingTheHost) {
    const Ref<GoEntity> actor =
        World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"));
    input.SelectTargetObject(actor, true, false, false);
    ASSERT_TRUE(actor->GetComponent<SelectedTarget>());
    received.clear();
    // Goes straight to the selection service and not through the input service: the tag must come
    // off with the last entry, but no notice of it is sent.
    selection.RemoveSelect(actor->GetTransform());
    EXPECT_FALSE(actor->GetComponent<SelectedTarget>());
    EXPECT_THAT(Selected(), IsEmpty());
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("UnSelectObject")));
}

TEST_F(Selecting, ATapOnEmptySpaceLetsAnActorGoAtOnceButFirstLetsGoOfAPartOfHerBeingEdited) {
    const Ref<GoEntity> actor =
        World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"));
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    // Selects her first and sets the gizmo afterwards, so that the gizmo holds the transform
    // passed in, whatever the selecting put on it.
    const auto select = [&](Ref<Transform> onGizmo) {
        input.SelectTargetObject(actor, true, false, false);
        gizmo.SetTarget(onGizmo, {}, true, false);
        RunFrames();
    };
    // The gizmo on her whole, as she comes from the library.
    select(&actor->GetTransform());
    TapEmptySpace();
    EXPECT_THAT(Selected(), IsEmpty());
    EXPECT_FALSE(actor->GetComponent<SelectedTarget>());

    // A bone of hers on the gizmo: the first tap leaves her whole selected, the second lets her go.
    select(&actor->GetTransform().Child(0));
    TapEmptySpace();
    EXPECT_THAT(Selected(), ElementsAre(actor->id));
    // The first tap is spent on the gizmo: it loses its target while she stays selected, and that
    // is why the next tap can let her go.
    EXPECT_FALSE(gizmo.targetObj);
    TapEmptySpace();
    EXPECT_THAT(Selected(), IsEmpty());
}

TEST_F(Selecting, APartOfASceneModelIsSelectedOnItsOwnUnlessItStandsForTheWhole) {
    // The fixture's props are moved far down so that they hide no part of the room.
    box->GetTransform().SetPosition({0, -100, 0});
    chair->GetTransform().SetPosition({0, -100, 0});
    const Ref<GoEntity> room = World::Com<AssetsCom>()->AddSceneCheckLoad("bg_room", LibraryPath("bg/bg_room"));
    UnselectAll();
    // A place on the screen where a part of each sort is seen.
    std::optional<Vec2> plain, whole;
    // Samples the screen every 40 pixels and keeps the last point found for each sort of part.
    // isReflectChild tells them apart: a part with it set selects the whole model. Points that hit
    // nothing, or nothing of a scene model, are skipped.
    for (float y = 20; y < 960; y += 40) {
        for (float x = 20; x < 540; x += 40) {
            const auto hit = Raycast(View().ScreenPointToRay({x, y}));
            const Ref<SceneChild> part = hit ? hit->collider->GetComponentInParent<SceneChild>() : nullptr;
            if (!part) continue;
            (part->isReflectChild ? whole : plain) = Vec2{x, y};
        }
    }
    ASSERT_TRUE(plain && whole);

    TapAt(*plain);
    EXPECT_EQ(selection.GetLastTranInfo()->objType, ObjType::SceneNode);
    // The entry's transform is the part's own, while its archiveBase is still the room's, so the
    // part stays tied to the object it belongs to.
    EXPECT_NE(selection.GetLastTranInfo()->transform.Get(), &room->GetTransform());
    EXPECT_EQ(selection.GetLastTranInfo()->archiveBase, room->GetComponent<ArchiveBase>());

    UnselectAll();
    TapAt(*whole);
    EXPECT_EQ(selection.GetLastTranInfo()->objType, ObjType::Scene);
    EXPECT_EQ(selection.GetLastTranInfo()->transform.Get(), &room->GetTransform());

    // With this preference on, even a plain part stands for the whole model. The values are shared
    // by the program, so it is turned off again straight after the tap, before the check.
    PreferenceSettingCom::Values().isChooseScene = true;
    UnselectAll();
    TapAt(*plain);
    PreferenceSettingCom::Values().isChooseScene = false;
    EXPECT_EQ(selection.GetLastTranInfo()->objType, ObjType::Scene);
}

TEST_F(Selecting, AnOrientedBoxSurroundsWhatIsSelectedAndGoesWithIt) {
    PreferenceSettingCom::Values().isOBB = true;
    // Collects the targets of the boxes marked as the user's and passes over other bounding boxes.
    // Comparing the full list shows that the old box is gone as well as that the new one is there.
    const auto boxed = [] {
        std::vector<const Transform*> targets;
        for (const Ref<BoundBox>& frame : Ring::Get().Collect<BoundBox>()) {
            if (frame->isUser) targets.push_back(frame->target.Get());
        }
        return targets;
    };
    Tap(*box);
    EXPECT_THAT(boxed(), ElementsAre(&box->GetTransform()));
    Tap(*chair);
    EXPECT_THAT(boxed(), ElementsAre(&chair->GetTransform()));
    TapEmptySpace();
    EXPECT_THAT(boxed(), IsEmpty());
    // Turned off again because the preference outlasts this test.
    PreferenceSettingCom::Values().isOBB = false;
}

}  // namespace
}  // namespace Kuvo3
