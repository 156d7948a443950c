#include "viewport/input/input_com.h"

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "support/engine_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/pointer_navigation.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using enum TouchPhase;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Info = pb::TouchInfoBy3D;

constexpr Vec3 kTarget{0, 1, 0};  // Where a new camera looks.
constexpr Vec3 kHome = CameraCom::defaulCmaeraPos;

/// A new scene in the view mode `Default`, seen through the free view "c_0".
class Gestures : public EngineTest {
protected:
    Gestures() {
        Send<pb::LoadKuvoScene>(R"({"path": ""})");
        Await(pb::Command::LoadKuvoSceneFinished);
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        Send<pb::SetCamera>(R"({"id": "c_0"})");
        RunFrames();
        received.clear();
        log.TakeLines();
    }

    void Step(int id, TouchPhase phase, Vec2 position, int frames = 1) {
        Input::FeedTouch(id, phase, position);
        RunFrames(frames);
    }

    /// One finger from `from` to `to` in even steps of one frame each, lifted where it ends.
    void Drag(Vec2 from, Vec2 to, int steps = 10, TouchPhase last = Ended) {
        Step(0, Began, from);
        for (int i = 1; i <= steps; ++i) Step(0, Moved, Lerp(from, to, static_cast<float>(i) / steps));
        Step(0, last, to);
    }

    /// Two fingers from `a0` and `b0` to `a1` and `b1` in five even steps of a frame each, lifted where they end.
    void TwoFingers(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1) {
        Input::FeedTouch(0, Began, a0);
        Step(1, Began, b0);
        for (int i = 1; i <= 5; ++i) {
            Input::FeedTouch(0, Moved, Lerp(a0, a1, i / 5.0f));
            Step(1, Moved, Lerp(b0, b1, i / 5.0f));
        }
        Input::FeedTouch(0, Ended, a1);
        Step(1, Ended, b1);
    }

    /// Two fingers 100 px apart pan 60 px up the screen in six frames, and lift.
    void TwoFingerPan() {
        Input::FeedTouch(0, Began, {220, 480});
        Step(1, Began, {320, 480});
        for (int i = 1; i <= 6; ++i) {
            Input::FeedTouch(0, Moved, {220, 480 + 10.0f * i});
            Step(1, Moved, {320, 480 + 10.0f * i});
        }
        Input::FeedTouch(0, Ended, {220, 540});
        Step(1, Ended, {320, 540});
    }

    std::vector<Info> TouchReports() const {
        std::vector<Info> reports;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::TouchInfoBy3D) reports.push_back(Unpack<Info>(command.details()));
        }
        return reports;
    }
    static std::vector<std::pair<Info::TouchType, Info::OperType>> Kinds(const std::vector<Info>& reports) {
        std::vector<std::pair<Info::TouchType, Info::OperType>> kinds;
        for (const Info& report : reports) kinds.emplace_back(report.touchtype(), report.opertype());
        return kinds;
    }

    /// Fingers that follow keep the layer of the last one-finger touch-down, which here is the camera's.
    void TouchTheScene() {
        Step(0, Began, {270, 700});
        Step(0, Ended, {270, 700});
        RunSeconds(0.5);
        received.clear();
    }

    bool Logged(std::string_view line) {
        const std::vector<std::string> lines = log.TakeLines();
        return std::ranges::any_of(lines, [line](const std::string& each) { return each.find(line) == 0; });
    }

    static Transform& View() { return World::Com<LayerCom>()->mainCamera()->GetTransform(); }
    /// The point of a ray from the view that lies as deep in the view as `point`.
    static Vec3 DeepAs(Vec3 point, const Ray& ray) {
        const Vec3 forward = View().Forward();
        return ray.PointAt(Dot(point - ray.origin, forward) / Dot(ray.direction, forward));
    }
    static ArchiveCamera& FreeView() { return *CameraCom::FindCamera(0); }

    /// The two ways a new work is seen: the free view, and camera 1 under the camera view mode. The mouse moves
    /// either alike.
    struct Look {
        const char* what;
        const char* mode;
        const char* camera;
    };
    static constexpr Look kLooks[] = {{"free view", "Default", "c_0"}, {"camera 1", "Camera", "c_1"}};
    void LookThrough(const Look& look) {
        Send<pb::SetViewMode>(fmt::format(R"({{"mode": "{}"}})", look.mode).c_str());
        Send<pb::SetCamera>(fmt::format(R"({{"id": "{}"}})", look.camera).c_str());
        RunFrames();
        ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, look.camera);
        ASSERT_TRUE(World::Com<LayerCom>()->IsViewModeCamera() == (look.camera != std::string("c_0")));
        received.clear();
    }
    /// A double tap on a box at the orbit target flies the view to 3 units from it, with the box in the middle.
    void FlyToABoxAndSeeItInTheMiddle();

    /// Where the current camera of the scene stands, which a save keeps.
    static Transform& Kept() { return World::Com<CameraCom>()->curArchive->GetBindTran(); }

    InputCom& input = *World::Com<InputCom>();
};

TEST(GestureMaths, PointsMapIntoTheCameraPictureOnlyWhenItHasAFactor) {
    EXPECT_EQ(MapToView({100, 200, 0}, false, {10, 20, 2, 0}), (Vec3{100, 200, 0}));
    EXPECT_EQ(MapToView({100, 200, 0}, true, {10, 20, 2, 0}), (Vec3{180, 360, 0}));
    EXPECT_EQ(MapToView({10, 20, 0}, true, {10, 20, 2, 0}), Vec3{});
    // No page is open yet: the offset rectangle is all zero, and the touch stays where it was.
    EXPECT_EQ(MapToView({100, 200, 0}, true, {}), (Vec3{100, 200, 0}));
}

TEST(GestureMaths, TheAngleOfATurnIgnoresItsSignAndTinyTurns) {
    EXPECT_NEAR(GestureAngle(Quat::AngleAxis(30, {0, 0, 1})), 30, 1e-3);
    EXPECT_NEAR(GestureAngle(Quat::AngleAxis(-12, {0, 1, 0})), 12, 1e-3);
    EXPECT_EQ(GestureAngle(Quat::AngleAxis(0.1f, {0, 0, 1})), 0);
}

