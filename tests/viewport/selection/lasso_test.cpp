/*
 * Drives rectangle selection by feeding touches to Input, and checks what ends up selected, what
 * the host is told and what undo restores. The fixture stands three props around the view's axis,
 * so a test picks which pivots its rectangle covers by offsets in screen pixels. Drag leaves the
 * finger down and the rectangle open, so a test can inspect the band between Drag and Release; the
 * selection is read after the finger is lifted. Tests of the held-finger start feed the touches
 * themselves, because Drag moves too soon for a hold. One test at the end calls the
 * point-in-rectangle check directly.
 */
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/base/scoped.h"
#include "platform/canvas/rect_transform.h"
#include "render/layers/camera_picture_size.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "selection_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The props are placed from the view's own transform and not at fixed world points, so ahead stays
// on the view's axis wherever the camera happens to start. The constructor leaves the mode at
// Lasso with props alone selectable; a test that wants another mode or kind sets it itself.
class Lasso : public SelectionTest {
protected:
    Lasso() {
        const Transform& eye = View().GetTransform();
        ahead = AddProp("pro_box", eye.Position() + eye.Forward() * 4);
        aside = AddProp("pro_box", eye.Position() + eye.Forward() * 4 + eye.Right() * 3);
        behind = AddProp("pro_box", eye.Position() - eye.Forward() * 3);
        // Props alone may be selected, so that a camera or another object whose pivot falls in a
        // rectangle cannot disturb the exact lists the tests compare.
        Send<pb::SetSelectionType>(R"({"selTypes": ["Prop"]})");
        SetMode("Lasso");
        // Needs ahead in place and the camera where the tests will use it: the point is computed
        // once, here, and does not follow a later move of either.
        centre = ScreenOf(ahead->GetTransform().Position());
    }

    /// One finger, as the host feeds it: the input service starts the rectangle once the finger has moved past
    /// the drag threshold, 2 per cent of the screen's width, then stretches and ends it.
    static constexpr float kDragStart = 12;
    // Feeds began, a short move and the full move, with frames run after each so that they are
    // handled as separate steps. The short move is 12 pixels sideways towards the end point; on a
    // screen 540 wide, 2 per cent is 10.8, so 12 is just past the threshold. A drag from x 60 to x
    // -60 thus passes through 60, 48 and -60. Follow it with Release or another end of the touch,
    // or finger 0 stays down.
    void Drag(Vec2 from, Vec2 to) {
        // Emptied before the finger goes down, so the notices read later belong to this drag, from
        // its first touch on.
        received.clear();
        Input::FeedTouch(0, TouchPhase::Began, from);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Moved, from + Vec2{to.x < from.x ? -kDragStart : kDragStart, 0});
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Moved, to);
        RunFrames();
    }
    // Lifts finger 0 at the position Input holds for the pointer, so the end of the touch brings
    // no new corner and the rectangle keeps the size of its last move.
    void Release() {
        Input::FeedTouch(0, TouchPhase::Ended, Input::PointerPosition());
        RunFrames();
    }
    // Goes through received in order and takes the operation type out of each lasso command,
    // skipping other commands. Nothing is removed from received, so a test can read the notices
    // again or look at the other commands afterwards.
    std::vector<pb::OnLassoOperation::OperType> LassoNotices() const {
        std::vector<pb::OnLassoOperation::OperType> types;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::OnLassoOperation) {
                types.push_back(Unpack<pb::OnLassoOperation>(command.details()).opertype());
            }
        }
        return types;
    }

    Ref<ArchiveBase> ahead, aside, behind;
    // Screen position of ahead's pivot. Offsets added to it are pixels, so centre + {60, -50} and
    // centre + {-60, 50} are opposite corners of a 120 by 100 rectangle with the pivot in its
    // middle.
    Vec2 centre;
    // Bound before the constructor's body runs, as default member initialisers are, so LayerCom
    // and its rectangle must exist once SelectionTest is constructed.
    RectTransform& band = *World::Com<LayerCom>()->selectBoxRect;
};

