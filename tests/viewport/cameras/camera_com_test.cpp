/*
 * Drives the cameras of a scene mostly through the messages that a host or the editor sends, and
 * checks the answers, the camera that is current and what the view shows. The fixture wraps the
 * usual queries, so that a test can edit, read the setting back and compare. Undo tests send edits
 * as the editor, let the pointer go and then step through the history. Changes that take effect
 * later are given frames or seconds to run before they are checked.
 */
#include "viewport/cameras/camera_com.h"

#include "animation/appreciation/appreciation_mode_com.h"
#include "core/undo/oper_stack_com.h"
#include "platform/input/input.h"
#include "render/layers/layers_component.h"
#include "scene/cameras/view_test.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Effects = pb::EditCameraPostEffects;

class CameraCommands : public ViewTest {
protected:
    // Drawing is off unless a derived fixture asks for it; the tests that call Picture use
    // DrawnCameraCommands.
    explicit CameraCommands(Drawing drawing = Drawing::Off) : ViewTest(drawing) {}

    // A request that names a camera but no operation changes nothing and is answered with the
    // camera's node.
    pb::CameraNode Settings(int number) {
        pb::EditCameraNode query;
        query.set_cameraindex(number);
        return Ask<pb::EditCameraNode>(query).node();
    }
    static Effects AboutEffect(Effects::MsgType kind) {
        Effects request;
        request.set_cameraindex(1);
        request.set_mtype(kind);
        return request;
    }
    // Without SetData the request only reads. The Any that comes back has an empty type_url for a
    // kind that has no effect to show, which callers must check before unpacking.
    Any EffectOf(Effects::MsgType kind) { return Ask<Effects>(AboutEffect(kind)).msg(); }
    void ChooseFishEye() {
        // The present lens is read first and sent back with two fields changed, so its other
        // values stay as they were.
        auto lens = Unpack<pb::CameraLensDistortion>(EffectOf(Effects::CameraLensDistortion));
        lens.set_ison(true);
        lens.set_ltype(pb::CameraLensDistortion::Fish);
        Effects edit = AboutEffect(Effects::CameraLensDistortion);
        edit.set_opertpye(Effects::SetData);
        edit.mutable_msg()->PackFrom(lens);
        Send(edit);
    }
    /// The editor's edits wait for the pointer, which a person holds down while dragging a slider.
    void ReleasePointerAndUndo() {
        // Press and release get a frame each, and the undo is sent only after the release has been
        // seen. Sent earlier, it would come before the waiting edits were complete.
        for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            Input::FeedTouch(0, phase, {1, 1});
            RunFrames();
        }
        Send<pb::OperHistory>(R"({"operType": "Last"})");
    }
    /// The names, with "*" after the current camera and "!" after the selected one.
    std::string List() {
        const auto list = Ask<pb::GetCameraNodeList>();
        std::string names;
        for (const pb::CameraNode& node : list.nodelist()) {
            names += fmt::format("{}{}{} ", node.name(), node.iscuruse() ? "*" : "", node.is3dfocus() ? "!" : "");
        }
        return names;
    }

    CameraCom& cameras = *World::Com<CameraCom>();
};

class DrawnCameraCommands : public CameraCommands {
protected:
    DrawnCameraCommands() : CameraCommands(Drawing::On) {}
};

TEST_F(CameraCommands, AnEditorDragOfASettingShowsAtOnceAndIsUndoneInOneStep) {
    const pb::CameraNode fresh = Settings(1);
    EXPECT_EQ(std::tuple(fresh.far(), fresh.area(), fresh.culldistance(), fresh.filterpath()),
              std::tuple(50, 20, 0.3f, "Film/Bali"));

    SendAsEditor<pb::EditCameraNode>(R"({"cType": "CurUse", "operType": "SetFarPlan", "optValue": 60})");
    SendAsEditor<pb::EditCameraNode>(R"({"cType": "CurUse", "operType": "SetFarPlan", "optValue": 80})");
    // The setting is not the plane's distance itself: 80 gives a far plane of 360, and the 50
    // restored below gives 300.
    EXPECT_FLOAT_EQ(view->farPlane, 360);
    ReleasePointerAndUndo();
    // One undo goes back to 50, the value before the drag, and not to 60, its first step.
    EXPECT_EQ(Settings(1).far(), 50);
    EXPECT_FLOAT_EQ(view->farPlane, 300);

    EXPECT_FALSE(Ask<pb::EditCameraNode>(R"({"cType": "CurFocus", "node": {"far": 1}})").has_node());
    // There is no camera 9, so the edit is dropped without an answer.
    Send<pb::EditCameraNode>(R"({"cameraIndex": 9, "operType": "SetFarPlan", "optValue": 80})");
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
}

