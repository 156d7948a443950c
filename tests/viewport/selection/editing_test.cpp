/*
 * Drives binding, deleting, copying, pasting, undo and alignment as a host and a user would, with
 * JSON requests, taps and clicks, and checks the scene, the selection and the messages sent back.
 * The fixture supplies two boxes, one of them selected, and an emptied message list. Requests act
 * on the current selection unless they name an index, so most tests first arrange what is
 * selected. Checks that a message is absent look at what has gathered in the received list, which
 * is why tests clear it before the step in question.
 */
#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/renderer.h"
#include "render/wireframe/wire_frame_eff.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/groups/group_com.h"
#include "scene/props/archive_prop.h"
#include "selection_test.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Starts each test with box at the origin, other 0.8 m beside it, and other selected. Tests that
// need an empty selection or a different one have to say so.
class Editing : public SelectionTest {
protected:
    Editing() {
        box = AddProp("pro_box", {0, 0, 0});
        other = AddProp("pro_box", {0.8f, 0, 0});
        SelectAlone(*other);
        // Adding and selecting the boxes may have sent messages of its own, which must not count
        // in a test's checks.
        received.clear();
    }

    // Selects through InputCom, as a tap does, and not by writing to the selection list. This also
    // starts a new series of copies, so a test of repeated copies must not call it between them.
    void SelectAlone(const ArchiveBase& object) {
        input.SelectTargetObject(Ring::GetGoEntity(object.GetObject()), true, false, false);
    }

    // Gives source index and copy index of each pair, in the order of the message. That order
    // matters to callers: a selected object's pair is expected ahead of those of what hangs on it.
    std::vector<std::pair<int, int>> Pairs(const pb::CopyObject& finish) {
        std::vector<std::pair<int, int>> pairs;
        for (const auto& pair : finish.indexmap()) pairs.emplace_back(pair.key(), pair.value());
        return pairs;
    }
    // Copies the selection and waits for the finish message, so the copies exist when it returns.
    // With nothing selected no finish comes, and a test of that case has to send the request
    // itself.
    pb::CopyObject CopySelf() {
        Send<pb::CopyObject>(R"({"operType": "CopySelf", "assetMark": "mark"})");
        return Await<pb::CopyObject>();
    }
    bool Has(pb::Command::Method method) const {
        return std::ranges::find(received, method, &pb::Command::main) != received.end();
    }

    // A Ref turns false once its object is destroyed. Tests use that to check deletions, and save
    // an index beforehand when they want to search for the object afterwards.
    Ref<ArchiveBase> box, other;
};

// ---- Binding

TEST_F(Editing, AFindModeTapReportsTheObjectInsteadOfSelectingIt) {
    // With nothing selected at the start, the empty selection at the end shows that the tap did
    // not select the box.
    input.UnSelectTargetObject(false);
    Send<pb::BindObject>(R"({"operType": "StartBindEntity"})");
    Tap(*box);
    const auto result = Await<pb::BindObject>();
    EXPECT_EQ(result.opertype(), pb::BindObject::BindResult);
    // The empty path means the object as a whole; a pick of a bone carries the bone's name there.
    EXPECT_EQ(std::tuple(result.bindindex(), result.bindid(), result.bindpath()),
              std::tuple(box->index, std::string("pro_box"), std::string()));
    EXPECT_FALSE(result.bindname().empty());
    EXPECT_FALSE(Has(pb::Command::SelectObject));
    EXPECT_THAT(Selected(), IsEmpty());
    EXPECT_TRUE(input.IsFind()) << "The find mode lasts until the host ends it";
}

TEST_F(Editing, ABindingPickOnAnActorShowsHerBonesFirstAndThenTakesTheBoneUnderTheFinger) {
    const Ref<GoEntity> actor =
        World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"));
    input.UnSelectTargetObject(false);
    Send<pb::BindObject>(R"({"operType": "StartBindEntity"})");
    const Ref<Transform> head = actor->GetComponentInChildren<Animator>()->GetBone(HumanBone::Head);
    // The screen position is worked out anew for each tap, and the messages are cleared so that
    // each tap is judged by its own. A frame runs between press and release, so that the press is
    // handled before the finger lifts.
    const auto tapWithFinger = [&] {
        received.clear();
        const Vec2 at = ScreenOf(head->Position());
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunSeconds(1);  // Long enough that the next tap is no double tap.
    };
    // The first tap only brings up the bones and binds nothing. The second, on the same spot,
    // finds the head among them and reports it.
    tapWithFinger();
    EXPECT_FALSE(Has(pb::Command::BindObject));
    EXPECT_TRUE(World::Com<OptModelIkCom>()->IsTargetObj(actor->GetTransform()));

    tapWithFinger();
    const auto result = Await<pb::BindObject>();
    EXPECT_EQ(result.bindindex(), actor->GetComponent<ArchiveBase>()->index);
    // The path is expected to be the humanoid bone's name, while bindname is the name of the
    // transform that stands for it.
    EXPECT_EQ(result.bindpath(), "Head");
    EXPECT_EQ(result.bindname(), head->GetName());
    EXPECT_THAT(Selected(), IsEmpty());
}