TEST_F(Lasso, ARectangleSelectsThePivotsInsideItAndInFrontOfTheCamera) {
    // behind lies on the view's axis just as ahead does, so its projected x and y would fall
    // inside the rectangle too. The negative depth is what tells the two apart, and the test would
    // prove nothing about it if this did not hold.
    ASSERT_LT(View().WorldToScreenPoint(behind->GetTransform().Position()).z, 0);
    Drag(centre + Vec2{60, -50}, centre + Vec2{-60, 50});
    EXPECT_TRUE(band.GetObject().IsActive());
    // The pivot sits at the corner where the finger went down. The drag ran towards smaller x and
    // larger y, so the start is the right edge (1) and the low edge (0).
    EXPECT_EQ(band.Pivot(), (Vec2{1, 0}));
    // 60 - (-60) = 120 and 50 - (-50) = 100. Measured from the first short move, at x 48, the
    // width would be 108.
    EXPECT_EQ(band.SizeDelta(), (Vec2{120, 100})) << "from where the finger went down";
    Release();

    EXPECT_FALSE(band.GetObject().IsActive());
    EXPECT_THAT(LassoNotices(), ElementsAre(pb::OnLassoOperation::Start, pb::OnLassoOperation::End));
    // The order matters to the host: the touch ends first, then the new selection is reported, and
    // the rectangle's End comes last, when the selection is already known.
    EXPECT_THAT(ReceivedMethods(), ElementsAre("TouchInfoBy3D", "OnLassoOperation", "TouchInfoBy3D",
                                               "OnSelectChangeBy3D", "OnLassoOperation"));
    EXPECT_THAT(Reported(), ElementsAre(ahead->index));

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), IsEmpty());
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_THAT(Selected(), ElementsAre(ahead->index)) << "Undo brings back one object in this mode too";
}

// A rectangle moves no camera: the host hears only that the view was touched, and of the rectangle on its own.
TEST_F(Lasso, TheHostHearsARectangleAsATouchAndNotAsATurnOfTheCamera) {
    // Lists the touch notices as pairs of touch type and operation, in order, and checks on the
    // way that each has operation index 0 and carries no changed node.
    const auto touches = [this] {
        std::vector<std::pair<pb::TouchInfoBy3D::TouchType, pb::TouchInfoBy3D::OperType>> told;
        for (const pb::Command& command : received) {
            if (command.main() != pb::Command::TouchInfoBy3D) continue;
            const auto info = Unpack<pb::TouchInfoBy3D>(command.details());
            EXPECT_EQ(info.operindex(), 0);
            EXPECT_FALSE(info.has_changenode());
            told.emplace_back(info.touchtype(), info.opertype());
        }
        return told;
    };
    // A copy of the pose, not a reference to the transform, so it still holds the old values when
    // the test compares at its end.
    const Pose before = View().GetTransform().WorldPose();

    Drag(centre + Vec2{60, -50}, centre + Vec2{-60, 50});
    Release();
    EXPECT_THAT(touches(), ElementsAre(std::pair(pb::TouchInfoBy3D::Begin, pb::TouchInfoBy3D::Move),
                                       std::pair(pb::TouchInfoBy3D::End, pb::TouchInfoBy3D::Move)))
        << "in the rectangle's mode";

    // A finger held still starts the rectangle with no begin of a drag, and it ends as one.
    SetMode("Single");
    // The touches below are fed without Drag, so received has to be emptied by hand, or the Begin
    // of the first part would be counted here.
    received.clear();
    Input::FeedTouch(0, TouchPhase::Began, centre + Vec2{60, -50});
    RunSeconds(1.1);
    Input::FeedTouch(0, TouchPhase::Moved, centre + Vec2{-60, 50});
    RunFrames();
    Release();
    EXPECT_THAT(LassoNotices(), ElementsAre(pb::OnLassoOperation::Start, pb::OnLassoOperation::End));
    EXPECT_THAT(touches(), ElementsAre(std::pair(pb::TouchInfoBy3D::End, pb::TouchInfoBy3D::Move)))
        << "after a finger held still";
    // A further second gives any motion left over from the drags time to show before the pose is
    // compared, and the comparison allows no tolerance.
    RunSeconds(1);
    EXPECT_EQ(View().GetTransform().WorldPose().position, before.position);
    EXPECT_EQ(View().GetTransform().WorldPose().rotation, before.rotation);
}