TEST_F(CameraCommands, SettingsEditedInOneEditorDragAreAllPutBackByOneUndo) {
    for (const char* edit : {R"({"cType": "CurUse", "operType": "SetNearPlan", "optValue": 8})",
                             R"({"cType": "CurUse", "operType": "SetNearPlan", "optValue": 80})",
                             R"({"cType": "CurUse", "operType": "SetFarPlan", "optValue": 80})"}) {
        SendAsEditor(Msg<pb::EditCameraNode>(edit));
    }
    ReleasePointerAndUndo();
    // Near goes back to 0, from before the drag, and not to the 8 it passed through. Far was
    // edited last but belongs to the same step.
    EXPECT_EQ(std::pair(Settings(1).near(), Settings(1).far()), std::pair(0.0f, 50.0f));
    EXPECT_FLOAT_EQ(view->farPlane, 300);
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    // Redo brings the final value of both settings, again without stopping at 8.
    EXPECT_EQ(std::pair(Settings(1).near(), Settings(1).far()), std::pair(80.0f, 80.0f));
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(std::pair(Settings(1).near(), Settings(1).far()), std::pair(0.0f, 50.0f)) << "a second time";
}

TEST_F(CameraCommands, ATargetCameraHasOneLocatorAlsoAfterALoad) {
    Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetIsTarget", "optBool": true})");
    EXPECT_EQ(Ask<pb::GetProjectInfo>().locator(), 1);
    // A load must not add a second locator to the one that the target camera already has, or the
    // count would be 2.
    SaveAndLoad();
    EXPECT_EQ(Ask<pb::GetProjectInfo>().locator(), 1);
}

TEST_F(DrawnCameraCommands, AFishEyeBringsAVignetteUntilItIsUndone) {
    // Measured close to the edge of the picture, where a vignette darkens it, and before the lens
    // changes.
    const float corner = Brightness(Picture().At(2, 237));
    ChooseFishEye();
    // The test never sends a vignette; choosing the fish eye alone has turned it on with these
    // values.
    const auto vignette = Unpack<pb::CameraVignette>(EffectOf(Effects::CameraVignette));
    EXPECT_EQ(std::tuple(vignette.ison(), vignette.intensity().svalue(), vignette.smoothness().svalue()),
              std::tuple(true, 80, 21));
    EXPECT_LT(Brightness(Picture().At(2, 237)), corner / 2);

    ReleasePointerAndUndo();
    EXPECT_EQ(Settings(1).lens(), pb::CameraNode::Standard);
    EXPECT_NEAR(Brightness(Picture().At(2, 237)), corner, 1);
}

TEST_F(CameraCommands, EffectsSurviveTwoLoadsAndUnknownOnesAreEchoed) {
    ChooseFishEye();
    const auto readAll = [this] {
        std::vector<std::string> effects;
        // MsgType_MAX is itself a valid kind, hence the inclusive bound. Kinds without an effect
        // are skipped.
        for (int kind = 0; kind <= Effects::MsgType_MAX; ++kind) {
            const Any effect = EffectOf(static_cast<Effects::MsgType>(kind));
            if (!effect.type_url().empty()) effects.push_back(UnpackByTypeUrl(effect)->DebugString());
        }
        return effects;
    };
    const std::vector<std::string> before = readAll();
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_EQ(before.size(), 18u);
    SaveAndLoad();
    // The second round saves what the first one loaded, so a value that is lost only on the way
    // out of a loaded scene shows up too.
    SaveAndLoad();
    EXPECT_EQ(readAll(), before);

    // The request carries a message but no SetData, and it has to come back whole, with its
    // contents.
    Effects fog = AboutEffect(Effects::CameraFog);
    fog.mutable_msg()->PackFrom(Msg<pb::CameraFog>(R"({"isOn": true})"));
    EXPECT_THAT(Ask<Effects>(fog), SameMessage(fog));
}

