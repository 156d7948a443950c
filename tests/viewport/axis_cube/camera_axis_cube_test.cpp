/*
 * Drives the axis cube, a small picture of a cube that turns with the camera, through host
 * messages, fed touches and direct camera poses, then reads the result from its components. The
 * fixture's constructor loads a scene, picks view "c_0", switches the cube on and only then keeps
 * a reference to it. Changes show up after frames have run, so the tests run frames or seconds
 * between acting and checking. The cases cover layout, scene reloads, the static form, view
 * following, taps, the mini view's separate cube and hiding during a preview.
 */
#include "viewport/axis_cube/camera_axis_cube.h"

#include "animation/appreciation/appreciation_mode_com.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/cameras/archive_camera.h"
#include "support/engine_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using Mode = CameraAxisCube::AxisCubeMode;

/// A new scene seen through the free view "c_0", whose cube is shown.
class AxisCube : public EngineTest {
protected:
    AxisCube() {
        Send<pb::LoadKuvoScene>(R"({"path": ""})");
        Await(pb::Command::LoadKuvoSceneFinished);
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        Send<pb::SetCamera>(R"({"id": "c_0"})");
        Send<pb::EditCameraNode>(R"({"cameraIndex": 0, "operType": "SetIsShowAxisCube", "optBool": true})");
        // Inactive::Include finds the cube even while its object is switched off, so a cube that
        // failed to show fails an expectation instead of coming back as null.
        cube = World::Com<LayerCom>()->layers->axisCube->GetComponentInChildren<CameraAxisCube>(Inactive::Include);
    }

    // The frame between the two phases lets the press be handled before the release arrives. A
    // camera turn that follows needs more time, which the caller has to run.
    void Tap(Vec2 position) {
        Input::FeedTouch(0, TouchPhase::Began, position);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, position);
        RunFrames();
    }
    /// A point of the cube's picture, from (-1, -1) at its lower left to (1, 1).
    Vec2 OnPicture(Vec2 n) const {
        // SizeDelta is in unscaled units, so the ratio turns it into screen size, while
        // AnchoredPosition is already the lower left corner on screen. At 200 by 200 and a ratio
        // of about 0.45 the picture is some 90 wide, and (0, 0) lands 45 in from the corner on
        // both axes.
        const Vec2 size = cube->imageRect->SizeDelta() * cube->ratio;
        return cube->imageRect->AnchoredPosition() + (n + Vec2(1, 1)) / 2.0f * size;
    }
    static Transform& View() { return World::Com<LayerCom>()->mainCamera()->GetTransform(); }
    // Looked up at each call, so it follows a SetCamera sent in the middle of a test.
    static ArchiveCamera& Current() { return *World::Com<CameraCom>()->curArchive; }

    // Belongs to the scene that the constructor loaded; a test that loads another has to look the
    // new cube up again.
    Ref<CameraAxisCube> cube;
};

TEST_F(AxisCube, IsMadeForTheViewAndScaledForTheScreen) {
    ASSERT_TRUE(cube);
    EXPECT_TRUE(World::Com<LayerCom>()->layers->axisCube->IsActive());
    // 540 / 1125 × 0.65 + 960 / 2436 × 0.35
    EXPECT_NEAR(cube->ratio, 0.44993f, 1e-4);
    EXPECT_EQ(cube->curMode, Mode::Opearable);
    EXPECT_EQ(cube->imageRect->SizeDelta(), (Vec2{200, 200}));
    EXPECT_TRUE(World::Com<CameraCom>()->CheckAxisCube());
}