TEST_F(Lasso, TheRectangleStartsWhereTheFingerWentDownNotWhereTheDragWasKnown) {
    // Pressed just left of the pivot and dragged right: the drag is only known past the pivot.
    Drag(centre + Vec2{-kDragStart / 2, -50}, centre + Vec2{60, 50});
    EXPECT_EQ(band.Pivot(), (Vec2{0, 0}));
    // The press is 6 left of the pivot and the short move adds 12, so the drag becomes known 6 to
    // the right of it. A rectangle begun there would span x 6 to 60 and miss the pivot at 0; begun
    // at the press it spans -6 to 60 and holds it.
    EXPECT_EQ(band.AnchoredPosition(), (centre + Vec2{-kDragStart / 2, -50}));
    Release();
    EXPECT_THAT(Selected(), ElementsAre(ahead->index));
}

TEST_F(Lasso, AFingerHeldStillThenDraggedDrawsTheRectangleAndSaysWhatItDoes) {
    SetMode("Single");
    std::vector<std::string> told;
    const auto listener = [&told](const std::string& text) { told.push_back(text); };
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, this, listener);
    const Vec2 from = centre + Vec2{60, -50};
    Input::FeedTouch(0, TouchPhase::Began, from);
    RunSeconds(1.1);  // The finger is held still, and reported as resting each frame.
    Input::FeedTouch(0, TouchPhase::Moved, centre + Vec2{-60, 50});
    RunFrames();
    EXPECT_TRUE(band.GetObject().IsActive());
    EXPECT_EQ(band.SizeDelta(), (Vec2{120, 100}));
    // One message in all, though the finger rested through 1.1 seconds of frames and then moved:
    // the hint is given once for a rectangle, not again each frame.
    ASSERT_THAT(told, ElementsAre("框选：拖出方框，松开时选中原点在框里的物体"));
    Release();
    EXPECT_THAT(Selected(), ElementsAre(ahead->index));
    // The text on release counts what was caught, one object here. The last message is compared,
    // whatever was said before it.
    EXPECT_EQ(told.back(), "框选：选中 1 个物体");

    // An empty rectangle says so.
    Input::FeedTouch(0, TouchPhase::Began, {30, 900});
    RunSeconds(1.1);
    Input::FeedTouch(0, TouchPhase::Moved, {70, 930});
    RunFrames();
    Release();
    // listener refers to told, a local of this test, and is taken off with the same event, owner
    // and function it was added with. The check below needs just what told already holds.
    EventManager::RemoveEventListener(UIEvent::IMMEDIATE_COMMAND, this, listener);
    EXPECT_EQ(told.back(), "框选：没有物体的原点在框里");
}

