#include "actor/rig/ik/ik_component.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/ar/ar_session.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/device/screen.h"
#include "platform/graphics/material.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/look_at_ik.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/media/video_reader.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/light.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "support/assets_test.h"
#include "support/graphics_test.h"
#include "viewport/ar/ar_com.h"
#include "viewport/ar/ar_event.h"
#include "viewport/ar/ar_model.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Op = pb::ArOperation;

/// A new scene in the default view mode with "c_0" current, a box at (1, 0, 2), and a device that sees a floor of
/// 10 by 10 metres at the origin.
class ArMode : public AssetsTest {
protected:
    explicit ArMode(Drawing drawing = Drawing::Off) : AssetsTest(drawing) {
        ArDevices::Get().session = device;
        device->ShowPlane({.id = 7, .pose = {}, .size = {10, 10}});
        OpenScene();
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        box = AddBox({1, 0, 2});
        EventManager::AddEventListener(MODEL_EVENT::UPDATE_VIEWMODE, this,
                                       [this](pb::SetViewMode::ViewMode mode) { modes.push_back(mode); });
    }

    static Ref<ArchiveBase> AddBox(Vec3 position) {
        const Ref<GoEntity> prop = World::Com<AssetsCom>()->AddPropWithGameobj(*Cube("box"), "box");
        prop->GetTransform().SetPosition(position);
        return prop->GetComponent<ArchiveBase>();
    }

    void Operate(Op::OperType type, bool optBool = false) {
        pb::ArOperation request;
        request.set_opertype(type);
        request.set_optbool(optBool);
        Send(request);
    }

    /// Enters as the front end does, which answers the view-mode event, and has the AR camera look straight down
    /// from 2 metres, with +z at the top of the screen.
    void Enter() {
        Operate(Op::EnterAR);
        Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
        const Ref<ArchiveCamera> camera = ar.arArchiveCamera;
        camera->GetBindTran().SetWorldPose({{0, 2, 0}, Quat::Look(-kUp, kForward)});
        camera->UpdateVirtualPosToCamera(false);
        RunFrames(2);  // So that a fixed step has placed the root.
    }

    /// The screen pixel above a point of the floor.
    Vec2 PixelAbove(Vec3 floorPoint) const {
        const float halfHeight = 2 * std::tan(ToRadians(View().fieldOfView) / 2);
        const Vec2 screen = ToVec2(Screen::Get().size);
        return Vec2{0.5f, 0.5f} * screen + Vec2{floorPoint.x, floorPoint.z} / (2 * halfHeight) * screen.y;
    }

    static Camera& View() { return *World::Com<LayerCom>()->mainCamera(); }
    Transform& Root() const { return ar.targetObj->GetTransform(); }

    void Touch(TouchPhase phase, Vec2 pixel) {
        Input::FeedTouch(0, phase, pixel);
        RunFrames();
    }

    std::shared_ptr<ScriptedArSession> device = std::make_shared<ScriptedArSession>();
    ARSublineCom& ar = *World::Com<ARSublineCom>();
    CameraCom& cameras = *World::Com<CameraCom>();
    InputCom& input = *World::Com<InputCom>();
    Ref<ArchiveBase> box;
    std::vector<pb::SetViewMode::ViewMode> modes;
};

TEST_F(ArMode, EnteringGathersTheSceneAndQuittingGivesEverythingBack) {
    device->LosePlane(7);
    Operate(Op::EnterAR);
    RunFrames(3);
    const auto snapshot = Ask<pb::SceneSnapshot>();
    const auto root = std::ranges::find(snapshot.root().nodes(), "AiRootTran", &pb::ArchiveNode::id);
    ASSERT_NE(root, snapshot.root().nodes().end());
    ASSERT_EQ(root->nodes_size(), 1);
    EXPECT_EQ(root->nodes(0).index(), box->index);
    EXPECT_TRUE(cameras.curArchive->cameraNode().isarcamera());
    EXPECT_EQ(cameras.curVCameraId, "c_2");
    EXPECT_FALSE(input.canOptCamera);
    EXPECT_FALSE(ar.isShowCtrl) << "Until the first plane";
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{1, 1, 1})) << "Nor does the root move or show";

    // Placing the scene moves and shrinks the root; leaving puts the box back where it stood.
    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    device->ShowPlane({.id = 7, .pose = {}, .size = {10, 10}});
    RunFrames(3);
    EXPECT_TRUE(ar.isShowCtrl);
    EXPECT_FLOAT_EQ(Root().LocalScale().x, 0.1f);
    // Entering again gathers a box made meanwhile and keeps the root, the camera and where to return to.
    const Ref<ArchiveBase> later = AddBox({-1, 0, 0});
    later->GetTransform().SetParent(nullptr);
    Operate(Op::EnterAR);
    RunFrames();
    EXPECT_EQ(later->GetTransform().Parent().Get(), &Root());
    EXPECT_EQ(Ring::Get().Collect<ArchiveArRoot>().size(), 1u);
    EXPECT_EQ(cameras.curVCameraId, "c_2");
    Operate(Op::QuitAR);
    RunFrames();
    EXPECT_FALSE(ar.isArModel);
    EXPECT_TRUE(input.canOptCamera);
    EXPECT_FALSE(box->GetTransform().Parent());
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{1, 0, 2}));
    EXPECT_EQ(cameras.curVCameraId, "c_0");
    EXPECT_THAT(modes, ElementsAre(pb::SetViewMode::Camera, pb::SetViewMode::Camera, pb::SetViewMode::Default));
    EXPECT_FALSE(ARModel::Instance().arCore) << "The tracking has ended";
    EXPECT_EQ(device->resetCount, 1);
    // A drag orbits the view again.
    const Vec3 before = View().GetTransform().Position();
    for (int step = 0; step <= 10; ++step) {
        Touch(step == 0 ? TouchPhase::Began : TouchPhase::Moved, {170 + 20.0f * step, 480});
    }
    Touch(TouchPhase::Ended, {370, 480});
    RunSeconds(1);
    EXPECT_GT(Distance(View().GetTransform().Position(), before), 0.5f);

    Operate(Op::QuitAR);
    EXPECT_THAT(modes, testing::SizeIs(3)) << "Outside AR mode nothing happens";
}