TEST_F(AxisCube, TheHostPlacesItByItsCentre) {
    // In "rect", x and y are the centre and z and w the width and height. The corner is half the
    // scaled size away: 400 - 80 × 0.45 is about 364, and 300 - 60 × 0.45 is about 273.
    Send<pb::AxisCubeOperation>(R"({"rect": {"x": 400, "y": 300, "z": 160, "w": 120}})");
    EXPECT_EQ(cube->imageRect->SizeDelta(), (Vec2{160, 120}));
    const Vec2 corner = cube->imageRect->AnchoredPosition();
    EXPECT_NEAR(corner.x, 400 - 80 * cube->ratio, 1e-3);
    EXPECT_NEAR(corner.y, 300 - 60 * cube->ratio, 1e-3);

    // "position" sets the lower left corner as given, with no shift by half the size.
    Send<pb::AxisCubeOperation>(R"({"position": {"x": 20, "y": 30}, "size": {"width": 150, "height": 150}})");
    EXPECT_EQ(cube->imageRect->AnchoredPosition(), (Vec2{20, 30}));
    EXPECT_EQ(cube->imageRect->SizeDelta(), (Vec2{150, 150}));
}

// Every scene makes its layers, and the cube with them, anew: the new cube stands where the last was put.
TEST_F(AxisCube, KeepsItsPlaceInTheNextScene) {
    // No size is sent, so the next cube must take over the place and still have the default 200 by
    // 200.
    Send<pb::AxisCubeOperation>(R"({"position": {"x": 20, "y": 700}})");
    Send<pb::LoadKuvoScene>(R"({"path": ""})");
    Await(pb::Command::LoadKuvoSceneFinished);
    const Ref<CameraAxisCube> next =
        World::Com<LayerCom>()->layers->axisCube->GetComponentInChildren<CameraAxisCube>(Inactive::Include);
    ASSERT_TRUE(next);
    ASSERT_NE(next, cube);
    EXPECT_EQ(next->imageRect->AnchoredPosition(), (Vec2{20, 700}));
    EXPECT_EQ(next->imageRect->SizeDelta(), (Vec2{200, 200}));
}

TEST_F(AxisCube, OtherCamerasGetASmallStaticCube) {
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    EXPECT_EQ(cube->curMode, Mode::Static);
    EXPECT_EQ(cube->imageRect->SizeDelta(), (Vec2{100, 100}));
    EXPECT_FALSE(cube->opearableCube->IsActive());
    EXPECT_TRUE(cube->staticCube->IsActive());
    EXPECT_FALSE(World::Com<CameraCom>()->CheckAxisCube());

    // Going back must restore the large size as well as the mode, since the static form halved it.
    Send<pb::SetCamera>(R"({"id": "c_0"})");
    EXPECT_EQ(cube->curMode, Mode::Opearable);
    EXPECT_EQ(cube->imageRect->SizeDelta(), (Vec2{200, 200}));
}

TEST_F(AxisCube, SeesItselfFromWhereTheViewSeesTheScene) {
    View().SetRotation(Quat::Look({0, -1, 0}, {0, 0, 1}));
    RunFrames();
    // A reference to the live transform, so the checks after the second turn read the new pose.
    const Transform& eye = cube->renderCam->GetTransform();
    EXPECT_LT(Distance(eye.Forward(), Vec3{0, -1, 0}), 1e-4);
    EXPECT_LT(Distance(eye.Up(), Vec3{0, 0, 1}), 1e-4) << "the cube shows the view's roll";
    // The eye stands five units back from the cube against its own forward direction: looking
    // along (0, -1, 0) puts it at +5 on y.
    EXPECT_LT(Distance(eye.Position(), cube->opearableCube->GetTransform().Position() + Vec3{0, 5, 0}), 1e-3);

    // From straight behind, the half turn has no common axis.
    View().SetRotation(Quat::Look({0, 1, 0}, {0, 0, 1}));
    RunFrames();
    EXPECT_LT(Distance(eye.Forward(), Vec3{0, 1, 0}), 1e-4);
}