TEST_F(Lasso, ARectangleThatCatchesOneObjectSelectsItAsATapDoesWhereATapSelectsOne) {
    // The rows that open for the object act on the one a tap would have chosen: here not on the prop chosen before.
    SetMode("Single");
    // Gives the tag a bearer before the rectangle is drawn. Without it the test could not tell a
    // tag that moves to the caught object from one that is merely set.
    input.SelectTargetObject(Ring::GetGoEntity(aside->GetObject()), true, false, true);
    Input::FeedTouch(0, TouchPhase::Began, centre + Vec2{60, -50});
    RunSeconds(1.1);
    Input::FeedTouch(0, TouchPhase::Moved, centre + Vec2{-60, 50});
    RunFrames();
    // Emptied while the finger is still down, so a SelectObject found below can come from the
    // release alone and not from choosing aside.
    received.clear();
    Release();
    EXPECT_THAT(Selected(), ElementsAre(ahead->index));
    const Ref<GoEntity> tagged = Ring::Get().GetGoEntity<SelectedTarget>();
    ASSERT_TRUE(tagged);
    // The tag sits on the entity, while the test holds the object's ArchiveBase, so the two are
    // compared through the component.
    EXPECT_EQ(tagged->GetComponent<ArchiveBase>(), ahead);
    EXPECT_THAT(ReceivedMethods(), testing::Contains("SelectObject"));

    // Two objects caught are a group, which no single object stands for.
    const Vec2 right = ScreenOf(aside->GetTransform().Position());
    // From 60 right of aside's pivot to 60 left of ahead's, which puts both pivots inside. The
    // order in which they are caught is left open by the check below.
    Input::FeedTouch(0, TouchPhase::Began, right + Vec2{60, -50});
    RunSeconds(1.1);
    Input::FeedTouch(0, TouchPhase::Moved, centre + Vec2{-60, 50});
    RunFrames();
    Release();
    EXPECT_THAT(Selected(), testing::UnorderedElementsAre(ahead->index, aside->index));
    // ahead bore the tag after the first rectangle, so the second one has to take it off and not
    // merely refrain from setting it.
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
}

TEST_F(Lasso, AnEmptyRectangleDeselectsEverythingInOneStep) {
    SetMode("Single");
    // With nothing selected an empty rectangle would have nothing to take back. aside is chosen in
    // mode Single and stays selected through the change to Lasso, which is why the undo at the end
    // can bring it back.
    input.SelectTargetObject(Ring::GetGoEntity(aside->GetObject()), true, false, true);
    SetMode("Lasso");
    Drag({30, 900}, {70, 930});  // Clear of the props, and of the orientation cube at the bottom left.
    Release();
    EXPECT_THAT(ReceivedMethods(), testing::Contains("UnSelectObject"));
    EXPECT_THAT(Reported(), IsEmpty());

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Selected(), ElementsAre(aside->index));
}

TEST_F(Lasso, ACancelledTouchOrASecondFingerEndsTheRectangle) {
    Drag(centre + Vec2{60, -50}, centre + Vec2{-60, 50});
    // A cancelled touch closes the rectangle as lifting the finger does: the host gets its End,
    // and what lies inside is selected.
    Input::FeedTouch(0, TouchPhase::Cancelled, Input::PointerPosition());
    RunFrames();
    EXPECT_FALSE(band.GetObject().IsActive());
    EXPECT_THAT(LassoNotices(), ElementsAre(pb::OnLassoOperation::Start, pb::OnLassoOperation::End));
    EXPECT_THAT(Reported(), ElementsAre(ahead->index));

    Drag(centre + Vec2{60, -50}, centre + Vec2{-60, 50});
    // Finger 0 is still down and has not moved since, so the second finger alone is what ends the
    // rectangle.
    Input::FeedTouch(1, TouchPhase::Began, {400, 800});
    RunFrames();
    EXPECT_FALSE(band.GetObject().IsActive());
    EXPECT_THAT(LassoNotices(), ElementsAre(pb::OnLassoOperation::Start, pb::OnLassoOperation::End));
    // Both fingers are lifted before the next drag; a touch still open would make that drag a
    // gesture of two fingers.
    Input::FeedTouch(1, TouchPhase::Ended, {400, 800});
    Input::FeedTouch(0, TouchPhase::Ended, Input::PointerPosition());
    RunFrames();

    // The next drag in another mode is the camera's again, not a rectangle left open.
    SetMode("Single");
    Drag({100, 300}, {300, 300});
    Release();
    EXPECT_THAT(LassoNotices(), IsEmpty());
}