TEST_F(CameraCommands, NewCamerasTakeTheLowestFreeNumber) {
    Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetLensFov", "optValue": 33})");
    LookFrom({1, 2, 3}, {});
    Send<pb::CopyCamera>(R"({"cameraIndex": 1})");
    // Nothing is copied from a camera that does not exist. Had it used up a number, the camera
    // created below would be 4 and not 3.
    Send<pb::CopyCamera>(R"({"cameraIndex": 9})");
    EXPECT_EQ(Settings(2).area(), 33);
    EXPECT_THAT(CameraNumber(2)->GetTransform().Position(), IsNear(Vec3{1, 2, 3}));

    const int index = Ask<pb::CreateCameraFinish>(Msg<pb::CreateCamera>(R"({"isTargetCamera": true})")).cindex();
    // The answer to a creation carries the object's index, which is what the node calls object,
    // and not the camera's number.
    EXPECT_EQ(Settings(3).object(), index);
    EXPECT_TRUE(Settings(3).istargetcamera());
    // The old selection is removed before the new one is added, so that only c_3 is marked in the
    // list.
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    Ring::Get().AddGoComponent<SelectedTarget>(CameraNumber(3)->GetObject());
    EXPECT_EQ(List(), "c_0 c_1* c_2 c_3! ");

    for (const char* name : {"c_0", "c_1", "c_2"}) cameras.DeleteCamera(name);
    RunFrames();
    // Of the four cameras only c_2 goes: c_0 and c_1 are kept whatever is in use. That leaves 2 as
    // the lowest free number, although 3 is taken.
    EXPECT_EQ(cameras.GetCameraCount(), 3);
    Send<pb::ViewOperation>(R"({"operation": "NewView"})");
    EXPECT_EQ(Settings(2).name(), "c_2");
}

TEST_F(CameraCommands, ANewCameraStartsWhereTheViewIsAlsoThroughATargetCamera) {
    Send<pb::CreateCamera>(R"({"isTargetCamera": true})");
    // The inherited camera is set to the new one as well, so the fixture and the view speak of the
    // same camera.
    LookThrough(camera = CameraNumber(2));
    LookFrom({1, 2, 3}, {0, 1, 0});
    Send<pb::CreateCamera>("{}");
    const Transform& made = CameraNumber(3)->GetTransform();
    EXPECT_THAT(made.Position(), IsNear(Vec3{1, 2, 3}));
    // The direction is the point looked at minus the position: (0, 1, 0) - (1, 2, 3) = (-1, -1,
    // -3).
    EXPECT_THAT(made.Rotation(), IsNear(Quat::Look(Vec3{-1, -1, -3})));
}

TEST_F(CameraCommands, TheCameraInUseIsNeverDeletedAndItsNumberIsFreedWithIt) {
    Send<pb::CopyCamera>(R"({"cameraIndex": 1})");
    Send<pb::SetCamera>(R"({"id": "c_2"})");
    for (const char* name : {"c_0", "c_1", "c_2"}) cameras.DeleteCamera(name);
    RunFrames();
    // The first two are kept as always, and c_2 because it is in use. Once the view has left it,
    // the same call deletes it.
    EXPECT_EQ(cameras.GetCameraCount(), 3);

    Send<pb::SetCamera>(R"({"id": "c_1"})");
    cameras.DeleteCamera("c_2");
    RunFrames();
    EXPECT_EQ(List(), "c_0 c_1* ");
    Send<pb::CreateCamera>("{}");
    EXPECT_EQ(Settings(2).name(), "c_2");
}

TEST_F(CameraCommands, ACopyIsSelectedAndDeletingItFreesItsNumberButTheFirstTwoStay) {
    Send<pb::SetCamera>(R"({"id": "c_0"})");
    Send<pb::CopyCamera>(R"({"cameraIndex": 1})");
    EXPECT_EQ(List(), "c_0* c_1 c_2! ");

    // The warning tells the camera in use from the first camera, which is kept though not in use.
    const std::string inUse = "不能删除当前使用的相机", kept = "不能删除该相机";
    for (const auto& [number, warning, other] : {std::tuple{0, inUse, kept}, {1, kept, inUse}}) {
        // Messages and log are emptied for each camera, or the first warning would still be there
        // when the second is checked.
        received.clear();
        log.TakeLines();
        // The deletion names the object's index and not the camera's number.
        Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", CameraNumber(number)->index)));
        EXPECT_THAT(ReceivedMethods(), IsEmpty()) << number;
        EXPECT_THAT(log.TakeLines(), testing::AllOf(testing::Contains(warning), testing::Not(testing::Contains(other))))
            << number;
    }
    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", CameraNumber(2)->index)));
    RunFrames();
    EXPECT_EQ(List(), "c_0* c_1 ");
    Send<pb::CreateCamera>("{}");
    EXPECT_EQ(Settings(2).name(), "c_2");
}