TEST(PointerMaths, AWheelNotchInAndOneOutComeBackAndThePanKeepsTheAnchorUnderThePointer) {
    EXPECT_EQ(PointerNavigation::WheelShare(0), 0);
    EXPECT_NEAR(PointerNavigation::WheelShare(1), 0.15f, 1e-6);
    EXPECT_NEAR((1 - PointerNavigation::WheelShare(3)) * (1 - PointerNavigation::WheelShare(-3)), 1, 1e-6);

    // A view at the origin looking along +z, and a point 5 m ahead and 1 m to its right.
    const Vec3 anchor{1, 0, 5};
    const struct {
        const char* view;
        Ray pointer;
        Vec3 move;
    } kCases[] = {
        // In perspective the pointer shows the middle of the picture: the view must come 1 m to the right.
        {"perspective", Ray::Through({0, 0, 0.3f}, {0, 0, 5}), {1, 0, 0}},
        {"perspective, the pointer halfway",
         {Normalize(Vec3{0.5f, 0, 5}) * 0.3f, Normalize(Vec3{0.5f, 0, 5})},
         {0.5f, 0, 0}},
        // In an orthographic view the rays are parallel, each from its own place on the view's plane.
        {"orthographic", {{0.25f, 0.5f, 0}, kForward}, {0.75f, -0.5f, 0}},
    };
    for (const auto& test : kCases) {
        EXPECT_THAT(PointerNavigation::PanKeepingUnderPointer({}, kForward, test.pointer, anchor), IsNear(test.move))
            << test.view;
    }
}

TEST_F(Gestures, TheWheelZoomsAboutWhatThePointerShowsAndBackAgain) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    box->GetTransform().SetPosition(kTarget + Vec3{0.8f, 0.4f, 0});
    RunFrames();
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.what);
        LookThrough(look);
        const Camera& camera = *World::Com<LayerCom>()->mainCamera();
        const Vec3 home = View().Position();
        const struct {
            const char* what;
            Vec2 pointer;
        } kPlaces[] = {{"over the box", camera.WorldToScreenPoint(box->GetTransform().Position()).XY()},
                       {"over nothing", {60, 200}}};
        for (const auto& place : kPlaces) {
            SCOPED_TRACE(place.what);
            const Ray ray = camera.ScreenPointToRay(place.pointer);
            const std::optional<RayHit> hit = Raycast(ray);
            // With nothing under it, the pointer shows its point as deep as the target is.
            const Vec3 shown = hit ? hit->point : DeepAs(World::Com<CameraCom>()->targetPos(), ray);
            const float before = Distance(View().Position(), shown);
            Input::FeedMouseMove(place.pointer);
            Input::FeedWheel({0, 2});
            RunFrames(2);
            EXPECT_NEAR(Distance(View().Position(), shown), before * 0.85f * 0.85f, 1e-3) << "two notches in";
            EXPECT_THAT(camera.WorldToScreenPoint(shown).XY(), IsNear(place.pointer, 0.5f));
            EXPECT_LT(Distance(Kept().Position(), View().Position()), 1e-4) << "the camera follows";
            Input::FeedWheel({0, -2});
            RunFrames(2);
            EXPECT_THAT(View().Position(), IsNear(home, 1e-4f)) << "and two out";
        }
    }
    const Vec3 home = View().Position();
    // Over a panel the wheel is the panel's.
    const Ref<RectTransform> panel = RectTransform::Create("Panel");
    panel->GetObject().AddComponent<Canvas>();
    const Ref<RectTransform> strip = RectTransform::Create("Strip", panel->GetTransform());
    strip->SetAnchors({0, 0});
    strip->SetOffsets({0, 0}, {200, 60});
    strip->GetObject().AddComponent<RawImage>();
    RunFrames();
    Input::FeedMouseMove({100, 30});
    Input::FeedWheel({0, 3});
    RunFrames(2);
    EXPECT_THAT(View().Position(), IsNear(home));
    EXPECT_THAT(TouchReports(), IsEmpty()) << "the mouse's own ways are no touches for the host";
}

TEST_F(Gestures, ARightOrMiddleDragPansByThePointersDistanceKeepingWhatItShowsUnderIt) {
    const Vec2 from{100, 300}, to{420, 610};
    for (const auto& [look, button] :
         {std::pair{kLooks[0], MouseButton::Right}, std::pair{kLooks[0], MouseButton::Middle},
          std::pair{kLooks[1], MouseButton::Right}}) {
        SCOPED_TRACE(fmt::format("{}, {}", look.what, button == MouseButton::Right ? "right" : "middle"));
        LookThrough(look);
        const Camera& camera = *World::Com<LayerCom>()->mainCamera();
        const Pose before = View().WorldPose();
        const Vec3 target = World::Com<CameraCom>()->targetPos();
        const Ray ray = camera.ScreenPointToRay(from);
        const Vec3 grabbed = DeepAs(target, ray);
        Input::FeedMouseMove(from);
        Input::FeedMouseButton(button, true);
        RunFrames();
        for (int i = 1; i <= 8; ++i) {
            Input::FeedMouseMove(Lerp(from, to, i / 8.0f));
            RunFrames();
            EXPECT_THAT(camera.WorldToScreenPoint(grabbed).XY(), IsNear(Lerp(from, to, i / 8.0f), 0.5f));
        }
        Input::FeedMouseButton(button, false);
        RunFrames();
        EXPECT_THAT(View().Rotation(), IsNear(before.rotation)) << "a pan does not turn the view";
        const Vec3 moved = View().Position() - before.position;
        EXPECT_THAT(World::Com<CameraCom>()->targetPos(), IsNear(target + moved)) << "the target goes along";
        EXPECT_THAT(Kept().Position(), IsNear(View().Position(), 1e-4f)) << "the camera follows";
        Input::FeedMouseMove({500, 900});
        RunFrames(3);
        EXPECT_THAT(View().Position(), IsNear(before.position + moved)) << "a pointer that moves freely pans nothing";
        // The same drag the other way takes the view back.
        Input::FeedMouseMove(to);
        Input::FeedMouseButton(button, true);
        RunFrames();
        Input::FeedMouseMove(from);
        RunFrames();
        Input::FeedMouseButton(button, false);
        RunFrames();
        EXPECT_THAT(View().Position(), IsNear(before.position, 1e-4f));
    }
    EXPECT_THAT(TouchReports(), IsEmpty());
}

TEST_F(Gestures, TheHostCountsTheLeftButtonsDragAsOneFinger) {
    const auto counts = [this] {
        std::vector<std::pair<Info::TouchType, int>> told;
        for (const Info& report : TouchReports()) told.emplace_back(report.touchtype(), report.touchcount());
        return told;
    };
    Drag({170, 480}, {370, 480});
    EXPECT_THAT(counts(), ElementsAre(std::pair(Info::Begin, 1), std::pair(Info::End, 1))) << "a finger";
    RunSeconds(2);

    received.clear();
    Input::FeedMouseMove({370, 480});
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    for (int i = 1; i <= 10; ++i) {
        Input::FeedMouseMove(Lerp(Vec2{370, 480}, Vec2{170, 480}, i / 10.0f));
        RunFrames();
    }
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(2);
    EXPECT_THAT(counts(), ElementsAre(std::pair(Info::Begin, 1), std::pair(Info::End, 1))) << "the left button";
}