// With a mouse the pointer goes on moving after the click: the bone is the one that was clicked on.
TEST_F(Editing, ABindingPickWithTheMouseTakesTheBoneThatWasClickedNotTheOneThePointerMovedTo) {
    const Ref<GoEntity> actor =
        World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"));
    input.UnSelectTargetObject(false);
    Send<pb::BindObject>(R"({"operType": "StartBindEntity"})");
    const Ref<Transform> head = actor->GetComponentInChildren<Animator>()->GetBone(HumanBone::Head);
    const Ref<Transform> foot = actor->GetComponentInChildren<Animator>()->GetBone(HumanBone::LeftFoot);
    const auto clickHeadAndMoveOn = [&] {
        received.clear();
        Input::FeedMouseMove(ScreenOf(head->Position()));
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames();
        // The pointer leaves only after the release has had its frames. A pick that read the
        // pointer's position at a later moment would find the left foot, and the path would not be
        // Head.
        Input::FeedMouseMove(ScreenOf(foot->Position()));
        RunSeconds(1);
    };
    clickHeadAndMoveOn();
    ASSERT_TRUE(World::Com<OptModelIkCom>()->IsTargetObj(actor->GetTransform()));
    clickHeadAndMoveOn();
    EXPECT_EQ(Await<pb::BindObject>().bindpath(), "Head");
}

// A prop is bound to a bone of an actor, say her hand: once the host ends the pick, the bones that it showed go, and a
// tap on her selects her alone.
TEST_F(Editing, AnEndedBindingPickHidesTheBonesThatItShowed) {
    const Ref<GoEntity> actor =
        World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"));
    SelectAlone(*other);
    const Ref<Transform> head = actor->GetComponentInChildren<Animator>()->GetBone(HumanBone::Head);
    const auto tapHead = [&] {
        const Vec2 at = ScreenOf(head->Position());
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunSeconds(1);
    };
    OptModelIkCom& bones = *World::Com<OptModelIkCom>();
    // Both ways to end a pick must hide the bones. The second round depends on the first: were the
    // bones still up, its first tap would already bind instead of showing them.
    for (const char* end : {"EndBind", "UnBind"}) {
        Send<pb::BindObject>(R"({"operType": "StartBindEntity"})");
        tapHead();
        ASSERT_TRUE(bones.IsTargetObj(actor->GetTransform()));
        tapHead();
        ASSERT_EQ(Await<pb::BindObject>().bindpath(), "Head");
        Send(Msg<pb::BindObject>(fmt::format(R"({{"operType": "{}"}})", end)));
        EXPECT_FALSE(bones.IsTargetObj(actor->GetTransform())) << end;
        // The box that was selected before the pick is still selected after it, since neither tap
        // on the actor changed the selection.
        EXPECT_THAT(Selected(), ElementsAre(other->index)) << end;
    }

    // The same tap outside the find mode is an ordinary selection: it moves from the box to the
    // actor, and her bones come up because she is selected.
    tapHead();
    EXPECT_THAT(Selected(), ElementsAre(actor->GetComponent<ArchiveBase>()->index));
    EXPECT_FALSE(other->GetComponent<SelectedTarget>()) << "the prop is told it is let go";
    EXPECT_TRUE(bones.IsTargetObj(actor->GetTransform())) << "a selected actor shows her bones";
}

TEST_F(Editing, TheSelectedObjectCannotBeItsOwnBindingTarget) {
    std::vector<std::string> told;
    const auto listener = [&told](const std::string& text) { told.push_back(text); };
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, this, listener);
    Send<pb::BindObject>(R"({"operType": "StartBindEntity"})");
    Tap(*other);
    // The listener writes to the local vector through a reference, so it has to be removed before
    // the test ends and the vector is gone.
    EventManager::RemoveEventListener(UIEvent::IMMEDIATE_COMMAND, this, listener);
    // The user is told in Chinese that an object cannot select itself.
    EXPECT_THAT(told, ElementsAre("不能选择自身"));
    EXPECT_FALSE(Has(pb::Command::BindObject));
    TapEmptySpace();
    EXPECT_THAT(Selected(), ElementsAre(other->index)) << "A find mode leaves the selection alone";
}

TEST_F(Editing, APathFindModeOnlyTakesPaths) {
    input.UnSelectTargetObject(false);
    Send<pb::BindObject>(R"({"operType": "StartBindPath"})");
    // True means that the find mode has taken the hit, though a box is no path and nothing is
    // reported. Once the mode has ended the same call gives false, which leaves the hit to others.
    EXPECT_TRUE(input.FindTargetState(box->GetTransform(), {}));
    RunFrames();
    EXPECT_FALSE(Has(pb::Command::BindObject));
    Send<pb::BindObject>(R"({"operType": "EndBind"})");
    EXPECT_FALSE(input.FindTargetState(box->GetTransform(), {}));
}