TEST_F(ArMode, TheRootPreviewsUnderTheScreenAndATouchFixesIt) {
    Enter();
    // The preview point is a third of the way up the screen, so below the middle of the view: towards -z.
    const float below = 2.0f / 3 * std::tan(ToRadians(View().fieldOfView) / 2);
    ASSERT_THAT(View().GetTransform().Position(), IsNear(Vec3{0, 2, 0}));
    ASSERT_THAT(View().GetTransform().Forward(), IsNear(-kUp));
    EXPECT_THAT(Root().Position(), IsNear(Vec3{0, 0, -below}, 1e-3f));
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{0.1f, 0.1f, 0.1f}));

    Touch(TouchPhase::Began, PixelAbove({1, 0, 1}));
    ARCom& tracking = *ARModel::Instance().arCore;
    EXPECT_TRUE(tracking.isFix);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{1, 0, 1}, 1e-3f));
    ASSERT_EQ(device->Anchors().size(), 1u);
    EXPECT_TRUE(device->Anchors()[0].keepWithoutTrackable);
    EXPECT_EQ(device->Anchors()[0].trackableId, 7);

    Touch(TouchPhase::Ended, PixelAbove({1, 0, 1}));
    Touch(TouchPhase::Began, PixelAbove({-1, 0, 0}));
    Touch(TouchPhase::Ended, PixelAbove({-1, 0, 0}));
    EXPECT_THAT(Root().Position(), IsNear(Vec3{1, 0, 1}, 1e-3f)) << "Fixed until it is placed anew";

    Operate(Op::SetIsMax, false);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{1, 0, 1}, 1e-3f));
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{0.1f, 0.1f, 0.1f}));
    Operate(Op::SetIsMax, true);
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{1, 1, 1}));

    Operate(Op::Locator);
    EXPECT_FALSE(tracking.isFix);
    EXPECT_FALSE(Root().GetObject().IsActive());
    EXPECT_EQ(device->resetCount, 1);
    RunFrames(3);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{0, 0, -below}, 1e-3f)) << "It previews again";

    // Without a surface under the preview point the root hides at the origin.
    device->LosePlane(7);
    device->ShowPlane({.id = 8, .pose = {{5, 0, 5}, {}}, .size = {1, 1}});
    RunFrames(3);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{}));
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{}));
}

// A press on the interface is the interface's, even where a button lies over the floor: it must not put the scene down
// under the button that was meant.
TEST_F(ArMode, APressOnTheInterfaceDoesNotPlaceTheRoot) {
    Enter();
    const Vec2 overButton = PixelAbove({1, 0, 1});
    const Ref<RectTransform> panel = RectTransform::Create("Panel");
    panel->GetObject().AddComponent<Canvas>();
    const Ref<RectTransform> button = RectTransform::Create("Button", panel->GetTransform());
    button->SetAnchors({0, 0});
    button->SetOffsets(overButton - Vec2{40, 40}, overButton + Vec2{40, 40});
    button->GetObject().AddComponent<RawImage>();
    RunFrames();
    const Vec3 preview = Root().Position();

    Touch(TouchPhase::Began, overButton);
    Touch(TouchPhase::Moved, PixelAbove({-1, 0, 0}));  // Sliding off the button onto the floor changes nothing.
    Touch(TouchPhase::Ended, PixelAbove({-1, 0, 0}));
    ARCom& tracking = *ARModel::Instance().arCore;
    EXPECT_FALSE(tracking.isFix);
    EXPECT_THAT(Root().Position(), IsNear(preview, 1e-3f));
    EXPECT_THAT(device->Anchors(), IsEmpty());

    Touch(TouchPhase::Began, PixelAbove({-1, 0, 0}));
    Touch(TouchPhase::Stationary, PixelAbove({-1, 0, 0}));
    EXPECT_TRUE(tracking.isFix) << "a press on the floor itself places it";
    EXPECT_THAT(Root().Position(), IsNear(Vec3{-1, 0, 0}, 1e-3f));
}

// A page of another shape than the screen shows the view in a frame: the scene goes down under the finger all the same,
// and the ring is dragged from where it is seen.
TEST_F(ArMode, InAFramedViewATouchPlacesTheRootUnderTheFinger) {
    Enter();
    Send<pb::SetViewMode>(
        R"({"mode": "Camera", "mixedStartPos": {"x": 40, "y": 200}, "mixedViewSize": {"width": 460, "height": 560}})");
    RunFrames(2);
    const auto pixelOver = [](Vec3 floorPoint) {
        const Vec3 across = View().WorldToViewportPoint(floorPoint);
        return Vec2{40, 200} + Vec2{across.x, across.y} * Vec2{460, 560};
    };
    ASSERT_GT(Distance(pixelOver({1, 0, 1}), PixelAbove({1, 0, 1})), 10.0f) << "the frame is not the screen";

    Touch(TouchPhase::Began, pixelOver({1, 0, 1}));
    Touch(TouchPhase::Ended, pixelOver({1, 0, 1}));
    ASSERT_TRUE(ARModel::Instance().arCore->isFix);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{1, 0, 1}, 0.01f));

    // The ring's middle is where it is seen, and a drag from there carries the root as far as the pointer goes.
    Operate(Op::SetIsMax, true);
    Input::FeedMouseMove(pixelOver({1.05f, 0, 1}));
    RunFrames();
    ASSERT_TRUE(ar.IsSelect({}));
    EXPECT_TRUE(ar.isSelectMove);
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    const Vec3 start{1.25f, 0, 1};  // Past the distance at which a drag begins.
    Input::FeedMouseMove(pixelOver(start));
    RunFrames(2);
    Input::FeedMouseMove(pixelOver(start - Vec3{0.5f, 0, 0}));
    RunFrames();
    EXPECT_THAT(Root().Position(), IsNear(Vec3{0.7f, 0, 1}, 0.01f)) << "0.05 beside the pointer, as when it was taken";
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(2);
}

// The size switch may be set before the scene stands anywhere: the preview stays small, and the scene takes the size
// once a touch places it. Placing it anew starts small again.
TEST_F(ArMode, FullSizeAskedForWhilePreviewingIsTakenOncePlaced) {
    Enter();
    Operate(Op::SetIsMax, true);
    RunFrames(2);
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{0.1f, 0.1f, 0.1f})) << "The preview";
    Touch(TouchPhase::Began, PixelAbove({1, 0, 1}));
    Touch(TouchPhase::Ended, PixelAbove({1, 0, 1}));
    ASSERT_TRUE(ARModel::Instance().arCore->isFix);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{1, 0, 1}, 1e-3f));
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{1, 1, 1}));

    Operate(Op::Locator);
    RunFrames(3);
    Touch(TouchPhase::Began, PixelAbove({-1, 0, 0}));
    Touch(TouchPhase::Ended, PixelAbove({-1, 0, 0}));
    ASSERT_TRUE(ARModel::Instance().arCore->isFix);
    EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{0.1f, 0.1f, 0.1f}));
}