TEST_F(Gestures, AOneFingerDragOrbitsAtTheTargetDistanceAndIsOneCameraUndoStep) {
    ASSERT_NEAR(Distance(View().Position(), kTarget), 4, 1e-3);
    const float yawBefore = View().EulerAngles().y;

    Drag({170, 480}, {370, 480});
    const std::vector<Info> reports = TouchReports();
    EXPECT_THAT(Kinds(reports), ElementsAre(std::pair(Info::Begin, Info::Rotate), std::pair(Info::End, Info::Rotate)));
    for (const Info& report : reports) {
        EXPECT_EQ(report.operindex(), FreeView().index);
        EXPECT_EQ(report.changenode().name(), "c_0");
    }

    RunSeconds(2);  // The view glides to rest after the release.
    const Vec3 atRest = View().Position();
    EXPECT_NEAR(Distance(View().Position(), kTarget), 4, 1e-3);
    // 200 pixels of 0.12 degrees, less the few pixels before the drag began.
    EXPECT_NEAR(DeltaAngle(yawBefore, View().EulerAngles().y), 23, 1.5);
    // The free view followed each step of the glide, so that a save now holds the pose that is on the screen.
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), View().Position()), 1e-4);
    const auto cameras = Ask<pb::GetArchiveNodeList>(R"({"nType": "Camera"})").nodelist();
    const auto freeView = std::ranges::find(cameras, std::string("c_0"), &pb::ArchiveNode::name);
    ASSERT_NE(freeView, cameras.end());
    const pb::Position& reported = freeView->root().position();
    EXPECT_LT(Distance(Vec3{reported.x(), reported.y(), reported.z()}, View().Position()), 1e-3);

    // The left bracket takes the view's last move back.
    Input::FeedKey(Key::LeftBracket, true);
    RunFrames();
    Input::FeedKey(Key::LeftBracket, false);
    RunSeconds(1);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), kHome), 1e-3);

    // The right bracket brings it back where it came to rest, not where the finger was lifted.
    Input::FeedKey(Key::RightBracket, true);
    RunFrames();
    Input::FeedKey(Key::RightBracket, false);
    RunSeconds(1);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), atRest), 1e-3);
    EXPECT_LT(Distance(View().Position(), atRest), 1e-3);

    // An undo while the view still glides takes back that drag, and the glide stops.
    Drag({170, 480}, {370, 480});
    Input::FeedKey(Key::LeftBracket, true);
    RunFrames();
    Input::FeedKey(Key::LeftBracket, false);
    RunSeconds(2);
    EXPECT_LT(Distance(View().Position(), atRest), 1e-3);
}

// The host may keep the node of a drag as its camera's, so the node's marks must be those of the moment.
TEST_F(Gestures, TheNodeOfACameraDragMarksItAsTheCurrentCamera) {
    for (const Look& look : kLooks) {
        // A list, asked while the other camera was current and this one selected, marked them so.
        Send<pb::SetCamera>(look.camera == std::string("c_0") ? R"({"id": "c_1"})" : R"({"id": "c_0"})");
        Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", CameraCom::FindCamera(look.camera)->index).c_str());
        Ask<pb::GetCameraNodeList>();
        Send<pb::UnSelectObject>(R"({"object": -1})");
        LookThrough(look);
        Drag({170, 480}, {370, 480});
        RunSeconds(1);
        const std::vector<Info> reports = TouchReports();
        ASSERT_EQ(reports.size(), 2u) << look.what;
        for (const Info& report : reports) {
            const pb::CameraNode node = Unpack<pb::VirtualCameraExt>(report.changenode().ext()).node();
            EXPECT_EQ(node.name(), look.camera) << look.what;
            EXPECT_TRUE(node.iscuruse()) << look.what;
            EXPECT_FALSE(node.is3dfocus()) << look.what << ": it is no longer selected";
        }
    }
}

// Past a quarter turn of pitch the view is upside down, and its plain Euler reading is rolled by a half turn.
TEST_F(Gestures, AViewOrbitedOverTheTopTurnsTheSameWayWhateverReadsItsAnglesAgain) {
    const auto undo = [this] {
        Input::FeedKey(Key::LeftBracket, true);
        RunFrames();
        Input::FeedKey(Key::LeftBracket, false);
        RunSeconds(1);
    };
    for (const Look& look : kLooks) {
        LookThrough(look);
        Drag({270, 900}, {270, 100}, 20);  // Down the screen: over the target, past a quarter turn.
        RunSeconds(2);
        ASSERT_LT(View().Up().y, 0) << look.what << " upside down";
        const Pose over = View().WorldPose();
        const auto up = [this] {
            Drag({270, 480}, {270, 640});
            RunSeconds(2);
            return View().WorldPose();
        };
        const Pose once = up();

        const struct {
            const char* what;
            std::function<void()> back;
        } kBack[] = {
            {"a camera undo", undo},
            {"another camera and back",
             [&] {
                 undo();
                 Send<pb::SetCamera>(look.camera == std::string("c_0") ? R"({"id": "c_1"})" : R"({"id": "c_0"})");
                 Send<pb::SetCamera>(fmt::format(R"({{"id": "{}"}})", look.camera).c_str());
                 RunFrames();
             }},
        };
        for (const auto& [what, back] : kBack) {
            back();
            ASSERT_LT(Distance(View().Position(), over.position), 1e-3) << look.what << ", " << what;
            const Pose again = up();
            EXPECT_LT(Distance(again.position, once.position), 1e-3) << look.what << ", " << what;
            EXPECT_THAT(again.rotation, IsNear(once.rotation, 1e-3f)) << look.what << ", " << what;
        }
    }

    // A roll of the upside-down view, just orbited there, goes on from its own roll: the next orbit does not turn it
    // over.
    ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, "c_1");
    ASSERT_LT(View().Up().y, 0);
    Input::FeedKey(Key::LeftShift, true);
    Drag({270, 480}, {270, 530});
    Input::FeedKey(Key::LeftShift, false);
    RunFrames();
    const Vec3 rolledUp = View().Up();
    ASSERT_LT(rolledUp.y, 0);
    Drag({270, 480}, {300, 480}, 2);
    RunSeconds(2);
    EXPECT_GT(Dot(View().Up(), rolledUp), 0.9f);
}