// ---- Deleting

TEST_F(Editing, DeletingByIndexTakesTheObjectAndWhatHangsBelowIt) {
    const Ref<ArchiveBase> lamp = AddProp("pro_box", {0, 1, 0});
    Attach(lamp, box);
    // The indexes are saved now because the objects cannot be asked for them once they are
    // deleted.
    const int boxIndex = box->index, lampIndex = lamp->index;
    pb::DelObject request;
    request.set_object(boxIndex);
    Send(request);
    Await(pb::Command::SceneSnapshot);
    RunFrames();
    EXPECT_FALSE(Find(boxIndex));
    EXPECT_FALSE(Find(lampIndex));
    EXPECT_TRUE(Find(other->index));
    // The box that was selected is not among the deleted objects, yet the deletion empties the
    // selection all the same.
    EXPECT_THAT(Selected(), IsEmpty());
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
}

// The tree comes first, then the report of the emptied selection, which a host's panels follow.
TEST_F(Editing, DeletingTellsTheHostAfterTheTreeThatNothingIsSelected) {
    // Index 0 stands for whatever is selected, here the second box.
    Send<pb::DelObject>(R"({"object": 0})");
    RunFrames();
    std::vector<pb::Command::Method> order;
    for (const pb::Command& command : received) {
        // Other messages may come in between, so just these two kinds are collected. ElementsAre
        // then demands exactly one of each, in this order.
        if (command.main() == pb::Command::SceneSnapshot || command.main() == pb::Command::OnSelectChangeBy3D)
            order.push_back(command.main());
    }
    EXPECT_THAT(order, ElementsAre(pb::Command::SceneSnapshot, pb::Command::OnSelectChangeBy3D));
    const auto report = std::ranges::find(received, pb::Command::OnSelectChangeBy3D, &pb::Command::main);
    ASSERT_NE(report, received.end());
    EXPECT_THAT(Unpack<pb::OnSelectChangeBy3D>(report->details()).optindexs(), IsEmpty());

    // With nothing selected, a deletion has no selection to report.
    received.clear();
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", box->index).c_str());
    RunFrames();
    EXPECT_TRUE(Has(pb::Command::SceneSnapshot));
    EXPECT_FALSE(Has(pb::Command::OnSelectChangeBy3D));
}

TEST_F(Editing, ProtectedCamerasAndUnknownIndexesDeleteNothing) {
    const int cameraOne = CameraCom::FindCamera(1)->index;
    // Two cameras that may not be deleted and an index that belongs to no object. A refused
    // request sends no new tree and leaves the selection as it was, whereas a deletion that goes
    // through empties it.
    for (const int index : {CameraCom::FindCamera(0)->index, cameraOne, 999}) {
        Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", index).c_str());
        RunFrames();
        EXPECT_FALSE(Has(pb::Command::SceneSnapshot)) << index;
        EXPECT_THAT(Selected(), ElementsAre(other->index)) << index;
    }
    EXPECT_TRUE(Find(cameraOne));
    TakeErrors();  // The unknown index is logged.
}

TEST_F(Editing, ACameraBelowADeletedObjectStaysAtTheTopLevel) {
    const Ref<ArchiveCamera> camera = CameraCom::FindCamera(1);
    // Keeping the world pose leaves the camera where it stood when it is hung on the box, so the
    // position taken next is also the one expected after the deletion.
    camera->GetTransform().SetParent(box->GetTransform(), Keep::World);
    const Vec3 where = camera->GetTransform().Position();
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", box->index).c_str());
    RunFrames();
    // The Ref from before the deletion still holds, so the camera itself has been moved to the top
    // level and not made anew.
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->GetTransform().Parent());
    EXPECT_THAT(camera->GetTransform().Position(), IsNear(where));
}

TEST_F(Editing, DeletingTheSelectionSparesTheCameraInUse) {
    const Ref<ArchiveCamera> inUse = CameraCom::FindCamera(World::Com<CameraCom>()->curVCameraId);
    // The camera in use joins the box in the selection. The box goes and the camera is passed
    // over, and the tree is still sent because something was deleted.
    selection.AddSelect(inUse->GetTransform(), ObjType::Camera);
    const int otherIndex = other->index;
    Send<pb::DelObject>(R"({"object": 0})");
    RunFrames();
    EXPECT_TRUE(inUse);
    EXPECT_FALSE(Find(otherIndex));
    EXPECT_TRUE(Has(pb::Command::SceneSnapshot));
}

// ---- Duplicating