TEST_F(AxisCube, ATapOnAFaceTurnsTheCameraToThatSide) {
    View().SetWorldPose({{0, 6, 0}, Quat::Look({0, -1, 0}, {0, 0, 1})});
    // The pose was written straight to the transform, so this call has to come before the tap: the
    // last check measures from the current archive camera's tPos.
    World::Com<CameraCom>()->UpdateArchiveCameraPos();
    RunFrames();

    Tap(OnPicture({-0.95f, -0.95f}));  // Beside the cube.
    // A full second, as long as the real turn gets below, so a late reaction to the missed tap
    // would show too.
    RunSeconds(1);
    EXPECT_EQ(cube->hitInfo, std::nullopt);

    Tap(OnPicture({0, 0}));
    ASSERT_TRUE(cube->hitInfo);
    // The view looks straight down, so the middle of the picture shows the upper face.
    EXPECT_EQ(cube->hitInfo->collider->GetObject().name, "top");
    RunSeconds(1);
    const Vec3 fromTarget = Normalize(View().Position() - Current().tPos);
    EXPECT_LT(Distance(fromTarget, Vec3{0, 1, 0}), 1e-3) << "the view looks down from above its target";

    // A static cube takes no taps.
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    // The hit on "top" would otherwise still be stored and make the next check fail without any
    // new tap.
    cube->hitInfo.reset();
    Tap(OnPicture({0, 0}));
    EXPECT_EQ(cube->hitInfo, std::nullopt);
}

TEST_F(AxisCube, TheMiniViewHasACubeTurnedWithItsCamera) {
    const LayersComponent& layers = *World::Com<LayerCom>()->layers;
    // The mini view is still closed here, so its cube can only be found with inactive objects
    // included.
    const Ref<MiniAxisCube> mini = layers.miniView->GetComponentInChildren<MiniAxisCube>(Inactive::Include);
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->miniCam, layers.miniCamera);
    EXPECT_FALSE(mini->GetObject().IsActiveInHierarchy()) << "it shows with the mini view";

    // Camera 1 looks straight down with a roll, and the mini view shows it.
    ArchiveCamera& first = *CameraCom::FindCamera(1);
    first.GetBindTran().SetWorldPose({{0, 8, 0}, Quat::Look({0, -1, 0}, {1, 0, 0})});
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 10, "y": 10, "z": 300, "w": 200}})");
    // The main view looks level while camera 1 looks down, so a cube that followed the wrong
    // camera would fail the direction checks.
    View().SetRotation(Quat::Look({0, 0, 1}));
    RunFrames(3);
    ASSERT_TRUE(mini->GetObject().IsActiveInHierarchy());
    const Transform& eye = mini->renderCam->GetTransform();
    const Transform& seen = layers.miniCamera->GetTransform();
    // Makes sure that the mini camera has taken camera 1's pose; without this the comparisons
    // below could pass on a pose that nobody set.
    EXPECT_LT(Distance(seen.Forward(), Vec3{0, -1, 0}), 1e-3);
    EXPECT_LT(Distance(eye.Forward(), seen.Forward()), 1e-4) << "seen from above, as the mini view sees the scene";
    EXPECT_LT(Distance(eye.Up(), seen.Up()), 1e-4) << "with its roll";
    EXPECT_LT(Distance(cube->renderCam->GetTransform().Forward(), Vec3{0, 0, 1}), 1e-4) << "the view's own is apart";
    // Each camera sees one far plane deep, so eyes more than two far planes apart cannot reach the
    // same point along their views, whichever way they turn.
    EXPECT_GT(Distance(eye.Position(), cube->renderCam->GetTransform().Position()), 2 * cube->renderCam->farPlane)
        << "neither camera sees the other's cube";
}

TEST_F(AxisCube, StaysHiddenDuringAPreview) {
    World::Com<AppreciationModeCom>()->isAppreciationPreMode = true;
    World::Com<CameraCom>()->SetAxisCube(true, World::Com<CameraCom>()->curArchive);
    EXPECT_FALSE(World::Com<LayerCom>()->layers->axisCube->IsActive());
    World::Com<AppreciationModeCom>()->isAppreciationPreMode = false;
    // Asked for again once the flag is cleared, because the earlier request was turned down; the
    // same call with the same arguments now succeeds, so the flag alone made the difference.
    World::Com<CameraCom>()->SetAxisCube(true, World::Com<CameraCom>()->curArchive);
    EXPECT_TRUE(World::Com<LayerCom>()->layers->axisCube->IsActive());
}

}  // namespace
}  // namespace Kuvo3