// What the view does not show is not selected, however it was hidden: by a display layer, or with its group.
TEST_F(Lasso, ARectangleAndSelectAllLeaveOutWhatIsHidden) {
    Send<pb::SetSelectionType>(R"({"selTypes": ["Prop", "Group"]})");
    SetMode("Lasso");
    selection.AddSelect(ahead->GetTransform(), ObjType::Prop);
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    // Checks that the commands above really hid the prop. Otherwise a rectangle that misses it for
    // some other reason would pass for the right behaviour.
    ASSERT_FALSE(ahead->GetObject().IsActiveInHierarchy());

    selection.ClearSelectEntitys();
    selection.AddSelect(aside->GetTransform(), ObjType::Prop);
    Send<pb::EditGroup>(R"({"operType": "CreateBySelect"})");
    // The search starts at aside's parent because aside has an ArchiveBase of its own, which a
    // search from aside itself could return instead of the group's.
    const Ref<ArchiveBase> group = aside->GetTransform().Parent()->GetComponentInParent<ArchiveBase>();
    ASSERT_TRUE(group && group->nodeType == pb::Group);
    selection.ClearSelectEntitys();
    selection.AddSelect(group->GetTransform(), ObjType::Group);
    // Turns off the group and not aside itself: aside becomes inactive through its parent, the
    // second of the two ways of hiding tested here.
    Send<pb::EditCurSelectNodes>(R"({"operType": "SetActive", "optBool": false})");
    ASSERT_FALSE(aside->GetObject().IsActiveInHierarchy());
    selection.ClearSelectEntitys();

    // A hidden object keeps its position, so its pivot can still be projected and the rectangle
    // drawn over the place where it would be.
    const Vec2 right = ScreenOf(aside->GetTransform().Position());
    Drag(right + Vec2{60, -50}, centre + Vec2{-60, 50});
    Release();
    EXPECT_THAT(Selected(), IsEmpty()) << "a rectangle";
    Send(pb::Command::SelectAllObj);
    // behind is taken although it stands behind the camera: select all asks whether an object is
    // hidden, not whether it lies within the picture. A rectangle, by contrast, would leave it
    // out.
    EXPECT_THAT(Selected(), ElementsAre(behind->index)) << "select all";

    // Brings back the layer but not the group, so of the two pivots under the next rectangle ahead
    // alone may be caught.
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": true})");
    Drag(right + Vec2{60, -50}, centre + Vec2{-60, 50});
    Release();
    EXPECT_THAT(Selected(), ElementsAre(ahead->index)) << "shown again";
}

// The view's switches hide whole kinds of object. Neither a rectangle nor select-all takes what they hide, so that no
// drag moves what the artist cannot see.
TEST_F(Lasso, WhatTheViewsSwitchesHideIsLeftOutOfARectangleAndSelectAll) {
    // Sets or clears the one bit for props and leaves the other kinds as the view has them. The
    // bit is first or-ed in, so the result does not depend on its present state: with a mask of 5
    // and a prop bit of 2, shown sends 7 and hidden sends 5.
    const auto showProps = [this](bool shown) {
        const int everything = static_cast<int>(View().cullingMask | MaskOf(static_cast<int>(pb::SwitchDisplay::Prop)));
        Send<pb::SwitchDisplay>(
            fmt::format(R"({{"operType": "SetData", "disType": {}, "cameraIndex": -1}})",
                        shown ? everything : everything & ~MaskOf(static_cast<int>(pb::SwitchDisplay::Prop)))
                .c_str());
    };
    const Vec2 right = ScreenOf(aside->GetTransform().Position());
    showProps(false);
    Drag(right + Vec2{60, -50}, centre + Vec2{-60, 50});
    Release();
    EXPECT_THAT(Selected(), IsEmpty()) << "a rectangle";
    Send(pb::Command::SelectAllObj);
    EXPECT_THAT(Selected(), IsEmpty()) << "select all";

    showProps(true);
    Send(pb::Command::SelectAllObj);
    // behind belongs in this list as well, so the empty result above came from the switch and not
    // from where the camera looks.
    EXPECT_THAT(Selected(), ElementsAre(ahead->index, aside->index, behind->index)) << "shown again";
}