// What the transform panel switched on an object is what the user sees again in a reopened scene and in a copy.
TEST_F(Editing, AReopenedOrCopiedObjectIsDrawnAsItsRecordSays) {
    SelectAlone(*box);
    Send<pb::EditCurSelectNodes>(R"({"operType": "SetVisualEffect", "optValue": 1})");  // Wireframe
    Send<pb::EditCurSelectNodes>(R"({"operType": "SetCastShadow", "optBool": false})");
    RunSeconds(0.2);
    // Checks both the record and what is drawn: the companion objects are active and the object's
    // own renderers are off. Inactive renderers are included in the shadow check, so that one
    // switched on later casts none either.
    const auto expectWireframeWithoutShadows = [](Ref<ArchiveBase> object) {
        ASSERT_TRUE(object);
        EXPECT_EQ(object->tranInfo->visualeffect(), pb::TranInfo::Wireframe);
        const Ref<WireFrameEff> lines = object->GetComponent<WireFrameEff>();
        ASSERT_TRUE(lines);
        ASSERT_FALSE(lines->objs.empty());
        for (const Ref<SceneObject>& companion : lines->objs) EXPECT_TRUE(companion->IsActive());
        for (const Ref<Renderer>& own : lines->origins) EXPECT_FALSE(own->IsEnabled());
        for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>(Inactive::Include)) {
            EXPECT_FALSE(renderer->castShadows) << renderer->GetObject().name;
        }
    };
    expectWireframeWithoutShadows(box);

    // The index outlives the reload, so it is what finds the reopened box.
    const int number = box->index;
    SaveAndReload();
    const Ref<ArchiveBase> reopened = Find(number);
    {
        SCOPED_TRACE("reopened");
        expectWireframeWithoutShadows(reopened);
    }
    // A failed ASSERT inside the lambda leaves only the lambda, so the object is checked again
    // here before it is used.
    ASSERT_TRUE(reopened);
    SelectAlone(*reopened);
    const pb::CopyObject finish = CopySelf();
    ASSERT_EQ(finish.indexmap_size(), 1);
    RunSeconds(0.2);
    SCOPED_TRACE("copied");
    expectWireframeWithoutShadows(Find(finish.indexmap(0).value()));
}

TEST_F(Editing, RepeatedCopiesStepOnByHowFarTheFirstWasMoved) {
    SelectAlone(*box);
    std::vector<Ref<ArchiveBase>> copies;
    // The first copy lies on the box at 0 and is moved to x = 1, which sets the step. The second
    // is made from the first and lands at 1 + 1 = 2, the third from the second at 3.
    for (int i = 0; i < 3; ++i) {
        const pb::CopyObject finish = CopySelf();
        ASSERT_EQ(finish.indexmap_size(), 1);
        EXPECT_EQ(finish.opertype(), pb::CopyObject::CopyFinish);
        copies.push_back(Find(finish.indexmap(0).value()));
        ASSERT_TRUE(copies.back());
        EXPECT_EQ(copies.back()->assetMark, "mark");
        // The copy is selected: move it without selecting anything anew.
        if (i == 0) copies.back()->GetTransform().SetPosition({1, 0, 0});
        // The copy has to be the only thing selected, since the next round copies whatever is
        // selected and would otherwise start from the wrong place.
        EXPECT_THAT(Selected(), ElementsAre(copies.back()->index));
    }
    EXPECT_THAT(copies[0]->GetTransform().Position(), IsNear(Vec3{1, 0, 0}));
    EXPECT_THAT(copies[1]->GetTransform().Position(), IsNear(Vec3{2, 0, 0}));
    EXPECT_THAT(copies[2]->GetTransform().Position(), IsNear(Vec3{3, 0, 0}));
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{0, 0, 0}));

    // Selecting starts the series anew: the next copy lies on its source.
    SelectAlone(*copies[2]);
    // The source stands at x = 3. Had the old step of 1 lived on, this copy would be at 4.
    const Ref<ArchiveBase> fresh = Find(CopySelf().indexmap(0).value());
    EXPECT_THAT(fresh->GetTransform().Position(), IsNear(Vec3{3, 0, 0}));
}

// A camera's copy is selected as a new camera is, and that selection must not end the series.
TEST_F(Editing, RepeatedCopiesOfACameraStepOnToo) {
    const Ref<ArchiveCamera> camera = CameraCom::GetArchiveCamera(World::Com<CameraCom>()->CreateCamera(false, false));
    camera->GetTransform().SetPosition({0, 1, 0});
    SelectAlone(*camera);
    const Ref<ArchiveBase> first = Find(CopySelf().indexmap(0).value());
    ASSERT_TRUE(first);
    // The first copy goes from x = 0 to 1, so the next two are due at 2 and 3, at the unchanged
    // height of 1.
    first->GetTransform().SetPosition({1, 1, 0});
    const Ref<ArchiveBase> second = Find(CopySelf().indexmap(0).value());
    const Ref<ArchiveBase> third = Find(CopySelf().indexmap(0).value());
    ASSERT_TRUE(second && third);
    EXPECT_THAT(second->GetTransform().Position(), IsNear(Vec3{2, 1, 0}));
    EXPECT_THAT(third->GetTransform().Position(), IsNear(Vec3{3, 1, 0}));
    EXPECT_THAT(Selected(), ElementsAre(third->index));
}