TEST_F(ArMode, TheControlMovesAndTurnsTheRootWhileNothingIsSelected) {
    Enter();
    Touch(TouchPhase::Began, PixelAbove({0, 0, 0}));
    Touch(TouchPhase::Ended, PixelAbove({0, 0, 0}));
    Operate(Op::SetIsMax, true);
    ASSERT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f));

    const std::pair<float, bool> zones[][2] = {
        {{0.05f, true}, {0.05f, false}}, {{0.15f, false}, {0.15f, true}}, {{0.2f, false}, {0.2f, false}}};
    for (const auto& zone : zones) {
        Input::FeedMouseMove(PixelAbove({zone[0].first, 0, 0}));
        RunFrames();
        EXPECT_EQ(ar.IsSelect({}), zone[0].second || zone[1].second) << zone[0].first;
        EXPECT_EQ(std::pair(ar.isSelectMove, ar.isSelectRotate), std::pair(zone[0].second, zone[1].second))
            << zone[0].first;
    }
    // A scene hangs on the root, so the translucent disc is left out.
    EXPECT_FALSE(ar.arAxis.centre.empty());
    EXPECT_TRUE(ar.arAxis.fill.empty());
    EXPECT_FALSE(ar.arAxis.outerRing.empty());

    // A target that refused the gizmo's mode leaves the gizmo greyed after it has gone; the control is not the gizmo's.
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.SetTarget(box->GetTransform(), {gizmo.transformType});
    gizmo.SetTarget(nullptr);

    // The drag begins once the pointer has moved past the drag threshold, and is measured from the press: the root
    // keeps to the pointer on its plane from where it was taken.
    Input::FeedMouseMove(PixelAbove({0.05f, 0, 0}));
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    ASSERT_TRUE(ar.IsSelect({}));
    const float pixelsPerMetre = PixelAbove({1, 0, 0}).x - PixelAbove({}).x;
    const Vec3 start{0.05f + 12 / pixelsPerMetre, 0, 0};
    Input::FeedMouseMove(PixelAbove(start));
    RunFrames(2);
    Input::FeedMouseMove(PixelAbove(start + Vec3{0.5f, 0, 0.3f}));
    RunFrames();
    EXPECT_TRUE(ar.isTransforming);
    EXPECT_THAT(Root().Position(), IsNear(start + Vec3{0.5f, 0, 0.3f} - Vec3{0.05f, 0, 0}, 1e-3f));
    EXPECT_THAT(ReceivedMethods(), testing::Contains("OnTransformChangeBy3D"));
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(2);
    EXPECT_FALSE(ar.isTransforming);

    // Something selected takes the pointer away from the control.
    SelectOnly(*box);
    EXPECT_FALSE(ar.IsSelect({}));
    RunFrames();
    EXPECT_TRUE(ar.arAxis.centre.empty());
}

TEST_F(ArMode, DraggingAlongTheRingTurnsTheRootTheWayThePointerGoes) {
    Enter();
    Touch(TouchPhase::Began, PixelAbove({0, 0, 0}));
    Touch(TouchPhase::Ended, PixelAbove({0, 0, 0}));
    Operate(Op::SetIsMax, true);
    ASSERT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f));

    // Grabbed on the ring at +x, past the drag threshold, then pulled 2 cm towards -z: round the root clockwise as
    // seen from above, which turns +x towards -z.
    const float pixelsPerMetre = PixelAbove({1, 0, 0}).x - PixelAbove({}).x;
    const Vec3 grab{0.15f, 0, 0}, start{0.15f, 0, -12 / pixelsPerMetre}, end = start + Vec3{0, 0, -0.02f};
    Input::FeedMouseMove(PixelAbove(grab));
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    ASSERT_TRUE(ar.isSelectRotate);
    Input::FeedMouseMove(PixelAbove(start));
    RunFrames(2);
    Input::FeedMouseMove(PixelAbove(end));
    RunFrames();
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(2);

    // 500 degrees for each metre of travel along the ring, from the press, where each step ends, shared out over how
    // large the control looks from 2 metres: 2.3 tan(fov / 2) of that depth.
    const auto along = [](Vec3 at) { return Normalize(Cross(-at, kUp)); };
    const float distance = 2 * 2.3f * std::tan(ToRadians(View().fieldOfView) / 2);
    const float degrees = (Dot(start - grab, along(start)) + Dot(end - start, along(end))) * 500 / distance;
    ASSERT_GT(degrees, 1.0f);
    const Vec3 right = Root().Rotation() * kRight;
    EXPECT_LT(right.z, 0) << "turned against the pointer";
    EXPECT_NEAR(ToDegrees(std::atan2(-right.z, right.x)), degrees, 0.1f);
    EXPECT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f)) << "A turn does not move it";
}

TEST_F(ArMode, ADragDoesWhatThePartPressedDoesWhereverTheFingerGoesBeforeItStarts) {
    Enter();
    Touch(TouchPhase::Began, PixelAbove({0, 0, 0}));
    Touch(TouchPhase::Ended, PixelAbove({0, 0, 0}));
    Operate(Op::SetIsMax, true);
    ASSERT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f));

    // Pressed just inside the edge of a zone and drawn out of it a pixel a frame: the drag begins only some pixels
    // on, by when the finger is over another part of the control, or none.
    struct Case {
        Vec3 press;
        Vec2 way;  // In pixels.
        bool turns;
    };
    const Case cases[] = {{{0.06f, 0, 0}, {40, 0}, false}, {{0.175f, 0, 0}, {40, -40}, true}};
    const float pixelsPerMetre = PixelAbove({1, 0, 0}).x - PixelAbove({}).x;
    for (const Case& c : cases) {
        Root().SetWorldPose({});
        const Vec2 pressed = PixelAbove(c.press);
        Touch(TouchPhase::Began, pressed);
        for (int step = 1; step <= 40; ++step) Touch(TouchPhase::Moved, pressed + c.way * (step / 40.0f));
        Touch(TouchPhase::Ended, pressed + c.way);
        RunFrames();
        if (c.turns) {
            EXPECT_GT(Angle(Root().Rotation(), Quat{}), 5) << "pressed on the ring";
            EXPECT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f));
        } else {
            EXPECT_THAT(Root().Position(), IsNear(Vec3{c.way.x, 0, c.way.y} / pixelsPerMetre, 1e-3f))
                << "on the centre";
            EXPECT_LT(Angle(Root().Rotation(), Quat{}), 0.01f);
        }
    }
}