// A camera turned where it stands by its typed angles no longer looks at its target point: an orbit turns it about
// that point from where it stands, rather than first throwing it round to the point's far side.
TEST_F(Gestures, AnOrbitAfterTheCameraWasTurnedInPlaceGoesOnFromWhereItStands) {
    for (const Look& look : kLooks) {
        LookThrough(look);
        const int index = CameraCom::FindCamera(look.camera)->index;
        const float yaw = Kept().LocalEulerAngles().y + 60;
        Send<pb::EditChannelBoxNode>(
            fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "RotateY", "optValue": {}}})", index,
                        yaw)
                .c_str());
        RunFrames(2);
        const Vec3 target = World::Com<CameraCom>()->targetPos();
        const Pose turned = View().WorldPose();
        ASSERT_LT(Dot(View().Forward(), Normalize(target - turned.position)), 0.9f) << look.what << " looks aside";

        Drag({270, 480}, {310, 480}, 4);
        RunSeconds(2);
        const float degrees = Angle(View().Forward(), turned.rotation * kForward);
        ASSERT_GT(degrees, 1) << look.what << " orbited";
        // Turned about the target point by the angle that the view turned, at the same distance from it.
        const float distance = Distance(turned.position, target);
        EXPECT_NEAR(Distance(View().Position(), target), distance, 1e-3f) << look.what;
        EXPECT_NEAR(Distance(View().Position(), turned.position), 2 * distance * std::sin(ToRadians(degrees) / 2),
                    1e-2f)
            << look.what;
    }
}

// Typed angles turn a camera where it stands, and its target point is then off to one side. Spreading or pinching
// fingers must still move the view in or out along what it looks at, not slide the picture sideways.
TEST_F(Gestures, APinchAfterTheCameraWasTurnedInPlaceZoomsAlongTheView) {
    for (const Look& look : kLooks) {
        LookThrough(look);
        const int index = CameraCom::FindCamera(look.camera)->index;
        Send<pb::EditChannelBoxNode>(
            fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "RotateY", "optValue": {}}})", index,
                        Kept().LocalEulerAngles().y + 60)
                .c_str());
        RunFrames(2);
        const Vec3 target = World::Com<CameraCom>()->targetPos();
        ASSERT_LT(Dot(View().Forward(), Normalize(target - View().Position())), 0.9f) << look.what << " looks aside";
        TouchTheScene();
        for (const bool spread : {true, false}) {
            const Vec3 start = View().Position(), forward = View().Forward();
            if (spread) {
                TwoFingers({220, 480}, {320, 480}, {120, 480}, {420, 480});
            } else {
                TwoFingers({120, 480}, {420, 480}, {220, 480}, {320, 480});
            }
            const Vec3 moved = View().Position() - start;
            ASSERT_GT(Length(moved), 1e-3f) << look.what;
            EXPECT_GT(Dot(Normalize(moved), spread ? forward : -forward), 0.999f)
                << look.what << (spread ? " spread" : " pinch");
            EXPECT_LT(Angle(View().Forward(), forward), 1e-2f) << look.what << " keeps looking the same way";
            RunSeconds(0.5);
        }
    }
}

TEST_F(Gestures, AnAutomaticKeyOfTheCameraHoldsTheViewWhereItsGlideCameToRest) {
    const ScopedValue autoKeys(AnimModel::Instance().isAuto, true);
    const ScopedValue damped(PreferenceSettingCom::Values().isFingerDamp, true);
    const int camera = FreeView().index;
    Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", camera).c_str());
    Send<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}, "type": "Add"}})", camera).c_str());
    RunFrames();

    const struct {
        const char* gesture;
        std::function<void()> make;
    } gestures[] = {
        {"one-finger orbit",
         [this] {
             Drag({170, 480}, {370, 480});
         }},
        {"damped two-finger pan", [this] { TwoFingerPan(); }},
        {"double tap on a box",
         [this] {
             const Ref<SceneObject> box = SceneObject::Create("box");
             box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
             box->GetTransform().SetPosition(kTarget);
             RunFrames();
             for (int tap = 0; tap < 2; ++tap) {
                 Step(0, Began, {270, 480});
                 Step(0, Ended, {270, 480});
             }
         }},
        {"wheel zoom",
         [] {
             Input::FeedMouseMove({370, 520});
             Input::FeedWheel({0, 2});
         }},
        {"right-drag pan",
         [this] {
             Input::FeedMouseMove({170, 480});
             Input::FeedMouseButton(MouseButton::Right, true);
             RunFrames();
             for (int i = 1; i <= 4; ++i) {
                 Input::FeedMouseMove({170 + 30.0f * i, 480 - 20.0f * i});
                 RunFrames();
             }
             Input::FeedMouseButton(MouseButton::Right, false);
         }},
    };
    for (const auto& [gesture, make] : gestures) {
        const Vec3 before = FreeView().GetTransform().LocalPosition();
        make();
        RunSeconds(3);
        ASSERT_GT(Distance(FreeView().GetTransform().LocalPosition(), before), 0.01f) << gesture << " moves the view";
        AnimationNode* node = FreeView().GetComponent<AnimCom>()->GetNode(0, FreeView().GetTransform());
        ASSERT_NE(node, nullptr);
        for (const auto& [key, axis] :
             {std::pair{"localPosition.x", 0}, {"localPosition.y", 1}, {"localPosition.z", 2}}) {
            const AnimationCurveData* curve = node->GetCurveData(key);
            ASSERT_TRUE(curve && curve->keyMap.contains(0)) << gesture << " " << key;
            EXPECT_NEAR(curve->keyMap.at(0).value(), FreeView().GetTransform().LocalPosition()[axis], 1e-3)
                << gesture << " " << key;
        }
    }
}

TEST_F(Gestures, TheFreeViewFollowsItsGlideToTheFrontView) {
    Send<pb::SetCameraShortcutViewType>(R"({"sType": "FrontView", "targetIndex": 0})");
    RunFrames(10);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), View().Position()), 1e-4) << "on its way";
    RunSeconds(1);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), Vec3{0, 1, 4}), 1e-3);
}

// A view orbited off its side no longer looks along it: a flight to what is tapped, as a framing, then turns the view
// towards its point instead of sliding it onto the side's axis with the turn that the orbit left.
TEST_F(Gestures, AViewOrbitedOffAFixedSideLooksAtWhatItFliesTo) {
    Send<pb::SetCameraShortcutViewType>(R"({"sType": "FrontView", "targetIndex": 0})");
    RunSeconds(1);
    Drag({170, 480}, {470, 480});
    RunSeconds(2);
    EXPECT_FALSE(FreeView().IsShortcutViewType());
    FlyToABoxAndSeeItInTheMiddle();
}

// Turned off its side some other way, by typed angles or the orientation cube, the view keeps the side's type, and a
// flight still turns it towards its point.
TEST_F(Gestures, AViewTurnedOffAFixedSideByTypedAnglesLooksAtWhatItFliesTo) {
    Send<pb::SetCameraShortcutViewType>(R"({"sType": "FrontView", "targetIndex": 0})");
    RunSeconds(1);
    const float yaw = View().EulerAngles().y;
    Send<pb::EditChannelBoxNode>(
        fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "RotateY", "optValue": {}}})",
                    FreeView().index, yaw - 30)
            .c_str());
    RunFrames(2);
    ASSERT_NEAR(DeltaAngle(yaw, View().EulerAngles().y), -30, 0.5) << "the view turned with its camera";
    FlyToABoxAndSeeItInTheMiddle();
}