TEST_F(Editing, AfterACopyATapOnItsSourceSelectsTheSourceAgain) {
    const Ref<ArchiveBase> copy = Find(CopySelf().indexmap(0).value());
    // A first copy lies exactly on its source and could take the tap in its place, so it is moved
    // far out of the way.
    copy->GetTransform().SetPosition({0, -50, 0});
    ASSERT_THAT(Selected(), ElementsAre(copy->index));
    Tap(*other);
    EXPECT_THAT(Selected(), ElementsAre(other->index));
    EXPECT_EQ(Unpack<pb::SelectObject>(Await(pb::Command::SelectObject).details()).object(), other->index);
}

// A host hears of a lone copy as of a tapped object; several copies are told of by their finish alone.
TEST_F(Editing, ALoneCopyIsReportedSelectedAndSeveralAreNot) {
    // Lists the objects of the SelectObject messages received so far, in order, so that a test can
    // check both which were reported and how often.
    const auto selectedReports = [this] {
        std::vector<int> objects;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::SelectObject) {
                objects.push_back(Unpack<pb::SelectObject>(command.details()).object());
            }
        }
        return objects;
    };
    const int copy = CopySelf().indexmap(0).value();
    EXPECT_THAT(selectedReports(), ElementsAre(copy));
    ASSERT_TRUE(Ring::Get().GetGoEntity<SelectedTarget>());
    EXPECT_EQ(Ring::Get().GetGoEntity<SelectedTarget>()->id, copy);

    // This selection may be reported too, so the messages are cleared before the copy.
    selection.ClearAndAddSelectEntitys(std::vector<Ref<ArchiveBase>>{box, other});
    received.clear();
    EXPECT_EQ(CopySelf().indexmap_size(), 2);
    EXPECT_THAT(selectedReports(), IsEmpty());
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
}

// Copies of several objects stand for no single one, even where one of them is a camera, which is selected as it is
// made: a tap on any of them selects it alone.
TEST_F(Editing, AfterCopyingACameraWithOthersATapOnTheCameraSelectsItAlone) {
    const Ref<ArchiveCamera> camera = CameraCom::GetArchiveCamera(World::Com<CameraCom>()->CreateCamera(false, false));
    camera->GetTransform().SetPosition({-1, 0.5f, 0});
    SelectAlone(*box);
    selection.AddSelect(camera->GetTransform(), ObjType::Camera);
    const pb::CopyObject finish = CopySelf();
    ASSERT_EQ(finish.indexmap_size(), 2);
    // The camera was added to the selection after the box, so its pair is the second.
    const Ref<ArchiveBase> cameraCopy = Find(finish.indexmap(1).value());
    ASSERT_TRUE(cameraCopy);
    ASSERT_EQ(Selected().size(), 2u);
    // Moves the copy off its source, so that the tap at its position does not meet the first
    // camera.
    cameraCopy->GetTransform().SetPosition({-1, 0.5f, -1});
    RunFrames();
    TapAt(ScreenOf(cameraCopy->GetTransform().Position()));
    EXPECT_THAT(Selected(), ElementsAre(cameraCopy->index));
}

TEST_F(Editing, TheSceneTreeShowsWhereCopiesStandNotWhereTheirSourceStood) {
    box->GetTransform().SetPosition({1.5f, 0, 0});
    SelectAlone(*box);
    // The channel box has shown the source, so its channels travel in its node, and so in its copies'.
    Send<pb::EditChannelBoxNode>(R"({"operType": "GetData"})");
    const Ref<ArchiveBase> first = Find(CopySelf().indexmap(0).value());
    first->GetTransform().SetPosition({2.5f, 0, 0});
    // The first copy was moved from x = 1.5 to 2.5, so the second steps on by 1 to 3.5.
    const Ref<ArchiveBase> second = Find(CopySelf().indexmap(0).value());
    ASSERT_THAT(second->GetTransform().Position(), IsNear(Vec3{3.5f, 0, 0}));

    // Maps each node's index to its MoveX value. Nodes without that channel are left out, so
    // comparing whole maps also shows that no further node carries one.
    const auto moveX = [](const auto& nodes) {
        std::map<int, float> values;
        for (const pb::ArchiveNode& node : nodes) {
            for (const pb::ChannelBoxNode& channel : node.traninfo().axis()) {
                if (channel.caxis() == pb::MoveX) values[node.index()] = channel.curvalue();
            }
        }
        return values;
    };
    const std::map<int, float> standing{{box->index, 1.5f}, {first->index, 2.5f}, {second->index, 3.5f}};
    received.clear();
    Send<pb::SceneSnapshot>("{}");
    EXPECT_EQ(moveX(Unpack<pb::SceneSnapshot>(Await(pb::Command::SceneSnapshot).details()).root().nodes()), standing);
    EXPECT_EQ(moveX(Ask<pb::GetArchiveNodeList>(R"({"nType": "Prop"})").nodelist()), standing) << "The full nodes too";
}