TEST_F(CameraCommands, ViewModesChooseTheCameraAndAnUnknownOneChangesNothing) {
    Send<pb::CreateCamera>("{}");
    Send<pb::SetCamera>(R"({"id": "c_2"})");
    Send<pb::SetCamera>(R"({"id": "c_9"})");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("c_9")));
    EXPECT_FALSE(CameraNumber(2)->cameraTran->GetObject().IsActive());

    // The order of the modes matters. Mixed and Camera keep c_2, which is in use; Default goes to
    // c_0; and Camera chosen from there takes c_1, not the c_2 used earlier.
    for (const auto& [mode, id] :
         {std::pair{"Mixed", "c_2"}, {"Camera", "c_2"}, {"Default", "c_0"}, {"Camera", "c_1"}}) {
        Send(Msg<pb::SetViewMode>(fmt::format(R"({{"mode": "{}"}})", mode)));
        EXPECT_EQ(cameras.curVCameraId, id) << mode;
    }
}

TEST_F(CameraCommands, TheOrientationCubeShowsAsTheCurrentCameraSaysOutsideThePreview) {
    SceneObject& cube = *World::Com<LayerCom>()->layers->axisCube;  // Where the view shows its cube.
    const auto showCube = [this](bool on) {
        Send(Msg<pb::EditCameraNode>(
            fmt::format(R"({{"cType": "CurUse", "operType": "SetIsShowAxisCube", "optBool": {}}})", on)));
    };
    showCube(false);
    EXPECT_FALSE(cube.IsActive());
    showCube(true);
    EXPECT_TRUE(cube.IsActive());
    EXPECT_TRUE(cube.GetComponentInChildren<CameraAxisCube>(Inactive::Include));

    // The cube was last switched on, so finding it hidden after the camera change is not left over
    // from showCube(false).
    World::Com<AppreciationModeCom>()->isAppreciationPreMode = true;
    Send<pb::SetCamera>(R"({"id": "c_0"})");
    EXPECT_FALSE(cube.IsActive());
}

TEST_F(CameraCommands, DisplayLayersBelongToOneCameraOrToAll) {
    const LayerCom& layers = *World::Com<LayerCom>();
    // Index -1 reaches all cameras and has to come first, or it would overwrite the 256 given to
    // camera 0. The value is a mask of layers: 768 is 256 + 512. Camera 9 does not exist, and the
    // mini view keeps a mask apart from camera 1's.
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": 768})");
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 0, "disType": 256})");
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 9, "disType": 1})");
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "isMini": true, "disType": 512})");
    EXPECT_EQ(std::pair(layers.cameraDeputy()->cullingMask, view->cullingMask), std::pair(256u, 768u));
    EXPECT_EQ(Ask<pb::SwitchDisplay>(R"({"cameraIndex": 0})").distype(), 256);
    EXPECT_EQ(Ask<pb::SwitchDisplay>(R"({"cameraIndex": 1})").distype(), 768);
    EXPECT_EQ(Ask<pb::SwitchDisplay>(R"({"cameraIndex": 1, "isMini": true})").distype(), 512);

    // Another camera's layers wait for that camera to be looked through: the view keeps showing its own.
    Send<pb::CreateCamera>("{}");
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 2, "disType": 1})");
    EXPECT_EQ(view->cullingMask, 768u);
    EXPECT_EQ(Ask<pb::SwitchDisplay>(R"({"cameraIndex": 2})").distype(), 1);
    Send<pb::SetCamera>(R"({"id": "c_2"})");
    EXPECT_EQ(view->cullingMask, 1u);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    EXPECT_EQ(view->cullingMask, 768u);

    view->cullingMask = kAllLayers;
    cameras.HideFKShowByCamera();
    // Hiding clears bit 19 and may be asked for twice. If the second call remembered the already
    // reduced mask, the one recovery below could not bring back all layers.
    cameras.HideFKShowByCamera();
    EXPECT_EQ(view->cullingMask, ~0x80000u);
    cameras.RecoverFkShowByCamera();
    EXPECT_EQ(view->cullingMask, kAllLayers);
}