void Gestures::FlyToABoxAndSeeItInTheMiddle() {
    const Ref<SceneObject> box = SceneObject::Create("box");
    box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    box->GetTransform().SetPosition(kTarget);
    RunFrames();
    const Vec3 onScreen = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(kTarget);
    for (int tap = 0; tap < 2; ++tap) {
        Step(0, Began, {onScreen.x, onScreen.y});
        Step(0, Ended, {onScreen.x, onScreen.y});
    }
    ASSERT_TRUE(Logged("单指双击 推进聚焦"));
    RunSeconds(1);
    const Vec3 hit = World::Com<CameraCom>()->targetPos();
    EXPECT_NEAR(Distance(View().Position(), hit), 3, 1e-3);
    EXPECT_GT(Dot(Normalize(hit - View().Position()), View().Forward()), 0.9999f) << "the point is in the middle";
}

TEST_F(Gestures, WithRotationOffAnOrbitCountsTheAnglesButLeavesTheViewAndReportsNoCameraMove) {
    input.CanRotateCamera(false);
    const Pose before = View().WorldPose();
    const float yaw = input.eulerAngles_y;
    Drag({170, 480}, {370, 480});
    const std::vector<Info> reports = TouchReports();
    EXPECT_THAT(Kinds(reports), ElementsAre(std::pair(Info::Begin, Info::Move), std::pair(Info::End, Info::Move)));
    for (const Info& report : reports) {
        EXPECT_EQ(report.operindex(), 0);
        EXPECT_FALSE(report.has_changenode());
    }
    RunSeconds(1);
    EXPECT_EQ(View().WorldPose().position, before.position);
    EXPECT_GT(DeltaAngle(yaw, input.eulerAngles_y), 20);
}

// Drags that leave the view where it is, as posing a figure's handles or an orbit with rotation off, keep no steps on
// the view's undo ring: the left bracket goes on taking back what moved it, and the ring's fifty places hold moves.
TEST_F(Gestures, DragsThatLeaveTheViewKeepNoStepsOfItsUndo) {
    Drag({170, 480}, {370, 480});
    RunSeconds(2);
    ASSERT_GT(Distance(View().Position(), kHome), 0.5f);

    input.CanRotateCamera(false);
    for (int drag = 0; drag < 3; ++drag) {
        Drag({170, 480}, {370, 480});
        RunSeconds(1);
    }
    Input::FeedKey(Key::LeftBracket, true);
    RunFrames();
    Input::FeedKey(Key::LeftBracket, false);
    RunSeconds(1);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), kHome), 1e-3);
}

// The host hears of the camera only from a drag that can move it.
TEST_F(Gestures, AOneFingerDragThatLeavesTheCameraReportsOnlyTheTouch) {
    Camera& view = *World::Com<LayerCom>()->mainCamera();
    const Ref<SceneObject> box = SceneObject::Create("box");
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } kCases[] = {
        {"a locked camera", [](bool on) { FreeView().SetIsLock(on); }},
        {"a fixed side, which is drawn without perspective", [&view](bool on) { view.orthographic = on; }},
        // The grab ends with the release.
        {"a grab",
         [&](bool on) {
             if (on) input.StartGrabObj(box->GetTransform(), [] {});
         }},
    };
    for (const auto& each : kCases) {
        each.set(true);
        const Pose before = View().WorldPose();
        received.clear();
        Drag({170, 480}, {370, 480});
        RunSeconds(1);
        const std::vector<Info> reports = TouchReports();
        EXPECT_THAT(Kinds(reports), ElementsAre(std::pair(Info::Begin, Info::Move), std::pair(Info::End, Info::Move)))
            << each.what;
        for (const Info& report : reports) {
            EXPECT_EQ(report.operindex(), 0) << each.what;
            EXPECT_FALSE(report.has_changenode()) << each.what;
        }
        EXPECT_EQ(View().WorldPose().position, before.position) << each.what;
        EXPECT_EQ(View().WorldPose().rotation, before.rotation) << each.what;
        each.set(false);
    }

    // Alt pans a side view, and the drag is the camera's to its end, even when the key is let go of first.
    view.orthographic = true;
    const Vec3 before = View().Position();
    received.clear();
    Input::FeedKey(Key::LeftAlt, true);
    Step(0, Began, {170, 480});
    for (int i = 1; i <= 10; ++i) Step(0, Moved, {170 + 20.0f * i, 480});
    Input::FeedKey(Key::LeftAlt, false);
    Step(0, Ended, {370, 480});
    RunSeconds(1);
    const std::vector<Info> reports = TouchReports();
    EXPECT_THAT(Kinds(reports), ElementsAre(std::pair(Info::Begin, Info::Rotate), std::pair(Info::End, Info::Rotate)));
    for (const Info& report : reports) EXPECT_EQ(report.operindex(), FreeView().index);
    EXPECT_GT(Distance(View().Position(), before), 0.01f) << "panned";
}

TEST_F(Gestures, ADoubleTapFliesTheViewToThreeUnitsFromWhatItHits) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    box->GetTransform().SetPosition(kTarget);
    RunFrames();
    for (int tap = 0; tap < 2; ++tap) {
        Step(0, Began, {270, 480});
        Step(0, Ended, {270, 480});
    }
    ASSERT_TRUE(Logged("单指双击 推进聚焦"));
    RunSeconds(1);
    const Vec3 hit = World::Com<CameraCom>()->targetPos();
    EXPECT_LT(Distance(hit, kTarget), 0.3f) << "the box's near face";
    EXPECT_NEAR(Distance(View().Position(), hit), 3, 1e-3);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), View().Position()), 1e-4)
        << "the free view follows the glide";

    World::Com<OperStackCom>()->UndoCamera();
    RunSeconds(1);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), kHome), 1e-3);
}

TEST_F(Gestures, DampedTwoFingerPansEaseOutAfterTheFingersStop) {
    const ScopedValue damped(PreferenceSettingCom::Values().isFingerDamp, true);
    TouchTheScene();
    TwoFingerPan();
    const Vec3 released = View().Position();
    RunFrames(3);
    EXPECT_GT(Distance(View().Position(), released), 1e-3) << "still gliding";
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), View().Position()), 1e-4);
    RunSeconds(3);
    const Vec3 rest = View().Position();
    RunFrames(5);
    EXPECT_EQ(View().Position(), rest);
}