TEST_F(Editing, TheSceneTreeShowsACameraWhereItStandsAfterItMoved) {
    const Ref<ArchiveCamera> camera = CameraCom::GetArchiveCamera(World::Com<CameraCom>()->CreateCamera(false, false));
    SelectAlone(*camera);
    Send<pb::EditChannelBoxNode>(R"({"operType": "GetData"})");
    // The camera is moved directly, after the channel box has read it. A tree that repeated the
    // channels read then would still show the old x and not 4.
    camera->GetTransform().SetLocalPosition({4, 1, 2});
    received.clear();
    Send<pb::SceneSnapshot>("{}");
    const auto tree = Unpack<pb::SceneSnapshot>(Await(pb::Command::SceneSnapshot).details());
    // The iterators found here point into the tree, so the unpacked message is kept in a local for
    // as long as they are used.
    const auto node = std::ranges::find(tree.root().nodes(), camera->index, &pb::ArchiveNode::index);
    ASSERT_NE(node, tree.root().nodes().end());
    const auto channel = std::ranges::find(node->traninfo().axis(), pb::MoveX, &pb::ChannelBoxNode::caxis);
    ASSERT_NE(channel, node->traninfo().axis().end());
    EXPECT_FLOAT_EQ(channel->curvalue(), 4);
}

TEST_F(Editing, AnObjectSelectedThroughSeveralEntriesIsCopiedOnce) {
    // A child of the selected box is a further entry for the same object. Three entries therefore
    // make two copies, paired in the order in which their objects were first selected.
    selection.AddSelect(other->GetTransform().Child(0), ObjType::Prop);
    selection.AddSelect(box->GetTransform(), ObjType::Prop);
    const pb::CopyObject finish = CopySelf();
    ASSERT_EQ(finish.indexmap_size(), 2);
    EXPECT_EQ(finish.indexmap(0).key(), other->index);
    EXPECT_EQ(finish.indexmap(1).key(), box->index);
    EXPECT_TRUE(finish.indexmap(0).value() != finish.indexmap(1).value());
}

// A group's copy takes its members along, and any object's copy what is attached to it: selected with their holder,
// as selecting all selects them, they are not copied a second time on their own.
TEST_F(Editing, WhatACopyTakesAlongIsNotCopiedAgainOnItsOwn) {
    const auto propCount = [] { return Ring::Get().Collect<ArchiveProp>().size(); };
    const auto copySelected = [&](std::vector<Ref<ArchiveBase>> selected) {
        selection.ClearAndAddSelectEntitys(selected);
        return CopySelf();
    };

    // optValue names the holder and optIndex the object that is hung on it, here box on other.
    Send<pb::EditCurSelectNodes>(
        fmt::format(R"({{"operType": "BindParent", "optValue": {}, "optIndex": {}}})", other->index, box->index)
            .c_str());
    ASSERT_TRUE(box->GetTransform().IsChildOf(other->GetTransform()));
    pb::CopyObject finish = copySelected({other, box});
    // Two boxes and one copy of each make four. Copying the attached box once more on its own
    // would make five.
    EXPECT_EQ(propCount(), 4u) << "the holder's copy, with its own copy of what is attached";
    EXPECT_EQ(finish.indexmap(0).key(), other->index);
    // Only the holder's copy is selected; the copy of what hangs on it is not.
    EXPECT_THAT(Selected(), ElementsAre(finish.indexmap(0).value()));

    SelectAlone(*other);
    Send<pb::EditGroup>(R"({"operType": "CreateBySelect"})");
    const Ref<ArchiveBase> group = other->GetTransform().GetComponentInParent<ArchiveGroup>();
    ASSERT_TRUE(group);
    const size_t before = propCount();
    // The attached box is listed ahead of the group that it belongs to, so leaving it out cannot
    // depend on meeting its holder first.
    finish = copySelected({box, group, other});
    EXPECT_EQ(propCount(), before + 2) << "the group's member and what is attached to it, once each";
    EXPECT_THAT(Pairs(finish), testing::Contains(testing::Key(group->index)));

    // A locator is never copied, so what hangs on it is copied on its own.
    Send<pb::OperLocator>(R"({"operType": "Add"})");
    // Adding a locator selects it, so it is the last entry of the selection.
    const Ref<ArchiveBase> locator = selection.GetLastTranInfo()->archiveBase;
    ASSERT_EQ(locator->nodeType, pb::Locator);
    Send<pb::EditCurSelectNodes>(
        fmt::format(R"({{"operType": "BindParent", "optValue": {}, "optIndex": {}}})", locator->index, box->index)
            .c_str());
    ASSERT_TRUE(box->GetTransform().IsChildOf(locator->GetTransform()));
    const size_t beside = propCount();
    finish = copySelected({locator, box});
    // The one new prop is the box's copy. Skipping the box because its holder is selected too
    // would lose it, as the locator is not copied.
    EXPECT_EQ(propCount(), beside + 1);
    EXPECT_THAT(Pairs(finish), testing::Contains(testing::Key(box->index)));
}