TEST_F(CameraCommands, MovesAreKeptByTheCameraUndoneAndRemembered) {
    LookFrom({0, 1, 4}, {0, 1, 0});
    const auto save = [this] { Queue(Msg<pb::CameraCachePosOpt>(R"({"operType": "SavePos"})")); };
    save();
    save();
    const std::string key = Await<pb::CameraCachePosOpt>().operstr();
    // Saves within one millisecond take the following numbers, so that neither replaces the other.
    EXPECT_GT(std::stoll(Await<pb::CameraCachePosOpt>().operstr()), std::stoll(key));

    const auto moveView = [this] {
        // The archive must be taken before the view moves, as it is the state that the undo
        // returns to. UpdateArchiveCameraPos then hands the view's pose to the camera, and the
        // commit records the step.
        const pb::ArchiveNode before = camera->Archive();
        view->GetTransform().SetPosition({2, 1, 4});
        received.clear();
        cameras.UpdateArchiveCameraPos();
        cameras.AddCameraCommit2(camera, before);
    };
    moveView();
    EXPECT_THAT(ReceivedMethods(), testing::Contains("OnTransformChangeBy3D"));
    EXPECT_THAT(camera->GetTransform().Position(), IsNear(Vec3{2, 1, 4}));
    World::Com<OperStackCom>()->UndoCamera();
    // The view is given time to travel back, so its position is checked after 0.4 seconds and not
    // at once.
    RunSeconds(0.4);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 1, 4}));

    // Moved away again, so that reading the saved position has something to change.
    moveView();
    auto read = Msg<pb::CameraCachePosOpt>(R"({"operType": "ReadPos"})");
    read.set_operstr(key);
    Send(read);
    RunSeconds(0.4);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 1, 4}));
}

TEST_F(CameraCommands, ARememberedViewLooksTheSameThroughAnotherCamera) {
    LookFrom({0, 1, 4}, {0, 1, 0});
    Queue(Msg<pb::CameraCachePosOpt>(R"({"operType": "SavePos"})"));
    auto read = Msg<pb::CameraCachePosOpt>(R"({"operType": "ReadPos"})");
    read.set_operstr(Await<pb::CameraCachePosOpt>().operstr());

    // A target camera whose body stands turned away elsewhere, its lens held below it.
    const Ref<ArchiveCamera> other = CameraNumber(2);
    other->SwitchCameraMode(true);
    other->GetTransform().SetWorldPose({{3, 0, -2}, Quat::Euler(0, 90, 0)});
    LookThrough(other);
    Send(read);
    RunSeconds(0.4);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 1, 4}));
    // The remembered view looked from (0, 1, 4) to (0, 1, 0), so it faces along negative z
    // whatever way the camera's body is turned.
    EXPECT_THAT(view->GetTransform().Forward(), IsNear(Vec3{0, 0, -1}));
    EXPECT_THAT(view->GetTransform().Up(), IsNear(Vec3{0, 1, 0}));
}

TEST_F(CameraCommands, TheTimeViewCutsToWhatTheTimelinePlays) {
    Send<pb::CreateCamera>("{}");
    // While the time view is off the timeline's camera is only remembered. The cut to c_2 comes
    // when the view is turned on below.
    cameras.SetTimerViewCamera(2);
    RunFrames();
    EXPECT_EQ(cameras.curVCameraId, "c_1");

    Send<pb::OptTimeView>(R"({"operType": "SetData", "optBool": true})");
    RunFrames();
    EXPECT_EQ(cameras.curVCameraId, "c_2");
    cameras.SetTimerViewCamera(1);
    // The mini view has a switch of its own, which stays off while the main one is on.
    EXPECT_FALSE(Ask<pb::OptTimeView>(R"({"isMini": true})").optbool());
    EXPECT_EQ(cameras.curVCameraId, "c_1");
    SaveAndLoad();
    // The time view was on when the scene was saved, and a load still leaves it off.
    EXPECT_FALSE(Ask<pb::OptTimeView>().optbool());
}