TEST_F(Lasso, AFingerHeldStillWhileTouchesPlaceTheBackgroundStartsNoRectangle) {
    SetMode("Single");
    // aside lies outside the rectangle that hold draws, so a rectangle drawn by mistake would
    // change the selection and be noticed.
    input.SelectTargetObject(Ring::GetGoEntity(aside->GetObject()), true, false, true);
    // The same gesture is used during the editing and after it, so a different outcome can come
    // from the background's state alone.
    const auto hold = [this] {
        received.clear();
        Input::FeedTouch(0, TouchPhase::Began, centre + Vec2{60, -50});
        RunSeconds(1.1);
        Input::FeedTouch(0, TouchPhase::Moved, centre + Vec2{-60, 50});
        RunFrames();
        Release();
    };
    Send<pb::QuadOperation>(R"({"operType": "Edit", "quadType": "BackGround"})");
    // The flag the test relies on: while touches place the background, the input service has
    // camera operation turned off.
    ASSERT_FALSE(input.canOptCamera);
    hold();
    EXPECT_THAT(LassoNotices(), IsEmpty());
    EXPECT_FALSE(band.GetObject().IsActive());
    // Neither the hold nor the release touched the selection; an empty rectangle or a tap on empty
    // space would have cleared it.
    EXPECT_THAT(Selected(), ElementsAre(aside->index));

    // Once the background is placed, a finger held still draws a rectangle again.
    Send<pb::QuadOperation>(R"({"operType": "EndEdit", "quadType": "BackGround"})");
    hold();
    EXPECT_THAT(LassoNotices(), ElementsAre(pb::OnLassoOperation::Start, pb::OnLassoOperation::End));
    EXPECT_THAT(Selected(), ElementsAre(ahead->index));
}

TEST_F(Lasso, InTheCameraViewARectangleSelectsThePivotWhereTheViewShowsIt) {
    // A view of 400 by 200 at (20, 100), its picture drawn at 800 by 400: a touch reaches the picture shifted and
    // doubled, and a rectangle catches a pivot where the view shows it, not where the picture holds it, whether no
    // page is open or one of twice the view's size is.
    const Transform& eye = View().GetTransform();
    // Raised above the view's axis, where ahead stands, so that an 80 by 60 rectangle around this
    // prop's pivot does not hold ahead's as well.
    const Ref<ArchiveBase> seen = AddProp("pro_box", eye.Position() + eye.Forward() * 4 + eye.Up() * 1.2f);
    for (const bool hasPage : {false, true}) {
        std::optional<pb::OpenPainting>& page = World::Com<PaintingCom>()->tempPaintingMsg;
        // The message belongs to PaintingCom and lasts from one round to the next, so it is
        // emptied before the page is set or left out.
        page.reset();
        if (hasPage) page = Msg<pb::OpenPainting>(R"({"pageSize": {"width": 800, "height": 400}})");
        Send<pb::SetViewMode>(
            R"({"mode": "Camera", "mixedStartPos": {"x": 20, "y": 100}, "mixedViewSize": {"width": 400, "height": 200}})");
        SetCameraPictureSize({800, 400});
        const LayerCom& layers = *World::Com<LayerCom>();
        ASSERT_TRUE(layers.IsViewModeCamera());
        // The width of this rectangle serves as a scale: 800 pixels of picture over 400 of view
        // give 2.
        ASSERT_EQ(layers.OffsetRect().width, 2) << "page " << hasPage;
        const Vec2 inPicture = ScreenOf(seen->GetTransform().Position());
        // The way back from picture to view: halve, then shift. A pivot at (400, 100) in the
        // picture shows at (220, 150), and a touch there is mapped to (200 * 2, 50 * 2), the
        // picture's (400, 100) again.
        const Vec2 onView = inPicture / 2.0f + Vec2{20, 100};
        const Vec3 touched = MapToView({onView.x, onView.y, 0}, true, layers.OffsetRect());
        ASSERT_NEAR(touched.x, inPicture.x, 1e-3);
        ASSERT_NEAR(touched.y, inPicture.y, 1e-3);

        Drag(onView + Vec2{40, -30}, onView + Vec2{-40, 30});
        Release();
        EXPECT_THAT(Selected(), ElementsAre(seen->index)) << "page " << hasPage;

        // The same point taken as a touch lands elsewhere: (400, 100) on the screen maps to (760,
        // 0) in the picture, so the pivot is not under this rectangle.
        Drag(inPicture + Vec2{40, -30}, inPicture + Vec2{-40, 30});
        Release();
        EXPECT_THAT(Selected(), IsEmpty()) << "the picture's own pixels are not where the view shows them";
    }
}