// The host keeps its own records of the objects, and learns from the pairs which copy stands for which source.
TEST_F(Editing, ACopyPairsWhatHangsOnItWithTheCopiesOfIt) {
    const Ref<ArchiveBase> ball = AddProp("pro_sphere", {0, 1, 0});
    const auto bind = [this](const ArchiveBase& holder, const ArchiveBase& attached) {
        Send<pb::EditCurSelectNodes>(
            fmt::format(R"({{"operType": "BindParent", "optValue": {}, "optIndex": {}}})", holder.index, attached.index)
                .c_str());
    };
    // Makes a chain two deep, with the sphere on the box and the box on the selected one, so that
    // pairs are also needed for what hangs on an attached object.
    bind(*other, *box);
    bind(*box, *ball);
    SelectAlone(*other);
    const std::vector<std::pair<int, int>> pairs = Pairs(CopySelf());

    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, other->index);
    const Ref<ArchiveBase> copy = Ring::Get().Find<ArchiveBase>(pairs[0].second);
    ASSERT_TRUE(copy);
    // The copies are found by walking down from the selected object's copy, not through the pairs.
    // The pairs can then be checked against what really hangs there.
    ASSERT_EQ(copy->AttachedObjects().size(), 1u);
    const Ref<ArchiveBase> boxCopy = copy->AttachedObjects().front();
    ASSERT_EQ(boxCopy->AttachedObjects().size(), 1u);
    const Ref<ArchiveBase> ballCopy = boxCopy->AttachedObjects().front();
    EXPECT_EQ(boxCopy->id, "pro_box");
    EXPECT_EQ(ballCopy->id, "pro_sphere");
    // The order among attached objects is left open; only the selected object's pair has its place
    // checked, above.
    EXPECT_THAT(pairs, testing::UnorderedElementsAre(testing::Pair(other->index, copy->index),
                                                     testing::Pair(box->index, boxCopy->index),
                                                     testing::Pair(ball->index, ballCopy->index)));
}

TEST_F(Editing, APastedTransformIsTheCopiedOne) {
    // Position, rotation and scale all differ from the other box's, so a paste that left out one
    // of them would show.
    box->GetTransform().SetLocal({{1, 2, 3}, Quat::Euler({0, 30, 0}), {2, 2, 2}});
    selection.ClearSelectEntitys();
    selection.AddSelect(box->GetTransform(), ObjType::Prop);
    Send<pb::CopyObject>(R"({"operType": "CopyProperty"})");
    EXPECT_TRUE(Has(pb::Command::SceneSnapshot));
    selection.ClearSelectEntitys();
    selection.AddSelect(other->GetTransform(), ObjType::Prop);
    Send<pb::CopyObject>(R"({"operType": "Paste"})");
    EXPECT_THAT(WorldPlacement(*other), IsPlacedAt(WorldPlacement(*box)));
}

TEST_F(Editing, APastedAnimationReplacesTheKeysOfAnotherObject) {
    // The key is taken from the pose that the object has when the request arrives, so the position
    // is set first.
    const auto keyAt = [this](const ArchiveBase& object, Vec3 position) {
        object.GetTransform().SetLocalPosition(position);
        Send<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}}})", object.index).c_str());
    };
    keyAt(*box, {1, 2, 3});
    keyAt(*other, {-4, 0, 0});
    const auto keysOf = [](const ArchiveBase& object) {
        return object.GetComponent<AnimCom>()->SaveAnim().value_or(pb::KuvoAnim{}).SerializeAsString();
    };
    const std::string source = keysOf(*box);
    // The two animations must differ beforehand, or their being equal after the paste would prove
    // nothing.
    ASSERT_NE(keysOf(*other), source);
    SelectAlone(*box);
    Send<pb::CopyObject>(R"({"operType": "CopyFullAnim"})");
    SelectAlone(*other);
    Send<pb::CopyObject>(R"({"operType": "Paste"})");
    RunFrames(2);

    EXPECT_EQ(keysOf(*other), source) << "the other box's own key is gone";
    EXPECT_EQ(keysOf(*box), source);
}

TEST_F(Editing, WithNothingSelectedCopyingDoesNothing) {
    selection.ClearSelectEntitys();
    // Sent without waiting for an answer, as none is to come.
    Send<pb::CopyObject>(R"({"operType": "CopySelf"})");
    RunFrames();
    EXPECT_THAT(received, IsEmpty());
}