TEST_F(ArMode, TheControlTakesNoPointerBeforeItShows) {
    device->LosePlane(7);
    Enter();
    ASSERT_FALSE(ar.isShowCtrl);
    ASSERT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f));

    const float pixelsPerMetre = PixelAbove({1, 0, 0}).x - PixelAbove({}).x;
    Input::FeedMouseMove(PixelAbove({0.05f, 0, 0}));
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    EXPECT_FALSE(ar.IsSelect({}));
    for (const float x : {0.05f + 12 / pixelsPerMetre, 0.6f}) {
        Input::FeedMouseMove(PixelAbove({x, 0, 0}));
        RunFrames(2);
    }
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames();
    EXPECT_FALSE(ar.isTransforming);
    EXPECT_TRUE(ar.arAxis.centre.empty());
    EXPECT_THAT(Root().Position(), IsNear(Vec3{}, 1e-3f)) << "The scene moved under a control that was not drawn";
}

TEST_F(ArMode, ObjectsMadeInArModeHangOnTheRootAndOnlyTheLatestMovesToItsOrigin) {
    Enter();
    const Ref<ArchiveBase> first = AddBox({3, 0, 0});
    first->GetTransform().SetLocalPosition({3, 0, 0});
    const Ref<ArchiveBase> second = AddBox({4, 0, 0});
    second->GetTransform().SetLocalPosition({4, 0, 0});
    RunSeconds(0.1);
    EXPECT_EQ(first->GetTransform().Parent().Get(), &Root());
    EXPECT_EQ(second->GetTransform().Parent().Get(), &Root());
    EXPECT_THAT(first->GetTransform().LocalPosition(), IsNear(Vec3{3, 0, 0}));
    EXPECT_THAT(second->GetTransform().LocalPosition(), IsNear(Vec3{}));
}

TEST_F(ArMode, ACopyMadeInArModeStandsOnItsSourceWithWhatHangsOnIt) {
    const auto addProp = [this](const std::string& id) {
        pb::AddProp request;
        request.set_id(id);
        request.set_path(Resources::InstallFolder() / "library/pro" / (id + ".kvb"));
        Send(request);
        return Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
    };
    Enter();
    const Ref<ArchiveBase> table = addProp("pro_box"), ball = addProp("pro_sphere");
    RunSeconds(0.1);
    table->GetTransform().SetLocalPosition({2, 0, 1});
    Send<pb::EditCurSelectNodes>(
        fmt::format(R"({{"operType": "BindParent", "optValue": {}, "optIndex": {}}})", table->index, ball->index)
            .c_str());
    ball->GetTransform().SetLocalPosition({0, 1, 0.5f});
    Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", table->index).c_str());
    Send<pb::CopyObject>(R"({"operType": "CopySelf"})");
    RunSeconds(0.1);

    const auto& selection = World::Com<ObjSelectCom>()->selectTranList;
    ASSERT_EQ(selection.size(), 1u);
    const Ref<ArchiveBase> copy = selection.front()->archiveBase;
    ASSERT_TRUE(copy && copy != table);
    ASSERT_EQ(copy->AttachedObjects().size(), 1u);
    EXPECT_EQ(copy->GetTransform().Parent().Get(), &Root());
    EXPECT_THAT(copy->GetTransform().LocalPosition(), IsNear(Vec3{2, 0, 1}));
    EXPECT_THAT(copy->AttachedObjects().front()->GetTransform().LocalPosition(), IsNear(Vec3{0, 1, 0.5f}));
}

TEST_F(ArMode, DeletingTheRootThatArModeStandsOnDeletesNothing) {
    Enter();
    const int root = ar.targetObj->index;
    Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", root).c_str());
    Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", root).c_str());
    Send<pb::DelObject>(R"({"object": 0})");
    RunFrames(2);
    ASSERT_TRUE(ar.targetObj);
    EXPECT_TRUE(box);
    EXPECT_EQ(box->GetTransform().Parent().Get(), &Root());
}

// The AR button stays on offer in AR mode. Entering again while the scene stands on its surface takes in what has been
// made meanwhile, and leaves the scene where it stands, its control, its size and the background switch as they are.
TEST_F(ArMode, EnteringAgainLeavesThePlacedSceneAndItsControlAlone) {
    device->SetCameraImage(Image(4, 2, {10, 200, 30, 255}));
    Enter();
    Touch(TouchPhase::Began, PixelAbove({1, 0, 1}));
    Touch(TouchPhase::Ended, PixelAbove({1, 0, 1}));
    Operate(Op::SetIsMax, true);
    Root().Rotate(Quat::AngleAxis(30, kUp), Space::World);
    RunFrames();
    ASSERT_TRUE(ARModel::Instance().arCore->isFix);
    const Pose placed = Root().WorldPose();
    const Vec3 boxOnSurface = box->GetTransform().Position();
    const SceneLine& line = *Ring::Get().GetSingleton<SceneLine>();

    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture on" : "picture off");
        Operate(Op::SetIsShowBg, picture);
        const Ref<ArchiveBase> later = AddBox({});
        RunSeconds(0.1);
        later->GetTransform().SetParent(nullptr);
        later->GetTransform().SetPosition({-1, 0, 0});

        Operate(Op::EnterAR);
        RunFrames(3);
        EXPECT_THAT(Root().Position(), IsNear(placed.position, 1e-4f));
        EXPECT_LT(Angle(Root().Rotation(), placed.rotation), 0.01f);
        EXPECT_THAT(Root().LocalScale(), IsNear(Vec3{1, 1, 1}));
        EXPECT_THAT(box->GetTransform().Position(), IsNear(boxOnSurface, 1e-4f));
        EXPECT_EQ(later->GetTransform().Parent().Get(), &Root());
        EXPECT_THAT(later->GetTransform().LocalPosition(), IsNear(Vec3{-1, 0, 0}, 1e-4f))
            << "placed as the first entry places";
        EXPECT_TRUE(ar.isShowCtrl);
        EXPECT_FALSE(ar.arAxis.centre.empty()) << "The control went for good: no new surface is found";
        EXPECT_EQ(static_cast<bool>(SceneObject::Find("ARCameraBackground")), picture);
        EXPECT_EQ(line.showSk, !picture) << "The sky, against the switch";
        EXPECT_EQ(line.showX, !picture) << "The ground grid, against the switch";
    }
}

