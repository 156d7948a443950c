/*
 * Drives the focus camera as the running program does: keys, mouse and touches are fed to the
 * input service, then frames run so that the camera can react to them. The record tests at the top
 * need no scene and check the ranges that the setters keep. The other tests start from one pose,
 * 10 units from the origin, and read the result off the camera's transform, the focus point and
 * the offset between the two. A frame lasts 1/60 s, which turns frame counts into durations and
 * speeds into steps. Tests that use the mouse set hasMouseDevice first.
 */
#include "viewport/focus/rt_focus_camera.h"

#include <cmath>
#include <functional>
#include <iterator>

#include "platform/assets/resources.h"
#include "platform/canvas/text_input.h"
#include "platform/geometry/primitives.h"
#include "platform/input/gestures.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "support/engine_test.h"
#include "viewport/focus/edit_toolkit_root.h"

namespace Kuvo3 {
namespace {

using Type = CameraPrjSwitchTransition::Type;

/// The toolkit's root in a new scene, its camera 10 units in front of the origin and looking at it.
class FocusCamera : public EngineTest {
protected:
    FocusCamera() {
        Send<pb::LoadKuvoScene>(R"({"path": ""})");
        Await(pb::Command::LoadKuvoSceneFinished);
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        view = World::Com<LayerCom>()->mainCamera();
        // The pose is set before the root is made, because the root's first frame works out the
        // focus point from it. The 10 units here become the offset that the later tests count on.
        view->GetTransform().SetWorldPose({{0, 0, -10}, Quat{}});
        view->fieldOfView = 60;
        root = Resources::Instantiate(EditToolkitRoot::kTemplatePath)->GetComponent<EditToolkitRoot>();
        focus = root->focusCamera;
        RunFrames();  // The first frame puts the focus point on the origin.
    }

    Transform& Eye() const { return view->GetTransform(); }

    // Runs one frame after the event, so events fed one after another arrive in separate frames. A
    // key stays down until it is fed again with false.
    void Hold(Key key, bool down = true) {
        Input::FeedKey(key, down);
        RunFrames();
    }
    void HoldButton(MouseButton button, bool down = true) {
        Input::FeedMouseButton(button, down);
        RunFrames();
    }
    void MoveMouseBy(Vec2 delta) {
        // The input service takes absolute positions, so the steps are added up here.
        mouse += delta;
        Input::FeedMouseMove(mouse);
        RunFrames();
    }