// A host without the editor sees the camera that the time view cuts to, in the camera view over the whole screen; one
// that is in the camera view keeps it as it set it.
TEST_F(CameraCommands, TheTimeViewTurnedOnInTheFreeViewShowsTheCameraItCutsTo) {
    const LayerCom& layers = *World::Com<LayerCom>();
    const auto modeChanges = [this] { return std::ranges::count(ReceivedMethods(), "SetViewMode"); };
    // Camera 1 is placed while it is current, before the free view takes over, so the position
    // checked below can only come from camera 1.
    LookFrom({0, 1, 6}, {0, 1, 0});
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    ASSERT_EQ(cameras.curVCameraId, "c_0");

    Send<pb::OptTimeView>(R"({"operType": "SetData", "optBool": true})");
    RunFrames(2);
    EXPECT_EQ(cameras.curVCameraId, "c_1");
    EXPECT_EQ(layers.GetCurViewMode(), pb::SetViewMode::Camera);
    EXPECT_EQ(modeChanges(), 1);
    EXPECT_THAT(layers.mainCamera()->GetTransform().Position(), IsNear(Vec3{0, 1, 6})) << "the screen shows camera 1";

    // Turned off first, so that the next message turns the time view on afresh, this time from a
    // camera view with a size of its own.
    Send<pb::OptTimeView>(R"({"operType": "SetData", "optBool": false})");
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 300, "height": 200}})");
    Send<pb::OptTimeView>(R"({"operType": "SetData", "optBool": true})");
    RunFrames(2);
    EXPECT_EQ(modeChanges(), 0);
    EXPECT_EQ(layers.GetCurViewMode(), pb::SetViewMode::Camera);
}

// The free view is a view of its own, as the editor's list of views has it: choosing it ends the time view, or the
// next cut would make another camera current under the free view's picture, and the view's moves would be nobody's.
TEST_F(CameraCommands, ChoosingTheFreeViewEndsTheTimeView) {
    Send<pb::CreateCamera>("{}");
    Send<pb::OptTimeView>(R"({"operType": "SetData", "optBool": true})");
    RunFrames(2);
    ASSERT_EQ(cameras.curVCameraId, "c_1");

    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(2);
    EXPECT_FALSE(Ask<pb::OptTimeView>().optbool());
    // With the time view ended, the timeline's change of camera must not reach the view. It is
    // kept, though, for when the time view is turned on again.
    cameras.SetTimerViewCamera(2);
    RunFrames(2);
    EXPECT_EQ(cameras.curVCameraId, "c_0");
    EXPECT_EQ(World::Com<LayerCom>()->GetCurViewMode(), pb::SetViewMode::Default);

    Send<pb::OptTimeView>(R"({"operType": "SetData", "optBool": true})");
    RunFrames(2);
    EXPECT_EQ(cameras.curVCameraId, "c_2") << "turned on again, it cuts to what the timeline plays";
    EXPECT_EQ(World::Com<LayerCom>()->GetCurViewMode(), pb::SetViewMode::Camera);
}

TEST_F(CameraCommands, OverlaysRunInOrderForSceneCamerasOnly) {
    std::string calls;
    const auto add = [&](GLRenderLayer layer, char letter) {
        cameras.RegistGLRenderLayer(layer, [&calls, letter](Camera&, ImmediateBatch&) { calls += letter; });
    };
    // Registered out of order on purpose: the calls must follow the layers and not the order of
    // registration. Range is removed before any frame runs, so no r may appear.
    add(GLRenderLayer::BoundingBox, 'x');
    add(GLRenderLayer::SKYBOX, 's');
    add(GLRenderLayer::BONE, 'b');
    add(GLRenderLayer::Range, 'r');
    cameras.RemoveGLRenderLayer(GLRenderLayer::Range);
    RunFrames();
    // The first three letters come from the main camera; the one for the screen adds only the sky
    // box.
    EXPECT_EQ(calls, "sbxs") << "The main camera, and then the one for the screen";
    World::Com<InputCom>()->isShowGL = false;
    RunFrames();
    // The string is not emptied between the frames, so an unchanged value means that no overlay
    // ran in the second one.
    EXPECT_EQ(calls, "sbxs");
}

}  // namespace
}  // namespace Kuvo3