TEST_F(ArMode, ASceneLoadEndsArMode) {
    Enter();
    OpenScene();
    EXPECT_FALSE(ar.isArModel);
    EXPECT_TRUE(input.canOptCamera);
    EXPECT_FALSE(ARModel::Instance().arCore);
    EXPECT_FALSE(SceneObject::Find(std::string(ARSublineCom::kRigPath.substr(9)) + "(Clone)"));
}

TEST_F(ArMode, ATapSelectsWhatItPointsAtThoughTheViewFollowsTheDevice) {
    Enter();
    Touch(TouchPhase::Began, PixelAbove({}));
    Touch(TouchPhase::Ended, PixelAbove({}));
    Operate(Op::SetIsMax, true);
    RunSeconds(0.5);
    ASSERT_FALSE(input.canOptCamera);

    const Vec3 at = box->GetTransform().Position();
    received.clear();
    Touch(TouchPhase::Began, PixelAbove(at));
    Touch(TouchPhase::Ended, PixelAbove(at));
    RunSeconds(0.3);
    EXPECT_EQ(Unpack<pb::SelectObject>(Await(pb::Command::SelectObject).details()).object(), box->index);
    EXPECT_EQ(ARModel::Instance().arCore->target.Get(), &box->GetObject());
}

// The scene's origin lands under the finger that places it, and with it what stands there: that press places the
// scene and taps nothing, and later taps select as before.
TEST_F(ArMode, TheTouchThatPlacesTheSceneSelectsNothing) {
    const Ref<ArchiveBase> atOrigin = AddBox({});
    Enter();
    ASSERT_FALSE(atOrigin->GetComponent<SelectedTarget>());
    received.clear();
    // The press begins in a frame too short for a fixed step, so on the view, and the scene comes under it after.
    Input::FeedTouch(0, TouchPhase::Began, PixelAbove({}));
    RunFrames(1, 0.001);
    ASSERT_FALSE(ARModel::Instance().arCore->isFix);
    RunFrames(2);
    Touch(TouchPhase::Ended, PixelAbove({}));
    RunSeconds(0.5);
    ASSERT_TRUE(ARModel::Instance().arCore->isFix);
    EXPECT_FALSE(atOrigin->GetComponent<SelectedTarget>());
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("SelectObject")));

    Operate(Op::SetIsMax, true);
    RunSeconds(0.5);
    const Vec2 onBox = PixelAbove(box->GetTransform().Position());
    Touch(TouchPhase::Began, onBox);
    Touch(TouchPhase::Ended, onBox);
    RunSeconds(0.3);
    EXPECT_TRUE(box->GetComponent<SelectedTarget>());
}

TEST_F(ArMode, DragsBesideTheControlTellTheHostOfNoCameraMove) {
    Enter();
    Touch(TouchPhase::Began, PixelAbove({}));
    Touch(TouchPhase::Ended, PixelAbove({}));
    Operate(Op::SetIsMax, true);
    RunSeconds(0.5);
    const Vec3 view = ar.arArchiveCamera->GetBindTran().Position();

    // One finger, then two, well away from the control and the box.
    received.clear();
    const Vec2 from = PixelAbove({-0.8f, 0, -1.2f});
    Touch(TouchPhase::Began, from);
    for (int i = 1; i <= 6; ++i) Touch(TouchPhase::Moved, from + Vec2{15.0f * i, 0});
    Touch(TouchPhase::Ended, from + Vec2{90, 0});
    RunSeconds(0.3);
    Input::FeedTouch(0, TouchPhase::Began, from);
    Input::FeedTouch(1, TouchPhase::Began, from + Vec2{100, 0});
    RunFrames();
    for (int i = 1; i <= 6; ++i) {
        Input::FeedTouch(0, TouchPhase::Moved, from + Vec2{0, 10.0f * i});
        Input::FeedTouch(1, TouchPhase::Moved, from + Vec2{100, 10.0f * i});
        RunFrames();
    }
    Input::FeedTouch(0, TouchPhase::Ended, from + Vec2{0, 60});
    Input::FeedTouch(1, TouchPhase::Ended, from + Vec2{100, 60});
    RunFrames(2);

    using Info = pb::TouchInfoBy3D;
    std::vector<std::pair<int, Info::TouchType>> told;
    for (const pb::Command& command : received) {
        if (command.main() != pb::Command::TouchInfoBy3D) continue;
        const auto info = Unpack<Info>(command.details());
        told.emplace_back(info.touchcount(), info.touchtype());
        // The view follows the device alone: no camera is named as being turned, moved or zoomed.
        EXPECT_FALSE(info.has_changenode()) << info.ShortDebugString();
        EXPECT_EQ(info.operindex(), 0) << info.ShortDebugString();
    }
    EXPECT_THAT(told, ElementsAre(std::pair(1, Info::Begin), std::pair(1, Info::End), std::pair(2, Info::Begin),
                                  testing::Pair(testing::_, Info::End)));
    EXPECT_THAT(ar.arArchiveCamera->GetBindTran().Position(), IsNear(view, 1e-4f));
}

TEST_F(ArMode, TheFigureSelectedByATapLooksAtTheDevice) {
    Enter();
    Operate(Op::SetIsDir, true);  // Nothing has been tapped yet.
    EXPECT_THAT(SceneObject::FindAll<LookAtIk>(), IsEmpty());

    const Ref<GoEntity> figure = World::Com<AssetsCom>()->AddActorWithGameObject(*Figure("figure"), "figure");
    const Ref<KuvoLab::IKComponent> rig = figure->GetComponentInChildren<KuvoLab::IKComponent>();
    ASSERT_TRUE(rig);
    std::vector<bool> statuses;
    EventManager::AddEventListener(AREvent::AR_HEAD_STATUS, this, [&statuses](bool on) { statuses.push_back(on); });
    EventManager::Post(AREvent::RefreshSelect, Ref<Transform>(figure->GetTransform()));
    Operate(Op::SetIsDir, true);
    const auto looks = SceneObject::FindAll<LookAtIk>();
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0]->target.Get(), &View().GetTransform());
    EXPECT_TRUE(rig->isVRLook);
    EventManager::Post(AREvent::RefreshSelect, Ref<Transform>(figure->GetTransform()));
    EXPECT_THAT(statuses, ElementsAre(false, true));

    Operate(Op::SetIsDir, false);
    EXPECT_FALSE(looks[0]->IsEnabled());
    EXPECT_FALSE(rig->isVRLook);
    Operate(Op::QuitAR);
    RunFrames();
    EXPECT_THAT(SceneObject::FindAll<LookAtIk>(Inactive::Include), IsEmpty());
}