TEST_F(Gestures, ATapClicksAfterADelayThatANewTouchCancels) {
    std::vector<std::string> seen;
    const auto record = [&seen](std::string what) { return [&seen, what](Vec3) { seen.push_back(what); }; };
    input.onClickDownEvt.Add(record("down"));
    input.onClickUpEvt.Add(record("up"));
    input.onClickEvt.Add(record("click"));
    input.onOneTouchBeginEvt.Add(record("begin"));

    Step(0, Began, {100, 100});
    Step(0, Ended, {100, 100});
    EXPECT_THAT(seen, ElementsAre("down", "up"));
    RunSeconds(0.15);
    EXPECT_THAT(seen, ElementsAre("down", "up", "click"));
    EXPECT_THAT(TouchReports(), IsEmpty()) << "a tap is no drag";

    seen.clear();
    RunSeconds(1);
    Step(0, Began, {100, 100});
    Step(0, Ended, {100, 100});
    Step(0, Began, {100, 100});  // Within the delay: the first tap's click is dropped.
    Step(0, Ended, {100, 100});
    RunSeconds(0.3);
    EXPECT_THAT(seen, Not(Contains("click")));

    // Held too long for a tap, and moved too little for a drag.
    seen.clear();
    RunSeconds(1);
    Step(0, Began, {100, 100}, 15);
    Step(0, Ended, {100, 100});
    RunSeconds(0.3);
    EXPECT_THAT(seen, ElementsAre("down", "up"));
}

TEST_F(Gestures, ADragBeginsOnlyPastTwoPercentOfTheScreenWidth) {
    int begun = 0;
    input.onOneTouchBeginEvt.Add([&begun](Vec3) { ++begun; });
    Drag({100, 100}, {110, 100}, 2);  // 10 pixels, under 10.8
    EXPECT_EQ(begun, 0);
    Drag({100, 100}, {112, 100}, 2);
    EXPECT_EQ(begun, 1);
    // Of the screen's width as it is now, after the window has grown.
    const ScopedValue wider(Screen::Get().size, Vec2Int{1080, 960});
    Drag({100, 100}, {120, 100}, 2);  // 20 pixels, under 21.6
    EXPECT_EQ(begun, 1);
    Drag({100, 100}, {123, 100}, 2);
    EXPECT_EQ(begun, 2);
}

TEST_F(Gestures, AFingerHeldStillForMoreThanASecondStartsARectangle) {
    Step(0, Began, {100, 100}, 55);
    EXPECT_FALSE(Logged("单指长按 圈选"));
    Step(0, Moved, {100, 100}, 10);
    EXPECT_TRUE(Logged("单指长按 圈选"));
    Step(0, Ended, {100, 100});
    // A long press ends with an end report and no begin, and the rectangle that it drew names no camera.
    EXPECT_THAT(Kinds(TouchReports()), ElementsAre(std::pair(Info::End, Info::Move)));
    EXPECT_FALSE(TouchReports().front().has_changenode());
}

TEST_F(Gestures, TheGizmoLayerTakesTheTouchAndDragsAtOnceAfterAPause) {
    input.RegistCtrlLayer(CtrlLayer::Subline, [](Vec3 position) { return position.x < 200; });
    std::vector<int> begunAtFrame;
    int frame = 0;
    input.onOneTouchBeginEvt.Add([&](Vec3) { begunAtFrame.push_back(frame); });
    const Pose before = View().WorldPose();

    RunSeconds(1.1);
    frame = 1;
    Step(0, Began, {100, 100});
    EXPECT_EQ(input.curCtrlLayer(), CtrlLayer::Subline);
    frame = 2;
    Step(0, Moved, {150, 120});
    Step(0, Ended, {150, 120});
    EXPECT_THAT(begunAtFrame, ElementsAre(1));

    // Within a second of the previous touch-down the drag waits for a movement.
    frame = 3;
    Step(0, Began, {100, 100});
    frame = 4;
    Step(0, Moved, {150, 120});
    Step(0, Ended, {150, 120});
    EXPECT_THAT(begunAtFrame, ElementsAre(1, 4));
    EXPECT_EQ(View().WorldPose().position, before.position) << "the camera stays out of gizmo drags";

    // A finger that rests on a handle is no long press there: after a second it takes hold, and the drag that follows
    // is the gizmo's.
    frame = 5;
    Step(0, Began, {100, 100}, 30);
    Step(0, Moved, {100, 100}, 40);
    frame = 6;
    Step(0, Moved, {150, 120});
    Step(0, Ended, {150, 120});
    EXPECT_THAT(begunAtFrame, ElementsAre(1, 4, 5));

    Step(0, Began, {300, 100});
    EXPECT_EQ(input.curCtrlLayer(), CtrlLayer::Camera);
    Step(0, Ended, {300, 100});
}

TEST_F(Gestures, TwoFingersReportWhatTheyBeganWith) {
    TouchTheScene();
    struct Case {
        const char* what;
        Vec2 a0, b0, a1, b1;
        Info::OperType kind;
    };
    const Case cases[] = {
        {"spread", {220, 480}, {320, 480}, {170, 480}, {370, 480}, Info::Scale},
        {"turn", {220, 480}, {320, 480}, {225, 460}, {315, 500}, Info::Rotate},
        {"slide", {220, 480}, {320, 480}, {220, 520}, {320, 520}, Info::Move},
    };
    for (const Case& c : cases) {
        received.clear();
        const float before = Distance(View().Position(), kTarget);
        TwoFingers(c.a0, c.b0, c.a1, c.b1);
        EXPECT_THAT(Kinds(TouchReports()), ElementsAre(std::pair(Info::Begin, c.kind), std::pair(Info::End, c.kind)))
            << c.what;
        if (c.kind == Info::Scale) {
            EXPECT_LT(Distance(View().Position(), kTarget), before - 0.05f) << "a spread brings the view closer";
        }
        RunSeconds(0.5);
    }
}

TEST_F(Gestures, APinchOnTheTargetItselfZoomsOutAndASpreadFliesOnThroughIt) {
    struct Case {
        const char* what;
        Vec2 a0, b0, a1, b1;
        bool ahead;
    };
    const Case cases[] = {
        {"pinch", {170, 480}, {370, 480}, {220, 480}, {320, 480}, false},
        {"spread", {220, 480}, {320, 480}, {170, 480}, {370, 480}, true},
    };
    for (const Case& c : cases) {
        TouchTheScene();
        CameraCom& cameras = *World::Com<CameraCom>();
        // The view stands on the point that it turns about, as after flying through it.
        cameras.SetTargetPos(View().Position());
        const Vec3 start = View().Position(), forward = View().Forward();
        TwoFingers(c.a0, c.b0, c.a1, c.b1);
        const float along = Dot(View().Position() - start, forward);
        EXPECT_EQ(along > 0, c.ahead) << c.what << ": moved " << along << " along the view";
        EXPECT_NE(along, 0) << c.what;
        RunSeconds(0.5);
    }
}