TEST_F(Lasso, ACameraIsLeftOutWhileItIsTheOneInUse) {
    Send<pb::SetSelectionType>(R"({"selTypes": ["Camera"]})");
    Ref<ArchiveCamera> camera;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& each) {
        if (each.GetName() == "c_1") camera = each;
    });
    ASSERT_TRUE(camera);
    const Transform& eye = View().GetTransform();
    camera->GetTransform().SetPosition(eye.Position() + eye.Forward() * 4 + eye.Right() * 1.5f);
    const Vec2 at = ScreenOf(camera->GetTransform().Position());
    CameraCom& cameras = *World::Com<CameraCom>();
    // The first drag needs c_1 not to be the camera in use, so the starting state is checked and
    // not taken for granted.
    ASSERT_EQ(cameras.curVCameraId, "c_0");

    Drag(at + Vec2{40, -30}, at + Vec2{-40, 30});
    Release();
    EXPECT_THAT(Selected(), ElementsAre(camera->index)) << "another camera than the one in use";

    Send<pb::UnSelectObject>(R"({"object": -1})");
    // Just the id of the camera in use is changed. The camera, its place and the rectangle stay
    // those of the first drag, so a different result comes from the id.
    const ScopedValue inUse(cameras.curVCameraId, std::string("c_1"));
    Drag(at + Vec2{40, -30}, at + Vec2{-40, 30});
    Release();
    // The rectangle itself ran from start to end as usual, so the empty selection below is not
    // owed to a drag that failed to start.
    EXPECT_THAT(LassoNotices(), ElementsAre(pb::OnLassoOperation::Start, pb::OnLassoOperation::End));
    EXPECT_THAT(Selected(), IsEmpty());
}