TEST_F(Editing, ACameraLosesItsDeletedTargetAndTakesItsOwnTargetAlong) {
    CameraCom& cameras = *World::Com<CameraCom>();
    const Ref<ArchiveCamera> aiming = CameraCom::GetArchiveCamera(cameras.CreateCamera(true, false));
    // The target is an object of its own and not a part of the camera, which the next check makes
    // sure of. Only then does deleting it leave the camera behind.
    const Ref<ArchiveBase> target = aiming->targetTran->GetComponentInParent<ArchiveBase>();
    ASSERT_TRUE(target && target != Ref<ArchiveBase>(aiming));
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", target->index).c_str());
    RunFrames();
    ASSERT_TRUE(aiming);
    // The camera survives the loss of its target and turns into an ordinary one.
    EXPECT_FALSE(aiming->isTargetCamera());

    const Ref<ArchiveCamera> other = CameraCom::GetArchiveCamera(cameras.CreateCamera(true, false));
    // Only the camera is named in the request; the target's Ref turning false shows that it went
    // along.
    const Ref<Transform> locator = other->targetTran;
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", other->index).c_str());
    RunFrames();
    EXPECT_FALSE(other);
    EXPECT_FALSE(locator);
}

TEST_F(Editing, ACameraWhoseTargetGoesWithWhatItHangsOnAimsNoMore) {
    const Ref<ArchiveCamera> aiming = CameraCom::GetArchiveCamera(World::Com<CameraCom>()->CreateCamera(true, false));
    const Ref<ArchiveBase> target = aiming->targetTran->GetComponentInParent<ArchiveBase>();
    ASSERT_TRUE(target);
    Send<pb::EditCurSelectNodes>(
        fmt::format(R"({{"operType": "BindParent", "optValue": {}, "optIndex": {}}})", box->index, target->index)
            .c_str());
    ASSERT_TRUE(target->GetTransform().IsChildOf(box->GetTransform()));
    // The request names the box, so the target is deleted merely as something that hangs on it.
    // The camera has to notice that as well, and must log no error in the frames that follow.
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", box->index).c_str());
    RunFrames(3);
    ASSERT_FALSE(target);
    ASSERT_TRUE(aiming);
    EXPECT_FALSE(aiming->isTargetCamera());
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Editing, UndoPassesOverObjectsDeletedSince) {
    selection.ClearSelectEntitys();
    selection.AddSelect(box->GetTransform(), ObjType::Prop);
    selection.AddSelect(other->GetTransform(), ObjType::Prop);
    // Keeps the two entries so that they can be put into the history after the selection itself
    // has been let go.
    const auto pair = selection.selectTranList;
    input.UnSelectTargetObject(false);
    input.AddSelectHistory(pair);
    const int otherIndex = other->index;
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", otherIndex).c_str());
    RunFrames();

    // The step back restores a selection of two, one of which no longer exists, so the box alone
    // comes back. The step forward leads to the empty selection again.
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), ElementsAre(box->index));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_THAT(Selected(), IsEmpty());
}

TEST_F(Editing, GroupMembersLineUpWithTheFirst) {
    other->GetTransform().SetPosition({0.8f, 0.5f, 2});
    std::vector<Shared<ObjTranInfo>> members = {MakeShared<ObjTranInfo>(box->GetTransform(), ObjType::Prop),
                                                MakeShared<ObjTranInfo>(other->GetTransform(), ObjType::Prop)};
    const Ref<GoEntity> group = World::Com<GroupCom>()->CreateGroupByTranInfos(members);
    ASSERT_TRUE(group);
    selection.ClearSelectEntitys();
    selection.AddSelect(group->GetTransform(), ObjType::Group);
    const Vec3 first = box->GetTransform().Position();
    // The first member is the reference. The other goes from (0.8, 0.5, 2) to x = 0 and then to z
    // = 0, and keeps its height of 0.5.
    selection.ResetAlignX();
    selection.ResetAlignZ();
    EXPECT_THAT(other->GetTransform().Position(), IsNear(Vec3{first.x, 0.5f, first.z}));

    selection.ResetAlignCenter();
    // The group moves to the middle of its members: (0, 0, 0) and (0, 0.5, 0) give (0, 0.25, 0).
    // As they are its children, their positions have to be held while it moves.
    EXPECT_THAT(group->GetTransform().Position(), IsNear((first + other->GetTransform().Position()) / 2));
    EXPECT_THAT(box->GetTransform().Position(), IsNear(first)) << "Members stay where they are";
}

TEST_F(Editing, DeletingAPartOfATemplateTakesTheWholeTemplate) {
    const Ref<GoEntity> holder = World::Com<AssetsCom>()->SaveAsPrefab(*box, "mine", DataPath("mine.bytes"));
    ASSERT_TRUE(holder);
    // Saving as a template hangs the same box below a new holder, so the saved Ref still stands
    // for it.
    ASSERT_EQ(box->GetTransform().Parent().Get(), &holder->GetTransform());
    const int boxIndex = box->index, holderIndex = holder->id;
    // The request names the part and not its holder, yet both go, while the box outside the
    // template stays.
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", boxIndex).c_str());
    Await(pb::Command::SceneSnapshot);
    RunFrames();
    EXPECT_FALSE(Find(boxIndex));
    EXPECT_FALSE(Find(holderIndex));
    EXPECT_TRUE(Find(other->index));
}

}  // namespace
}  // namespace Kuvo3