TEST_F(ArMode, ShadowsAndTheCameraPictureSwitchOnAndOff) {
    Enter();
    Operate(Op::SetIsShadow, true);
    Ref<Light> sun;
    Ring::Get().Execute<ArchiveLight>([&](ArchiveLight& light) {
        if (light.GetName() == "dir_0") sun = light.GetComponentInChildren<Light>(Inactive::Include);
    });
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->shadows, LightShadows::Hard);
    Operate(Op::SetIsShadow, false);
    EXPECT_EQ(sun->shadows, LightShadows::None);

    device->SetCameraImage(Image(4, 2, {10, 200, 30, 255}));
    const SceneLine& line = *Ring::Get().GetSingleton<SceneLine>();
    const float fieldOfView = View().fieldOfView;
    const auto expectPicture = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(line.showSk || line.showX);
        const Ref<SceneObject> picture = SceneObject::Find("ARCameraBackground");
        ASSERT_TRUE(picture);
        EXPECT_TRUE(View().Sees(picture->GetComponent<Renderer>()->WorldBounds()));
    };
    RunFrames();
    expectPicture("on entering, as the bar's switch shows");
    Operate(Op::SetIsShowBg, false);
    RunFrames();
    EXPECT_TRUE(line.showSk && line.showX);
    EXPECT_FALSE(SceneObject::Find("ARCameraBackground"));
    EXPECT_FLOAT_EQ(View().fieldOfView, fieldOfView);
    Operate(Op::SetIsShowBg, true);
    RunFrames();
    expectPicture("switched on again");

    // A host that says at once what it wants is heard, whatever the entry would show.
    Operate(Op::QuitAR);
    pb::ArOperation enter, noPicture;
    enter.set_opertype(Op::EnterAR);
    noPicture.set_opertype(Op::SetIsShowBg);
    Queue(enter);
    Queue(noPicture);
    RunFrames(3);
    EXPECT_TRUE(line.showSk && line.showX);
    EXPECT_FALSE(SceneObject::Find("ARCameraBackground"));
}

// Light ids are not given out twice while the engine runs, so the sun of a scene opened after the first is not
// "dir_0"; the switch reaches it all the same.
TEST_F(ArMode, TheShadowSwitchReachesTheSunOfAnySceneOpened) {
    OpenScene();
    std::vector<Ref<ArchiveLight>> suns;
    Ring::Get().Execute<ArchiveLight>([&](ArchiveLight& light) {
        if (light.GetKVLightType() == pb::Directional) suns.push_back(light);
    });
    ASSERT_EQ(suns.size(), 1u);
    ASSERT_NE(suns[0]->GetName(), "dir_0") << "the second scene's sun has an id of its own";
    const Ref<Light> sun = suns[0]->GetComponentInChildren<Light>(Inactive::Include);
    Enter();
    Operate(Op::SetIsShadow, false);
    EXPECT_EQ(sun->shadows, LightShadows::None);
    Operate(Op::SetIsShadow, true);
    EXPECT_EQ(sun->shadows, LightShadows::Hard);

    // A second sun made later leaves the scene's own one the sun.
    World::Com<LightCom>()->CreateLightObj(pb::Directional);
    Operate(Op::SetIsShadow, false);
    EXPECT_EQ(sun->shadows, LightShadows::None);
}

// The switches change the scene's sun and sky for AR alone: leaving gives back what the scene had, but for what was
// set otherwise meanwhile.
TEST_F(ArMode, LeavingGivesTheSceneBackItsShadowsAndItsSky) {
    Ref<Light> sun;
    Ring::Get().Execute<ArchiveLight>([&](ArchiveLight& light) {
        if (light.GetName() == "dir_0") sun = light.GetComponentInChildren<Light>(Inactive::Include);
    });
    ASSERT_TRUE(sun);
    const LightShadows before = sun->shadows;
    ASSERT_NE(before, LightShadows::None);
    const SceneLine& line = *Ring::Get().GetSingleton<SceneLine>();
    ASSERT_TRUE(line.showSk && line.showX);

    for (const bool shadows : {true, false}) {
        Enter();
        Operate(Op::SetIsShadow, shadows);
        Operate(Op::SetIsShadow, !shadows);
        Operate(Op::SetIsShowBg, false);
        Operate(Op::SetIsShowBg, true);
        ASSERT_FALSE(line.showSk || line.showX);
        Operate(Op::QuitAR);
        RunFrames();
        EXPECT_EQ(sun->shadows, before) << shadows;
        EXPECT_TRUE(line.showSk && line.showX) << shadows;
    }

    Enter();
    Operate(Op::SetIsShadow, true);
    sun->shadows = LightShadows::Soft == before ? LightShadows::None : LightShadows::Soft;
    const LightShadows chosen = sun->shadows;
    Operate(Op::QuitAR);
    RunFrames();
    EXPECT_EQ(sun->shadows, chosen);
}

TEST(ArPictures, TurnAQuarterEachWay) {
    Image image(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) image.At(x, y) = {static_cast<uint8_t>(10 * y + x), 0, 0, 255};
    }
    const auto reds = [](const Image& turned) {
        std::vector<int> values;
        for (int y = 0; y < turned.height; ++y) {
            for (int x = 0; x < turned.width; ++x) values.push_back(turned.At(x, y).r);
        }
        return values;
    };
    // Rows from the bottom: 0 1 2, 10 11 12.
    const Image anticlockwise = ARCom::RotateTexture90(image);
    EXPECT_EQ(std::pair(anticlockwise.width, anticlockwise.height), std::pair(2, 3));
    EXPECT_THAT(reds(anticlockwise), ElementsAre(10, 0, 11, 1, 12, 2));
    EXPECT_THAT(reds(ARCom::RotateTextureClockwise90(image)), ElementsAre(2, 12, 1, 11, 0, 10));
}