// A camera that aims at a target carries its pose on its model, which is what the view shows and select-all takes.
TEST_F(Lasso, ARectangleTakesACameraWithATargetByItsModel) {
    Send<pb::SetSelectionType>(R"({"selTypes": ["Camera"]})");
    const Ref<ArchiveCamera> camera = CameraCom::FindCamera(1);
    ASSERT_TRUE(camera);
    camera->SwitchCameraMode(true);
    ASSERT_TRUE(camera->isTargetCamera() && camera->cameraTran);
    const Transform& eye = View().GetTransform();
    camera->GetTransform().SetPosition(eye.Position() + eye.Forward() * 4 - eye.Right() * 1.5f);
    // The root goes 1.5 to the left and the model 1.5 to the right, too far apart for one 80 pixel
    // rectangle to hold both. The model is placed second, so its world position stands even if
    // moving the root carried it along.
    camera->cameraTran->SetPosition(eye.Position() + eye.Forward() * 4 + eye.Right() * 1.5f);
    const Vec2 root = ScreenOf(camera->GetTransform().Position());
    const Vec2 model = ScreenOf(camera->cameraTran->Position());

    Drag(root + Vec2{40, -30}, root + Vec2{-40, 30});
    Release();
    EXPECT_THAT(Selected(), IsEmpty()) << "where nothing of it is drawn";

    Drag(model + Vec2{40, -30}, model + Vec2{-40, 30});
    Release();
    ASSERT_THAT(Selected(), ElementsAre(camera->index));
    // The camera's index would be the same whether its root or its model had been entered, so the
    // entry's transform is checked too.
    EXPECT_EQ(selection.selectTranList.front()->transform, camera->cameraTran) << "by the part that moves";

    Send(pb::Command::SelectAllObj);
    ASSERT_THAT(Selected(), ElementsAre(camera->index));
    EXPECT_EQ(selection.selectTranList.front()->transform, camera->cameraTran) << "select all";
}

// A rectangle that catches other objects ends a series of duplicates, as a tap on another object does: a copy of
// what it caught lies on it, not as far from it as the last copy was moved from its source.
TEST_F(Lasso, ACopyOfWhatARectangleCaughtLiesOnIt) {
    const auto around = [this](const ArchiveBase& object) {
        const Vec2 at = ScreenOf(object.GetTransform().Position());
        Drag(at + Vec2{40, -40}, at + Vec2{-40, 40});
        Release();
    };
    // Duplicates the current selection, waits for the host's reply and looks up the new object
    // under the first index the reply maps to. Callers check the result before they use it.
    const auto copy = [this] {
        Send<pb::CopyObject>(R"({"operType": "CopySelf"})");
        return Find(Await<pb::CopyObject>().indexmap(0).value());
    };
    around(*ahead);
    const Ref<ArchiveBase> first = copy();
    ASSERT_TRUE(first);
    // This move sets the series' step, one unit up. The next copy is expected to repeat it if the
    // series goes on.
    first->GetTransform().SetPosition(first->GetTransform().Position() + Vec3{0, 1, 0});
    RunFrames();

    around(*first);
    ASSERT_THAT(Selected(), ElementsAre(first->index));
    // With ahead at height h, the first copy was moved to h + 1, so a continued series puts this
    // one at h + 2.
    const Ref<ArchiveBase> second = copy();
    ASSERT_TRUE(second);
    EXPECT_THAT(second->GetTransform().Position(), IsNear(first->GetTransform().Position() + Vec3{0, 1, 0}))
        << "caught again, the copy goes on with the series";

    around(*aside);
    ASSERT_THAT(Selected(), ElementsAre(aside->index));
    // The step of one unit must not be applied here: aside is not the last copy, so its copy
    // starts at aside's own position.
    const Ref<ArchiveBase> third = copy();
    ASSERT_TRUE(third);
    EXPECT_THAT(third->GetTransform().Position(), IsNear(aside->GetTransform().Position()));
}

// The bounds are exclusive on all four sides, and the corners may come with the larger one first,
// as they do in the table, because a drag can run in either direction.
TEST_F(Lasso, APointOnAnEdgeIsOutside) {
    struct Case {
        Vec2 input;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true}, {{0, 5}, false}, {{10, 5}, false}, {{5, 0}, false}, {{5, 10}, false}, {{11, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjSelectCom::IsInRect({10, 10}, {0, 0}, c.input), c.inside) << c.input.x << ", " << c.input.y;
    }
    // Both corners have x 3, and no x lies strictly between 3 and 3, so even a point on the line
    // is outside.
    EXPECT_FALSE(ObjSelectCom::IsInRect({3, 0}, {3, 10}, {3, 5})) << "A rectangle without width holds nothing";
}

}  // namespace
}  // namespace Kuvo3