    Ref<Camera> view;
    Ref<EditToolkitRoot> root;
    Ref<RTFocusCamera> focus;
    Vec2 mouse{270, 480};
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_LT(Distance(actual, expected), tolerance) << actual << " is not " << expected;
}

TEST(CameraSettingsRecords, SettersKeepValuesInRange) {
    CameraMoveSettings move;
    move.SetMoveSpeed(0.05f);
    CameraRotationSwitchSettings rotation;
    rotation.SetConstantSwitchDurationInSeconds(0);
    CameraProjectionSwitchSettings projection;
    projection.SetTransitionDurationInSeconds(0);
    CameraPanSettings pan;
    pan.SetStandardSensitivity(0);
    CameraFocusSettings focusing;
    focusing.SetSmoothTime(-1);
    // Each setter got a value below its minimum and must have stored the minimum: the move speed
    // of 0.05 becomes 0.1, the smooth time of -1 becomes 0.0001.
    EXPECT_EQ(std::tuple(move.MoveSpeed(), rotation.ConstantSwitchDurationInSeconds(),
                         projection.TransitionDurationInSeconds(), pan.StandardSensitivity(), focusing.SmoothTime()),
              std::tuple(0.1f, 0.1f, 0.01f, 0.001f, 0.0001f));

    CameraPrjSwitchTransition transition;
    // The transition drops the sign before it applies the minimum, so -0.5 is kept as 0.5 and not
    // raised to 0.01.
    transition.SetDurationInSeconds(-0.5f);
    EXPECT_FLOAT_EQ(transition.DurationInSeconds(), 0.5f);
    transition.SetDurationInSeconds(0);
    EXPECT_FLOAT_EQ(transition.DurationInSeconds(), 0.01f);
    transition.SetCamFieldOfView(-40);
    EXPECT_FLOAT_EQ(transition.CamFieldOfView(), 40);
}

TEST(CameraSettingsRecords, EverySensitivityAndEaseRateStaysAtLeastAThousandth) {
    CameraPanSettings pan;
    CameraLookAroundSettings look;
    CameraOrbitSettings orbit;
    CameraZoomSettings zoom;
    CameraRotationSwitchSettings rotation;
    // Pairs a setter with its getter, so that one loop can check values from different records.
    struct Field {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
    };
    // The closures refer to the record passed in and not to this lambda's own parameter, so they
    // stay valid after it returns for as long as the records declared above live.
    const auto drag = [](const char* name, CameraDragSettings& record) {
        return std::vector<Field>{
            {name, [&record](float v) { record.SetStandardSensitivity(v); },
             [&record] { return record.StandardSensitivity(); }},
            {name, [&record](float v) { record.SetSmoothSensitivity(v); },
             [&record] { return record.SmoothSensitivity(); }},
            {name, [&record](float v) { record.SetSmoothValue(v); }, [&record] { return record.SmoothValue(); }},
        };
    };
    std::vector<Field> fields = {
        {"zoom", [&](float v) { zoom.SetOrthoStandardZoomSensitivity(v); },
         [&] { return zoom.OrthoStandardZoomSensitivity(); }},
        {"zoom", [&](float v) { zoom.SetPerspStandardZoomSensitivity(v); },
         [&] { return zoom.PerspStandardZoomSensitivity(); }},
        {"zoom", [&](float v) { zoom.SetOrthoSmoothZoomSensitivity(v); },
         [&] { return zoom.OrthoSmoothZoomSensitivity(); }},
        {"zoom", [&](float v) { zoom.SetPerspSmoothZoomSensitivity(v); },
         [&] { return zoom.PerspSmoothZoomSensitivity(); }},
        {"zoom", [&](float v) { zoom.SetOrthoZoomSmoothValue(v); }, [&] { return zoom.OrthoZoomSmoothValue(); }},
        {"zoom", [&](float v) { zoom.SetPerspZoomSmoothValue(v); }, [&] { return zoom.PerspZoomSmoothValue(); }},
        {"rotation switch", [&](float v) { rotation.SetSmoothValue(v); }, [&] { return rotation.SmoothValue(); }},
    };
    for (auto [name, record] :
         {std::pair<const char*, CameraDragSettings*>{"pan", &pan}, {"look", &look}, {"orbit", &orbit}}) {
        std::ranges::move(drag(name, *record), std::back_inserter(fields));
    }
    // The index goes into the messages because fields of one record share a name.
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const Field& field = fields[i];
        for (const float below : {0.0f, -3.0f}) {
            field.set(below);
            EXPECT_FLOAT_EQ(field.get(), 0.001f) << field.name << " field " << i << " set to " << below;
        }
        // A value above the minimum must come back unchanged, which a setter that always stored
        // the minimum would fail.
        field.set(2.5f);
        EXPECT_FLOAT_EQ(field.get(), 2.5f) << field.name << " field " << i;
    }
}

TEST(CameraSettingsRecords, AnAnswerHoldsOnlyWithAYesAndNoNo) {
    PermissionAnswer silent, yes, both;
    yes.Yes();
    both.Yes();
    both.No();
    // Silence counts as a refusal, and a no given after a yes overrides it.
    EXPECT_EQ(std::tuple(silent.HasPermission(), yes.HasPermission(), both.HasPermission()),
              std::tuple(false, true, false));
}

TEST_F(FocusCamera, WakesOnTheViewAndFocusesTheOriginInItsFirstFrame) {
    EXPECT_EQ(focus->TargetCamera(), view);
    EXPECT_FLOAT_EQ(focus->FocusPointOffset(), 10);
    ExpectNear(focus->GetFocusPoint(), {});
}

TEST_F(FocusCamera, AStandardOrbitTurnsFiveDegreesAPixelAboutTheFocusPoint) {
    focus->hasMouseDevice = true;
    // Brings the pointer to its starting position, so that the next move counts as 2 pixels and
    // not as a jump from wherever it was.
    MoveMouseBy({});
    Hold(Key::LeftAlt);
    HoldButton(MouseButton::Right);
    // Two pixels at 5 degrees each make 10 degrees, which takes the camera from (0, 0, -10) to
    // about (-1.74, 0, -9.85).
    MoveMouseBy({2, 0});
    // 10 degrees about the world's up axis, from the back of the origin: the view goes round to the left.
    ExpectNear(Eye().Position(), Quat::AngleAxis(10, kUp) * Vec3(0, 0, -10));
    ExpectNear(focus->GetFocusPoint(), {});
    MoveMouseBy({0, 1});
    // Euler angles read from 0 to 360 here, so a tilt of -5 degrees appears as 355.
    EXPECT_NEAR(Eye().EulerAngles().x, 360 - 5, 1e-2) << "a pointer moving up tilts the view down by 5 degrees";
    EXPECT_FLOAT_EQ(focus->FocusPointOffset(), 10);

    // Without Alt the same drag looks around in place, and the focus point turns with the view.
    Hold(Key::LeftAlt, false);
    const Vec3 standing = Eye().Position();
    MoveMouseBy({2, 0});
    ExpectNear(Eye().Position(), standing);
    // The focus point lies 10 units ahead, so 0.5 asks for a turn of a little under 3 degrees or
    // more.
    EXPECT_GT(Distance(focus->GetFocusPoint(), Vec3{}), 0.5f);
}

TEST_F(FocusCamera, AHandlerThatSaysNoStopsAllMouseInput) {
    focus->hasMouseDevice = true;
    MoveMouseBy({});
    root->isGizmoDragging = true;
    Hold(Key::LeftAlt);
    HoldButton(MouseButton::Right);
    // The same drag moves the camera in the orbit test, so a camera that stays put shows that the
    // refusal took effect.
    MoveMouseBy({2, 0});
    ExpectNear(Eye().Position(), {0, 0, -10});
    // With the gizmo let go the root says yes again, and only the handler added next can stop the
    // second drag. Alt and the button are still held.
    root->isGizmoDragging = false;
    focus->CanProcessInput.Add([](PermissionAnswer& answer) { answer.No(); });  // Outweighs the root's yes.
    MoveMouseBy({2, 0});
    ExpectNear(Eye().Position(), {0, 0, -10});
}

TEST_F(FocusCamera, ZoomingPastTheFocusPointKeepsItsDistanceAndAnOrthographicViewStopsShort) {
    focus->Zoom(14);
    ExpectNear(Eye().Position(), {0, 0, 4});
    // The offset is the distance that is left, |10 - 14| = 4, and does not turn negative when the
    // camera passes the point.
    EXPECT_FLOAT_EQ(focus->FocusPointOffset(), 4);

    // The first zoom changed both the position and the offset. Restoring both gives the
    // orthographic case the same 10 units to start from.
    Eye().SetPosition({0, 0, -10});
    focus->SetFocusPoint({});
    view->orthographic = true;
    focus->Zoom(14);
    // The zoom of 14 is cut to 9.999, which leaves 0.001 in front of the focus point.
    ExpectNear(Eye().Position(), {0, 0, -0.001f});
    EXPECT_NEAR(focus->FocusPointOffset(), 0.001f, 1e-5);
    EXPECT_GE(view->orthographicSize, 0.0001f);
}

TEST_F(FocusCamera, KeyMovesSpeedUpWhileHeldAndDropBackAtOnce) {
    focus->hasMouseDevice = true;
    // The W and D keys are tested with the right button held down throughout.
    HoldButton(MouseButton::Right);
    Hold(Key::W);
    // At 6 units a second one frame covers 0.1.
    const float first = Eye().Position().z + 10;
    EXPECT_NEAR(first, 6.0f / 60, 1e-4) << "the first step is at the plain speed";
    RunFrames(30);
    // After half a second with the key held, a single frame is measured on its own, and it must
    // cover more than 0.11.
    const float before = Eye().Position().z;
    RunFrames();
    EXPECT_GT(Eye().Position().z - before, first * 1.1f);

    Hold(Key::W, false);
    // Frames without a movement key end the speed-up, so the first step with D is back at 0.1.
    RunFrames();
    Hold(Key::D);
    EXPECT_NEAR(Eye().Position().x, 6.0f / 60, 1e-4);
    EXPECT_TRUE(focus->IsMovingRight());
}

TEST_F(FocusCamera, ASmoothPanTakesItsFullFirstStepAndThenDecays) {
    focus->PanSettings().SetMode(CameraDragMode::Smooth);
    focus->hasMouseDevice = true;
    MoveMouseBy({});
    HoldButton(MouseButton::Middle);
    // Asked before the drag, while the view is still the one that the pan will start from.
    const Vec2 amount = focus->CalculatePanAmount(-10, 0);
    MoveMouseBy({-10, 0});
    const float first = Eye().Position().x;
    EXPECT_NEAR(first, amount.x, 1e-4);
    HoldButton(MouseButton::Middle, false);
    // The button is up, yet the pan glides on. One frame takes 4/60 off the step, so this one is
    // 14/15 of the first.
    EXPECT_NEAR(Eye().Position().x - first, amount.x * (1 - 4.0f / 60), 1e-4);
}

TEST_F(FocusCamera, APinchZoomsOnlyWhileZoomingIsOnAndADragPansEvenWhenPanningIsOff) {
    PinchRecognizer pinch;
    PanRecognizer drag;
    std::vector<float> zooms, pans;
    // Measuring right around the call separates the handler's own effect from anything else that
    // moves the camera in the frame.
    pinch.updated.Add([&](const GestureRecognizer& gesture) {
        const float before = Eye().Position().z;
        focus->HandleZoom(gesture);
        zooms.push_back(Eye().Position().z - before);
    });
    drag.updated.Add([&](const GestureRecognizer& gesture) {
        const Vec3 before = Eye().Position();
        focus->HandleParallex(gesture);
        pans.push_back(Dot(Eye().Position() - before, Eye().Right()));
    });
    const auto step = [this](int id, TouchPhase phase, Vec2 position) {
        Input::FeedTouch(id, phase, position);
        RunFrames();
    };
    step(0, TouchPhase::Began, {100, 480});
    step(1, TouchPhase::Began, {200, 480});
    // The fingers go from 100 to 200 pixels apart, and below to 300, so both moves are a spread
    // and only the setting differs.
    step(1, TouchPhase::Moved, {300, 480});
    focus->ZoomSettings().SetIsZoomEnabled(false);
    step(1, TouchPhase::Moved, {400, 480});
    // The recognizer reports both moves, so it is HandleZoom that ignores the second.
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_GT(zooms[0], 0) << "spreading fingers zoom in";
    EXPECT_EQ(zooms[1], 0) << "not once zooming is off";
    // Both fingers lift before the next part, which needs a drag with a single finger.
    step(0, TouchPhase::Ended, {100, 480});
    step(1, TouchPhase::Ended, {400, 480});

    focus->PanSettings().SetIsEnabled(false);
    step(0, TouchPhase::Began, {100, 480});
    step(0, TouchPhase::Moved, {200, 480});
    step(0, TouchPhase::Moved, {300, 480});
    ASSERT_FALSE(pans.empty());
    // Only the last update is checked, so it does not matter how many moves the recognizer takes
    // before it reports a drag.
    EXPECT_LT(pans.back(), 0) << "a drag to the right moves the camera to its left";
}

TEST_F(FocusCamera, AProjectionSwitchDolliesThenLandsOrthographicWhereItBegan) {
    std::vector<Type> began, ended;
    focus->PrjSwitchTransitionBegin.Add([&began](Type type) { began.push_back(type); });
    focus->PrjSwitchTransitionEnd.Add([&ended](Type type) { ended.push_back(type); });
    // The orthographic size is half the height of the view.
    const float height = 2 * view->orthographicSize;

    focus->PerformProjectionSwitch();
    RunFrames(6);
    EXPECT_TRUE(focus->IsDoingProjectionSwitch());
    // Mid-way the view is narrower and farther back, showing the same height at the focus point.
    EXPECT_LT(view->fieldOfView, 60);
    const float distance = Distance(Eye().Position(), Vec3{});
    // At distance d a perspective view shows a height of 2 * d * tan(fov / 2). As the angle
    // narrows, the camera has to back away to keep that height, which hides the change of
    // projection.
    EXPECT_NEAR(2 * distance * std::tan(ToRadians(view->fieldOfView) / 2), height, 1e-3);
    EXPECT_FALSE(focus->CanCameraProcessInput());

    // With the 6 frames above this makes 18, or 0.3 s, enough for the whole switch.
    RunFrames(12);
    EXPECT_FALSE(focus->IsDoingProjectionSwitch());
    EXPECT_TRUE(view->orthographic);
    // The dolly was only for show: position and field of view are put back, so the next switch
    // starts from the original values.
    ExpectNear(Eye().Position(), {0, 0, -10});
    EXPECT_FLOAT_EQ(view->fieldOfView, 60);
    EXPECT_EQ(began, std::vector{Type::ToOrtho});
    EXPECT_EQ(ended, std::vector{Type::ToOrtho});

    // Half-way back, a second request turns round from where the field of view got to.
    focus->PerformProjectionSwitch();
    RunFrames(6);
    const float reached = view->fieldOfView;
    focus->PerformProjectionSwitch();
    EXPECT_EQ(focus->PrjSwitchTransitionType(), Type::ToOrtho);
    // No frame has run since the request, so the call itself already takes the first step back
    // towards orthographic.
    EXPECT_LT(view->fieldOfView, reached);
    RunFrames(20);
    EXPECT_TRUE(view->orthographic);
    ExpectNear(Eye().Position(), {0, 0, -10});
}

TEST_F(FocusCamera, AProjectionSwitchWithNothingToChangeStillLands) {
    // A field of view that equals the orthographic one leaves no way to go: the switch must still finish.
    focus->SetFieldOfView(ToDegrees(2 * std::atan(view->orthographicSize / view->farPlane)));
    // The start and the end of the field of view are now the same angle, so the switch cannot rely
    // on seeing it change to know that it is done.
    focus->PerformProjectionSwitch();
    RunFrames(20);
    EXPECT_FALSE(focus->IsDoingProjectionSwitch());
    EXPECT_TRUE(view->orthographic);
    ExpectNear(Eye().Position(), {0, 0, -10});
}

TEST_F(FocusCamera, RotationSwitchesArriveInTimeInPlaceOrAboutTheFocusPoint) {
    const Quat fromTheRight = Quat::Look({-1, 0, 0});
    focus->RotationSwitchSettings().SetSwitchMode(CameraRotationSwitchMode::Constant);
    focus->PerformRotationSwitch(fromTheRight);
    EXPECT_TRUE(focus->IsDoingRotationSwitch());
    RunFrames(17);
    EXPECT_TRUE(focus->IsDoingRotationSwitch()) << "0.283 s of 0.3";
    // 19 frames in all are 0.317 s, just past the duration of 0.3 s.
    RunFrames(2);
    EXPECT_FALSE(focus->IsDoingRotationSwitch());
    EXPECT_LT(RotationAngle(Eye().Rotation(), fromTheRight), 1e-3);
    ExpectNear(Eye().Position(), {0, 0, -10});  // In place.

    focus->RotationSwitchSettings().SetSwitchType(CameraRotationSwitchType::AroundFocusPoint);
    focus->RotationSwitchSettings().SetSwitchMode(CameraRotationSwitchMode::Smooth);
    // The turn in place swung the focus point away from the origin: at 10 units ahead of a view
    // along -x it is now at (-10, 0, -10). The next switch has to keep that point.
    const Vec3 focusPoint = focus->GetFocusPoint();
    focus->PerformRotationSwitch(Quat{});
    RunSeconds(3);
    EXPECT_FALSE(focus->IsDoingRotationSwitch());
    EXPECT_EQ(Eye().Rotation(), Quat{}) << "a smooth switch snaps at the end";
    ExpectNear(focus->GetFocusPoint(), focusPoint);
}

TEST_F(FocusCamera, FocusingABoxSlidesTheCameraAlongItsLineOfSight) {
    const CameraFocus::Box box{{2, 1, 0}, {1, 1, 1}, true};
    const CameraFocus::Data data = CameraFocus::CalculateFocusData(*view, box, focus->FocusSettings());
    // The sphere around the unit box has a radius of 0.866. It fills a view with a half angle of
    // 30 degrees at 0.866 / 0.577 = 1.5, and 1.2 is added to that.
    EXPECT_NEAR(data._focusPointOffset, std::sqrt(3.0f) * 0.5f / std::tan(ToRadians(30)) + 1.2f, 1e-4);
    EXPECT_NEAR(data._focusPointOffset, 2.70f, 0.01f);

    focus->Focus(box);
    RunFrames();
    EXPECT_TRUE(focus->IsDoingFocus());
    focus->Focus(CameraFocus::Box{{9, 9, 9}, {1, 1, 1}, true});  // Ignored: a focus is under way.
    RunSeconds(2);
    EXPECT_FALSE(focus->IsDoingFocus());
    // The camera ends up straight in front of the box: x and y are those of its centre, and z lies
    // the offset behind it.
    ExpectNear(Eye().Position(), {2, 1, -data._focusPointOffset});
    EXPECT_EQ(Eye().Rotation(), Quat{}) << "a focus never turns the camera";
    ExpectNear(focus->GetFocusPoint(), box.center);

    focus->FocusSettings().SetFocusMode(CameraFocusMode::Instant);
    focus->Focus(CameraFocus::Box{});  // Not valid.
    ExpectNear(Eye().Position(), {2, 1, -data._focusPointOffset});
}

TEST_F(FocusCamera, TheNeckKeyWaitsWhileAFieldIsTypedInto) {
    focus->hasMouseDevice = true;
    SceneObject& neck = *SceneObject::Create("Neck00");
    neck.GetTransform().SetPosition({3, 0, 0});
    neck.AddComponent<MeshRenderer>()->mesh = MakeCubeMesh(kOne);
    const Ref<TextInput> field = SceneObject::Create("Field")->AddComponent<TextInput>();
    field->BeginEdit();
    ASSERT_EQ(TextInput::Editing(), field);
    Hold(Key::B);
    // The same key starts a focus further down once editing has ended, so here it is the open
    // field that holds it back.
    EXPECT_FALSE(focus->IsDoingFocus());
    // Released so that the next Hold is a new press and not a key that was down all along.
    Hold(Key::B, false);

    field->EndEdit();
    Hold(Key::B);
    EXPECT_TRUE(focus->IsDoingFocus());
    Hold(Key::B, false);
}

TEST_F(FocusCamera, TheOrientationGizmoAsksForAxisViewsAndTheOtherProjection) {
    OrientationGizmo& gizmo = *root->GetComponentInChildren<OrientationGizmo>();
    // An instant switch is complete when the cap handler returns, so the checks on the view need
    // no frame in between.
    focus->RotationSwitchSettings().SetSwitchMode(CameraRotationSwitchMode::Instant);
    gizmo.OnAxisCapPicked(kRight);
    EXPECT_LT(Distance(Eye().Forward(), kLeft), 1e-4) << "the view looks along the negated axis";
    EXPECT_LT(Distance(Eye().Up(), kUp), 1e-4);

    EXPECT_EQ(gizmo.ProjectionLabel(), "Perspective");
    gizmo.OnCentreCapPicked();
    // One frame into the switch the label already names the goal, although the view has not become
    // orthographic yet.
    RunFrames();
    EXPECT_EQ(gizmo.ProjectionLabel(), "Orthographic") << "the projection being switched to";
    RunSeconds(0.5);
    EXPECT_TRUE(view->orthographic);
    EXPECT_EQ(gizmo.ProjectionLabel(), "Orthographic");
}

}  // namespace
}  // namespace Kuvo3