TEST_F(ArMode, APhotoSavesTheCameraPictureAndTheView) {
    Enter();
    for (const std::optional<Image>& none : {std::optional<Image>(), std::optional<Image>(Image(0, 0))}) {
        device->SetCameraImage(none);
        Operate(Op::Photograph);
        EXPECT_FALSE(std::filesystem::exists(dataFolder / "ARCameraBackgroundImage.png")) << "No picture, no photo";
        EXPECT_FALSE(std::filesystem::exists(dataFolder / "capture.png"));
    }

    Image picture(3, 2, {0, 0, 0, 255});
    picture.At(0, 0) = {255, 0, 0, 255};  // Bottom left.
    device->SetCameraImage(picture);
    Operate(Op::Photograph);
    const Image saved = LoadImage(dataFolder / "ARCameraBackgroundImage.png");
    EXPECT_EQ(std::pair(saved.width, saved.height), std::pair(2, 3));
    // Mirrored, it is bottom right; turned anticlockwise, top right.
    EXPECT_EQ(saved.At(1, 2).r, 255);
    const Image view = LoadImage(dataFolder / "capture.png");
    EXPECT_EQ(std::pair(view.width, view.height), std::pair(540, 960));
    for (const char* name : {"ARCameraBackgroundImage.png", "capture.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dataFolder / "Gallery" / "Pictures" / name)) << name;
    }
    const ArPlaneManager& planes = *ARModel::Instance().arCore->planeManager;
    ASSERT_FALSE(planes.Visualisers().empty());
    for (const Ref<SceneObject>& sheet : planes.Visualisers()) EXPECT_TRUE(sheet->IsActive());

    // A photo that cannot be written is reported, and the surfaces the device found show again all the same.
    std::filesystem::remove(dataFolder / "capture.png");
    std::filesystem::create_directory(dataFolder / "capture.png");
    Operate(Op::Photograph);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("VEXAAR生成出错")));
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder / "capture.png"));
    for (const Ref<SceneObject>& sheet : planes.Visualisers()) EXPECT_TRUE(sheet->IsActive()) << "after a failure";
}

class ArPhoto : public ArMode {
protected:
    ArPhoto() : ArMode(Drawing::On) {}

    /// Pixels in the yellow of the selection's outline and of the box's corner marks.
    static int64_t Yellow(const Image& picture) {
        return std::ranges::count_if(picture.pixels, [](Color32 p) { return p.r >= 200 && p.g >= 170 && p.b <= 90; });
    }

    /// A blue box on the surface, tapped, with its outline, corner marks and gizmo steady on the screen.
    void TapABlueBoxOnTheSurface() {
        device->SetCameraImage(Image(4, 4, {40, 40, 40, 255}));
        const Ref<MeshRenderer> surface = box->GetComponentInChildren<MeshRenderer>();
        surface->materials = {MakeShared<Material>("Kuvo/Unlit")};
        surface->materials[0]->SetMainColor({0.2f, 0.4f, 0.9f, 1});
        box->GetTransform().SetLocalScale(kOne * 0.4f);
        Enter();
        Touch(TouchPhase::Began, PixelAbove({-1, 0, -2}));
        Touch(TouchPhase::Ended, PixelAbove({-1, 0, -2}));
        Operate(Op::SetIsMax, true);
        RunSeconds(0.5);
        const Vec2 onBox = PixelAbove(box->GetTransform().Position());
        Touch(TouchPhase::Began, onBox);
        Touch(TouchPhase::Ended, onBox);
        RunSeconds(2);  // Past the flash, to the steady look of the selection.
        ASSERT_TRUE(box->GetComponent<SelectedTarget>());
    }
};

// A photo is the scene on the surface as the device sees it: the outline, the corner marks and the gizmo around what
// the person has tapped stay on the screen and out of the picture.
TEST_F(ArPhoto, APhotoLeavesOutWhatTheEditorShowsAroundTheSelection) {
    ASSERT_NO_FATAL_FAILURE(TapABlueBoxOnTheSurface());
    const Image screen = ReadScreen();
    ASSERT_GT(Yellow(screen), 200) << "the selection shows nothing yellow, so the test shows nothing";

    Operate(Op::Photograph);
    const Image photo = LoadImage(dataFolder / "capture.png");
    ASSERT_EQ(std::pair(photo.width, photo.height), std::pair(screen.width, screen.height));
    EXPECT_EQ(Yellow(photo), 0);
    // Beside the gizmo's centre and between its arrows.
    const Vec2 beside = PixelAbove(box->GetTransform().Position() + Vec3{0.1f, 0, -0.1f});
    const auto at = [&](const Image& picture) { return picture.At(RoundToInt(beside.x), RoundToInt(beside.y)); };
    EXPECT_LE(Difference(at(photo), at(screen)), 24) << "the box itself is in the photo as on the screen";
    RunFrames();
    EXPECT_GT(Yellow(ReadScreen()), 200) << "and the screen shows the selection again";
}

// A video films the scene on the surface, as a photo does: what the editor shows around the selection stays on the
// screen while it records, and out of the video.
TEST_F(ArPhoto, AVideoLeavesOutWhatTheEditorShowsAroundTheSelection) {
    ASSERT_NO_FATAL_FAILURE(TapABlueBoxOnTheSurface());
    Operate(Op::SetIsVideo, true);
    RunSeconds(0.5);
    EXPECT_GT(Yellow(ReadScreen()), 200) << "the screen shows the selection while it records";
    Operate(Op::SetIsVideo, false);
    const std::filesystem::path gallery = dataFolder / "Gallery" / "Pictures";
    RunUntil([&] { return std::filesystem::exists(gallery) && !std::filesystem::is_empty(gallery); }, "the video");

    VideoReader video((*std::filesystem::directory_iterator(gallery)).path());
    int frames = 0;
    int64_t blue = 0;
    while (const std::optional<VideoFrame> frame = video.NextFrame()) {
        ++frames;
        EXPECT_EQ(Yellow(frame->image), 0) << "frame " << frames;
        blue += std::ranges::count_if(frame->image.pixels, [](Color32 p) { return p.b >= 150 && p.r <= 110; });
    }
    EXPECT_GT(frames, 10);
    EXPECT_GT(blue, 100 * frames) << "the box itself is in the video";
}

TEST_F(ArMode, ASecondVideoStartKeepsTheRecordingThatRuns) {
    Enter();
    Operate(Op::SetIsVideo, true);
    const ARCom& tracking = *ARModel::Instance().arCore;
    ASSERT_TRUE(tracking.IsRecording());
    EXPECT_FALSE(tracking.planeManager->IsEnabled());
    EXPECT_EQ(Drafts().held, 1) << "the filmed view is drawn in full, however it moves";
    RunFrames(5);
    Operate(Op::SetIsVideo, true);
    RunFrames(5);
    EXPECT_EQ(Drafts().held, 1);
    Operate(Op::SetIsVideo, false);
    EXPECT_TRUE(tracking.planeManager->IsEnabled());
    EXPECT_EQ(Drafts().held, 0);
    const std::filesystem::path gallery = dataFolder / "Gallery" / "Pictures";
    RunUntil([&] { return std::filesystem::exists(gallery) && !std::filesystem::is_empty(gallery); }, "the video");
    const auto video = *std::filesystem::directory_iterator(gallery);
    EXPECT_EQ(video.path().extension(), ".mp4");
    EXPECT_GT(std::filesystem::file_size(video.path()), 0u);
}