// However far one move of the fingers carries the view, what it turns about stays in front of it: a target camera
// looks at its target again when it is opened, and would otherwise have turned round in a saved scene.
TEST_F(Gestures, ASpreadLongerThanTheWayToTheTargetLeavesTheTargetAhead) {
    for (const auto& [look, aims] : {std::pair{kLooks[0], false}, {kLooks[1], false}, {kLooks[1], true}}) {
        LookThrough(look);
        SCOPED_TRACE(aims ? "as a target camera" : "");
        if (aims) Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetIsTarget", "optBool": true})");
        ASSERT_EQ(World::Com<CameraCom>()->curArchive->isTargetCamera(), aims);
        TouchTheScene();
        CameraCom& cameras = *World::Com<CameraCom>();
        const Vec3 start = View().Position(), forward = View().Forward();
        cameras.SetTargetPos(start + forward);
        // A first small spread makes it a zoom; the next move of the fingers is a long one.
        Input::FeedTouch(0, Began, {260, 480});
        Step(1, Began, {280, 480});
        Input::FeedTouch(0, Moved, {250, 480});
        Step(1, Moved, {290, 480});
        Input::FeedTouch(0, Moved, {10, 480});
        Step(1, Moved, {530, 480});
        Input::FeedTouch(0, Ended, {10, 480});
        Step(1, Ended, {530, 480});
        const float travelled = Dot(View().Position() - start, forward);
        EXPECT_GT(travelled, 1) << look.what << ": the spread must carry the view past where the target was";
        EXPECT_GT(Dot(cameras.targetPos() - View().Position(), forward), 0) << look.what;
        RunSeconds(0.5);
    }
}

TEST_F(Gestures, TwoFingersRollTheViewOnlyPastTheDeadZoneAndNeverByWhatTheyTurnedInsideIt) {
    LookThrough(kLooks[1]);
    TouchTheScene();
    // Two fingers 100 px apart about a midpoint; they slide first, so that the gesture begins as a pan.
    const auto fingersAt = [](float degrees, Vec2 middle) {
        const float radians = degrees * 3.14159265f / 180;
        const Vec2 half{50 * std::cos(radians), 50 * std::sin(radians)};
        return std::pair{middle - half, middle + half};
    };
    const auto place = [this](TouchPhase phase, std::pair<Vec2, Vec2> fingers) {
        Input::FeedTouch(0, phase, fingers.first);
        Step(1, phase, fingers.second);
    };
    place(Began, fingersAt(0, {270, 480}));
    place(Moved, fingersAt(0, {270, 520}));
    const float rollBefore = View().EulerAngles().z;
    place(Moved, fingersAt(8, {270, 520}));
    EXPECT_NEAR(DeltaAngle(rollBefore, View().EulerAngles().z), 0, 1e-3) << "8 degrees lie inside the dead zone";
    place(Moved, fingersAt(12, {270, 520}));
    EXPECT_NEAR(std::abs(DeltaAngle(rollBefore, View().EulerAngles().z)), 4, 0.05f) << "only the last 4 degrees roll";
    place(Ended, fingersAt(12, {270, 520}));
}

TEST_F(Gestures, OneOfTwoFingersLiftedWhileTheOtherMovesEndsTheGesture) {
    TouchTheScene();
    Input::FeedTouch(0, Began, {220, 480});
    Step(1, Began, {320, 480});
    Input::FeedTouch(0, Moved, {200, 480});
    Step(1, Moved, {340, 480});
    Input::FeedTouch(0, Moved, {180, 480});
    Step(1, Ended, {340, 480});
    EXPECT_THAT(Kinds(TouchReports()),
                ElementsAre(std::pair(Info::Begin, Info::Scale), std::pair(Info::End, Info::Scale)));
    Step(0, Ended, {180, 480});
}

// The finger that stays down after a pinch was pressed on nothing of its own: where the two began, or on a handle that
// it has left.
TEST_F(Gestures, AFingerLeftOverFromAPinchStartsNothingUntilItLifts) {
    int begun = 0, lifted = 0;
    input.onOneTouchBeginEvt.Add([&begun](Vec3) { ++begun; });
    input.onClickUpEvt.Add([&lifted](Vec3) { ++lifted; });
    for (const bool onGizmo : {false, true}) {
        if (onGizmo) input.RegistCtrlLayer(CtrlLayer::Subline, [](Vec3) { return true; });
        TouchTheScene();
        begun = lifted = 0;
        Input::FeedTouch(0, Began, {200, 480});
        Step(1, Began, {340, 480});
        for (int i = 1; i <= 3; ++i) {
            Input::FeedTouch(0, Moved, {200 - 20.0f * i, 480});
            Step(1, Moved, {340 + 20.0f * i, 480});
        }
        Step(1, Ended, {400, 480});
        const Pose pinched = View().WorldPose();
        for (int i = 1; i <= 10; ++i) Step(0, Moved, {140, 480 + 20.0f * i});
        RunSeconds(1.2);  // Held still, too.
        Step(0, Ended, {140, 680});
        RunSeconds(1);

        const char* layer = onGizmo ? "on the gizmo" : "on the camera";
        EXPECT_THAT(Kinds(TouchReports()),
                    ElementsAre(std::pair(Info::Begin, Info::Scale), std::pair(Info::End, Info::Scale)))
            << layer;
        EXPECT_EQ(begun, 0) << layer;
        EXPECT_EQ(lifted, 1) << layer << ": the release of the finger that went down first";
        EXPECT_FALSE(Logged("单指长按 圈选")) << layer;
        EXPECT_EQ(View().WorldPose().position, pinched.position) << layer;
        EXPECT_EQ(View().WorldPose().rotation, pinched.rotation) << layer;
    }
}

TEST_F(Gestures, ASecondFingerEndsTheOrbitItJoinsAsItsOwnUndoStep) {
    TouchTheScene();
    Step(0, Began, {170, 480});
    for (int x = 190; x <= 290; x += 20) Step(0, Moved, {static_cast<float>(x), 480});
    Input::FeedTouch(0, Stationary, {290, 480});
    Step(1, Began, {390, 480});
    for (int i = 1; i <= 5; ++i) {
        Input::FeedTouch(0, Moved, {290.0f - i * 10, 480});
        Step(1, Moved, {390.0f + i * 10, 480});
    }
    Input::FeedTouch(0, Ended, {240, 480});
    Step(1, Ended, {440, 480});
    EXPECT_THAT(Kinds(TouchReports()),
                ElementsAre(std::pair(Info::Begin, Info::Rotate), std::pair(Info::End, Info::Rotate),
                            std::pair(Info::Begin, Info::Scale), std::pair(Info::End, Info::Scale)));

    RunSeconds(2);
    ASSERT_GT(Distance(FreeView().GetTransform().Position(), kHome), 0.1f);
    // The pinch is no step of its own; the orbit is, and taking it back takes the view home.
    Input::FeedKey(Key::LeftBracket, true);
    RunFrames();
    Input::FeedKey(Key::LeftBracket, false);
    RunSeconds(1);
    EXPECT_LT(Distance(FreeView().GetTransform().Position(), kHome), 1e-3);
}