// Leaving AR, or opening another scene, while a video is being recorded ends the video as its switch would: it is
// written whole and goes into the gallery.
TEST_F(ArMode, AVideoStillRecordingWhenArEndsGoesIntoTheGallery) {
    Enter();
    Operate(Op::SetIsVideo, true);
    RunFrames(5);
    Operate(Op::QuitAR);
    const std::filesystem::path gallery = dataFolder / "Gallery" / "Pictures";
    RunUntil([&] { return std::filesystem::exists(gallery) && !std::filesystem::is_empty(gallery); }, "the video");
    const auto video = *std::filesystem::directory_iterator(gallery);
    EXPECT_EQ(video.path().extension(), ".mp4");
    EXPECT_GT(std::filesystem::file_size(video.path()), 0u);
}

// A photo taken while a video runs gives both: the photo is saved, and the surfaces the device found stay out of the
// video after it as before.
TEST_F(ArMode, APhotoTakenDuringAVideoKeepsTheSurfacesOutOfTheVideo) {
    Enter();
    const ARCom& tracking = *ARModel::Instance().arCore;
    const auto shown = [&] {
        return std::ranges::count_if(tracking.planeManager->Visualisers(),
                                     [](const Ref<SceneObject>& sheet) { return sheet->IsActive(); });
    };
    ASSERT_FALSE(tracking.planeManager->Visualisers().empty());
    Operate(Op::SetIsVideo, true);
    RunFrames(3);
    device->SetCameraImage(Image(4, 2, {90, 90, 90, 255}));
    Operate(Op::Photograph);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "capture.png"));
    RunFrames(3);
    EXPECT_EQ(shown(), 0) << "the surfaces came back into the video";
    ASSERT_TRUE(tracking.IsRecording());
    Operate(Op::SetIsVideo, false);
    EXPECT_EQ(shown(), static_cast<int64_t>(tracking.planeManager->Visualisers().size()));
    const std::filesystem::path gallery = dataFolder / "Gallery" / "Pictures";
    RunUntil(
        [&] {
            return std::ranges::any_of(std::filesystem::directory_iterator(gallery),
                                       [](const auto& entry) { return entry.path().extension() == ".mp4"; });
        },
        "the video");
}

// The figure turns its head to the device only while the switch is on and AR lasts: switching off or leaving gives it
// back the pose it had.
TEST_F(ArMode, LeavingGivesTheLookingFigureBackItsPose) {
    Enter();
    const Ref<GoEntity> figure = World::Com<AssetsCom>()->AddActorWithGameObject(*Figure("figure"), "figure");
    const Ref<KuvoLab::IKComponent> rig = figure->GetComponentInChildren<KuvoLab::IKComponent>();
    ASSERT_TRUE(rig && rig->animator);
    const Ref<Transform> head = rig->animator->GetBone(HumanBone::Head);
    ASSERT_TRUE(head);
    RunFrames(3);
    const Quat before = head->LocalRotation();
    EventManager::Post(AREvent::RefreshSelect, Ref<Transform>(figure->GetTransform()));
    Operate(Op::SetIsDir, true);
    RunFrames(5);
    ASSERT_GT(Angle(head->LocalRotation(), before), 5.0f) << "the head does not look at the device";
    Operate(Op::SetIsDir, false);
    RunFrames(3);
    EXPECT_LT(Angle(head->LocalRotation(), before), 0.5f) << "switched off";

    Operate(Op::SetIsDir, true);
    RunFrames(5);
    ASSERT_GT(Angle(head->LocalRotation(), before), 5.0f) << "the head does not look again";
    // A prop tapped meanwhile has no head: the switch still stops the figure's look, and the figure knows it.
    EventManager::Post(AREvent::RefreshSelect, Ref<Transform>(box->GetTransform()));
    Operate(Op::SetIsDir, true);
    Operate(Op::SetIsDir, false);
    RunFrames(3);
    EXPECT_LT(Angle(head->LocalRotation(), before), 0.5f) << "switched off with a prop tapped";
    EXPECT_FALSE(rig->isVRLook);

    EventManager::Post(AREvent::RefreshSelect, Ref<Transform>(figure->GetTransform()));
    Operate(Op::SetIsDir, true);
    RunFrames(5);
    Operate(Op::QuitAR);
    RunFrames(5);
    EXPECT_LT(Angle(head->LocalRotation(), before), 0.5f) << "AR left";
}

// A scene saved while a figure looks at the device keeps the figure's own pose; the look goes on on the screen.
TEST_F(ArMode, ASceneSavedWhileAFigureLooksAtTheDeviceKeepsTheFiguresPose) {
    const auto rig = [] {
        const auto rigs = SceneObject::FindAll<KuvoLab::IKComponent>();
        return rigs.size() == 1 && rigs[0]->animator ? rigs[0] : nullptr;
    };
    const auto head = [&] { return rig() ? rig()->animator->GetBone(HumanBone::Head) : nullptr; };
    Enter();
    Load(Figure("figure"));
    Send<pb::AddActor>(R"({"id": "figure"})");
    RunFrames(5);
    ASSERT_TRUE(head());
    const Quat before = head()->LocalRotation();
    EventManager::Post(AREvent::RefreshSelect, Ref<Transform>(rig()->GetTransform()));
    Operate(Op::SetIsDir, true);
    RunFrames(5);
    ASSERT_GT(Angle(head()->LocalRotation(), before), 5.0f) << "the head does not look at the device";

    pb::SaveKuvoScene save;
    save.set_path(dataFolder / "looking.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    RunFrames(3);
    EXPECT_GT(Angle(head()->LocalRotation(), before), 5.0f) << "the look stopped with the save";
    OpenScene(save.path());
    RunFrames(5);
    ASSERT_TRUE(head());
    EXPECT_LT(Angle(head()->LocalRotation(), before), 0.5f) << "the file keeps the look";
}

}  // namespace
}  // namespace Kuvo3