TEST_F(Gestures, TwoTwoFingerTapsFrameTheSelectionAndOneDoesNothing) {
    TouchTheScene();
    const auto tapTwice = [this](int times) {
        for (int i = 0; i < times; ++i) {
            Input::FeedTouch(0, Began, {200, 400});
            Step(1, Began, {300, 400});
            Input::FeedTouch(0, Ended, {200, 400});
            Step(1, Ended, {300, 400});
        }
        RunSeconds(0.3);
    };
    pb::AddProp prop;
    prop.set_id("pro_box");
    prop.set_path(Resources::InstallFolder() / "library/pro/pro_box.kvb");
    Send(prop);
    const Ref<ArchiveBase> box = Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
    ASSERT_TRUE(box);
    box->GetTransform().SetPosition({3, 0, 0});
    World::Com<ObjSelectCom>()->ClearSelectEntitys();
    RunFrames();

    tapTwice(1);
    EXPECT_FALSE(Logged("双指双击 框显"));
    EXPECT_LT(Distance(FreeView().tPos, kTarget), 1e-3);
    tapTwice(2);
    EXPECT_TRUE(Logged("双指双击 框显"));
    RunSeconds(1);
    // Nothing is selected, so everything is framed: the box and the light at the origin.
    EXPECT_GT(FreeView().tPos.x, 1);
}

TEST_F(Gestures, ThreeFingersHeldSelectEverythingExceptOnTheGizmo) {
    TouchTheScene();
    const auto hold = [this] {
        Input::FeedTouch(0, Began, {100, 400});
        Input::FeedTouch(1, Began, {200, 400});
        Step(2, Began, {300, 400}, 70);
        for (int id = 0; id < 3; ++id) Input::FeedTouch(id, Ended, {100.0f * (id + 1), 400});
        RunFrames();
    };
    hold();
    EXPECT_TRUE(Logged("三指长按 全选"));

    input.RegistCtrlLayer(CtrlLayer::Subline, [](Vec3) { return true; });
    Step(0, Began, {100, 100});  // The layer is picked by one finger, and the three that follow keep it.
    Step(0, Ended, {100, 100});
    hold();
    EXPECT_FALSE(Logged("三指长按 全选"));
}

TEST_F(Gestures, ACancelledTouchEndsItsDragButNeverClicks) {
    int clicks = 0;
    input.onClickEvt.Add([&clicks](Vec3) { ++clicks; });
    Drag({100, 100}, {300, 100}, 5, Cancelled);
    EXPECT_THAT(Kinds(TouchReports()),
                ElementsAre(std::pair(Info::Begin, Info::Rotate), std::pair(Info::End, Info::Rotate)));

    Step(0, Began, {100, 100});
    Step(0, Cancelled, {100, 100});
    RunSeconds(0.3);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Gestures, PausingSendsAnEndEvenWithNoFingerDownAndRecordsNothing) {
    Screen::Get().SetPaused(true);
    Screen::Get().SetPaused(false);
    const std::vector<Info> reports = TouchReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].touchtype(), Info::End);

    World::Com<OperStackCom>()->UndoCamera();  // Nothing to undo: the free view stays.
    RunSeconds(1);
    EXPECT_LT(Distance(View().Position(), kHome), 1e-3);
}

TEST_F(Gestures, AGrabGoesOnUnderACameraDragAndEndsWithTheRelease) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    int putDown = 0;
    input.StartGrabObj(box->GetTransform(), [&putDown] { ++putDown; });
    EXPECT_TRUE(input.isGrabObj);
    const Quat facing = View().Rotation();

    Drag({200, 300}, {350, 300});
    EXPECT_EQ(putDown, 1);
    EXPECT_FALSE(input.isGrabObj);
    EXPECT_EQ(View().Rotation(), facing) << "no orbit starts under a grab";

    RunFrames();
    input.StartGrabObj(box->GetTransform(), [&putDown] { ++putDown; });
    input.StopCameraOptCoroutine();
    EXPECT_FALSE(input.isGrabObj) << "a stopped grab lets the orbit start again";
    EXPECT_EQ(putDown, 1);
    Drag({200, 300}, {350, 300});
    EXPECT_EQ(putDown, 1);
}

TEST_F(Gestures, WithoutACurrentCameraGesturesLeaveTheViewAndReportOnlyTheTouch) {
    // As between a scene load and the host's choice of a camera.
    CameraCom& cameras = *World::Com<CameraCom>();
    cameras.curArchive = nullptr;
    cameras.curVCameraId = "null";
    const Pose before = View().WorldPose();
    Drag({170, 480}, {370, 480});
    Input::FeedTouch(0, Began, {220, 480});
    Step(1, Began, {320, 480});
    Input::FeedTouch(0, Moved, {170, 480});
    Step(1, Moved, {370, 480});
    Input::FeedTouch(0, Ended, {170, 480});
    Step(1, Ended, {370, 480});
    RunSeconds(1);
    EXPECT_EQ(View().WorldPose().position, before.position);
    const std::vector<Info> reports = TouchReports();
    ASSERT_EQ(reports.size(), 4u);
    for (const Info& report : reports) EXPECT_FALSE(report.has_changenode());
}

TEST_F(Gestures, TheIdleCounterRunsOutOnceSixtyFramesAfterTheLastTouch) {
    int timeouts = 0, resets = 0;
    input.tickTimeout.Add([&timeouts] { ++timeouts; });
    input.tickReset.Add([&resets] { ++resets; });
    Step(0, Began, {10, 10});
    Step(0, Ended, {10, 10});
    EXPECT_EQ(resets, 2);
    RunFrames(58);
    EXPECT_EQ(timeouts, 0);
    RunFrames(5);
    EXPECT_EQ(timeouts, 1);
    RunFrames(100);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(Gestures, SpeedSettingsMapOntoTheirRanges) {
    EXPECT_EQ(
        std::tuple(input.GetZoomScale(), input.GetRotationScale(), input.GetRotationZScale(), input.GetMoveScale()),
        std::tuple(50, 50, 50, 50));
    input.SetRotationScale(150);
    EXPECT_FLOAT_EQ(input.rotateSpeedX, 0.24f);
    EXPECT_FLOAT_EQ(input.rotateSpeedY, 0.28f);
    input.SetZoomScale(37);
    EXPECT_EQ(input.GetZoomScale(), 37);
    input.SetMoveScale(-5);
    EXPECT_EQ(input.moveScale, 0);
}

}  // namespace
}  // namespace Kuvo3
