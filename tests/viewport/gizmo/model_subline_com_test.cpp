#include "viewport/gizmo/model_subline_com.h"

#include <span>

#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "platform/image/image.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/paths/archive_path.h"
#include "support/graphics_test.h"
#include "support/posing_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/drawing/gl_utils.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// A prop at the origin, selected and under the gizmo, seen from the front at a distance of 4: the view looks along
/// -z, so the screen's left is +x.
class Gizmo : public PosingTest {
protected:
    explicit Gizmo(Drawing drawing = Drawing::Off) : PosingTest(drawing) {
        prop = AddProp("pro_box", kZero);
        Select({prop});
        gizmo.SetTarget(prop->GetTransform());
        const Ref<ArchiveCamera> c0 = CameraCom::FindCamera("c_0");
        c0->GetBindTran().SetWorldPose({{0, 0, 4}, Quat::Look(kBack)});
        c0->UpdateVirtualPosToCamera(false);
        RunFrames(2);
        gizmo.onStartOpt.Add(this, [this](Ref<Transform>) { events.push_back("start"); });
        gizmo.onInOpt.Add(this, [this](Ref<Transform>, Vec3) { events.push_back("step"); });
        gizmo.onEndOpt.Add(this, [this](Ref<Transform>) { events.push_back("end"); });
    }
    ~Gizmo() override {
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames();
    }

    Camera& View() const { return *World::Com<LayerCom>()->mainCamera(); }
    Vec2 ScreenOf(Vec3 world) const { return View().WorldToScreenPoint(world).XY(); }
    /// Where a screen point lies on the plane z = 0 through the pivot, which faces the view.
    Vec3 OnPivotPlane(Vec2 pixel) const {
        const Ray ray = View().ScreenPointToRay(pixel);
        return ray.PointAt(-ray.origin.z / ray.direction.z);
    }

    /// Presses at the first point, as the input service hands a touch on a handle to the gizmo, goes through the
    /// others a frame each, rests for `rest` frames and lets go.
    void Drag(const std::vector<Vec2>& path, int rest = 10) {
        Input::FeedMouseMove(path.front());
        RunFrames();
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        InputCom& input = *World::Com<InputCom>();
        input.SetCurCtrlLayer(CtrlLayer::Subline);
        received.clear();
        input.onClickDownEvt.Raise(ToVec3(path.front()));
        input.onOneTouchBeginEvt.Raise(ToVec3(path.front()));
        for (const Vec2 point : std::span(path).subspan(1)) {
            Input::FeedMouseMove(point);
            RunFrames();
        }
        RunFrames(rest);
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames(3);
        input.onClickUpEvt.Raise(ToVec3(path.back()));
        RunFrames(3);
    }
    /// In a straight line.
    void Drag(Vec2 from, Vec2 to, int steps = 10, int rest = 10) {
        std::vector<Vec2> path;
        for (int i = 0; i <= steps; ++i)
            path.push_back(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        Drag(path, rest);
    }

    int Count(std::string_view method) const {
        const std::vector<std::string> methods = ReceivedMethods();
        return static_cast<int>(std::ranges::count(methods, method));
    }

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Ref<ArchiveBase> prop;
    std::vector<std::string> events;
};

TEST_F(Gizmo, DraggingTheXHandleMovesAlongXByThePointersTravel) {
    const Vec2 pivot = ScreenOf(kZero);
    const Vec2 from = pivot + Vec2{-80, 0}, to = pivot + Vec2{-180, 3};  // A little off the line does not matter.
    Input::FeedMouseMove(from);
    RunFrames();
    EXPECT_EQ(gizmo.nearAxis, Axis::X) << "the X handle points to the screen's left";

    Drag(from, to);
    const Vec3 expected{OnPivotPlane(to).x - OnPivotPlane(from).x, 0, 0};
    EXPECT_GT(expected.x, 0.2f);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(expected, 1e-3f));
    EXPECT_THAT(gizmo.pivotPoint, IsNear(expected, 1e-3f));
    EXPECT_GE(Count("OnTransformChangeBy3D"), 10);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "start");
    EXPECT_EQ(events.back(), "end");
    EXPECT_FALSE(gizmo.isTransforming);
}

// A quick drag is often let go of in the frame of its last move. The target ends where the pointer was let go; with
// smoothing it glides all the way there after the release.
TEST_F(Gizmo, APointerLetGoOfWhileItMovesLeavesTheTargetWhereItWasLetGo) {
    const Vec2 pivot = ScreenOf(kZero);
    const Vec2 from = pivot + Vec2{-80, 0}, to = pivot + Vec2{-200, 0};
    const float expected = OnPivotPlane(to).x - OnPivotPlane(from).x;
    for (const bool damped : {false, true}) {
        PreferenceSettingCom::Values().isCtrlDamp = damped;
        prop->GetTransform().SetPosition(kZero);
        gizmo.UpdatePivotPoint();
        Input::FeedMouseMove(from);
        RunFrames(2);
        ASSERT_EQ(gizmo.nearAxis, Axis::X) << damped;
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        InputCom& input = *World::Com<InputCom>();
        input.SetCurCtrlLayer(CtrlLayer::Subline);
        input.onClickDownEvt.Raise(ToVec3(from));
        input.onOneTouchBeginEvt.Raise(ToVec3(from));
        for (int i = 1; i < 6; ++i) {
            Input::FeedMouseMove(Lerp(from, to, static_cast<float>(i) / 6));
            RunFrames();
        }
        Input::FeedMouseMove(to);
        Input::FeedMouseButton(MouseButton::Left, false);
        RunSeconds(1);
        input.onClickUpEvt.Raise(ToVec3(to));
        EXPECT_NEAR(prop->GetTransform().Position().x, expected, damped ? 0.011f : 1e-3f) << damped;
        EXPECT_FALSE(gizmo.isTransforming) << damped;
    }
    PreferenceSettingCom::Values().isCtrlDamp = false;
}

TEST_F(Gizmo, ATapOnAHandleRaisesNothing) {
    const Vec2 on = ScreenOf(kZero) + Vec2{-80, 0};
    Drag(on, on, 1, 2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(prop->GetTransform().Position(), kZero);
    EXPECT_FALSE(gizmo.isTransforming);
}

TEST_F(Gizmo, ADragEndsWhenItsTargetGoes) {
    const Vec2 from = ScreenOf(kZero) + Vec2{-80, 0};
    Input::FeedMouseMove(from);
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::Subline);
    World::Com<InputCom>()->onOneTouchBeginEvt.Raise(ToVec3(from));
    Input::FeedMouseMove(from + Vec2{-20, 0});
    RunFrames(3);
    ASSERT_TRUE(gizmo.isTransforming);
    prop->GetObject().Destroy();
    RunFrames(2);
    EXPECT_FALSE(gizmo.isTransforming);
    EXPECT_FALSE(gizmo.targetObj);
}

TEST_F(Gizmo, ATargetThatGoesInAnyFrameOfTheDragEndsItQuietly) {
    // The drag waits a frame between seeing the pointer move and taking the step; the target may go in either.
    for (const int frames : {0, 1, 2, 3}) {
        SCOPED_TRACE(frames);
        const Ref<ArchiveBase> box = AddProp("pro_box", kZero);
        Select({box});
        gizmo.SetTarget(box->GetTransform());
        RunFrames(2);
        const Vec2 from = ScreenOf(kZero) + Vec2{-80, 0};
        Input::FeedMouseMove(from);
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        World::Com<InputCom>()->SetCurCtrlLayer(CtrlLayer::Subline);
        World::Com<InputCom>()->onOneTouchBeginEvt.Raise(ToVec3(from));
        Input::FeedMouseMove(from + Vec2{-20, 0});
        RunFrames(frames);
        box->GetObject().Destroy();
        RunFrames(3);
        EXPECT_FALSE(gizmo.isTransforming);
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames();
    }
}

// A host may select another object while a finger still drags: the drag stops where it was, so that the object
// newly under the gizmo is not moved by a stroke that its undo step knows nothing of.
TEST_F(Gizmo, ADragStopsWhenTheHostSelectsAnotherObject) {
    const Vec3 elsewhere{0, 2, 0};
    const Ref<ArchiveBase> other = AddProp("pro_box", elsewhere);
    RunFrames();
    const Vec2 from = ScreenOf(kZero) + Vec2{-80, 0};
    Input::FeedMouseMove(from);
    RunFrames();
    ASSERT_EQ(gizmo.nearAxis, Axis::X);
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    InputCom& input = *World::Com<InputCom>();
    input.SetCurCtrlLayer(CtrlLayer::Subline);
    input.onClickDownEvt.Raise(ToVec3(from));
    input.onOneTouchBeginEvt.Raise(ToVec3(from));
    Vec2 at = from;
    const auto slide = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            at += Vec2{-15, 0};
            Input::FeedMouseMove(at);
            RunFrames();
        }
    };
    slide(5);
    ASSERT_TRUE(gizmo.isTransforming);
    const Vec3 moved = prop->GetTransform().Position();
    ASSERT_GT(moved.x, 0.1f);

    pb::SelectObject select;
    select.set_object(other->index);
    Send(select);
    ASSERT_TRUE(gizmo.IsTargetObj(other->GetTransform()));
    slide(5);
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(5);
    input.onClickUpEvt.Raise(ToVec3(at));
    RunFrames(2);

    EXPECT_FALSE(gizmo.isTransforming);
    EXPECT_THAT(other->GetTransform().Position(), IsNear(elsewhere, 1e-5f));
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(moved, 0.05f));
    EXPECT_EQ(events.back(), "end");
    Undo();
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(kZero, 1e-4f));
    EXPECT_THAT(other->GetTransform().Position(), IsNear(elsewhere, 1e-5f));
}

// A box stands on a turned and stretched table, and both are selected, the box last. A move of the box's gizmo is
// handed to the table, which carries the box, so that the box is not moved twice: the drag goes on with the table.
TEST_F(Gizmo, AMoveOfAHeldObjectGoesOnWithItsSelectedHolder) {
    const Ref<ArchiveBase> box = AddProp("pro_box", {0, 0.5f, 0});
    box->GetTransform().SetParent(prop->childContainer(), Keep::World);
    prop->GetTransform().SetEulerAngles({0, 100, 0});
    prop->GetTransform().SetLocalScale({2, 1, 0.5f});
    Select({prop, box});
    gizmo.SetTarget(box->GetTransform());
    RunFrames(2);
    const Vec3 start = box->GetTransform().Position();
    const Vec2 from = ScreenOf(start) + Vec2{-80, 0}, to = from + Vec2{-100, 0};
    Input::FeedMouseMove(from);
    RunFrames();
    ASSERT_EQ(gizmo.nearAxis, Axis::X);

    Drag(from, to);
    const float travel = OnPivotPlane(to).x - OnPivotPlane(from).x;
    ASSERT_GT(travel, 0.2f);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{travel, 0, 0}, 1e-3f));
    EXPECT_THAT(box->GetTransform().Position(), IsNear(start + Vec3{travel, 0, 0}, 1e-3f)) << "carried, once";
    EXPECT_EQ(events.back(), "end");
    // The table led only during the drag: the gizmo is back on the box, centred where the box now stands, so that a
    // turn goes about the centre it shows.
    ASSERT_TRUE(gizmo.IsTargetObj(box->GetTransform()));
    gizmo.SetOptType(pb::Rotate, false);
    RunFrames();
    EXPECT_THAT(gizmo.pivotPoint, IsNear(box->GetTransform().Position(), 1e-5f));
    EXPECT_THAT(gizmo.centerVectors.circle.front(), IsNear(box->GetTransform().Position(), 1e-5f));
    gizmo.SetOptType(pb::Move, false);
    Undo();
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(kZero, 1e-4f));
    EXPECT_THAT(box->GetTransform().Position(), IsNear(start, 1e-4f));
}

// On the grid, the table that goes on with the drag of the box on it steps by the pointer's travel from where the
// table stood, not to the cell of the box; and the gizmo stays on the box where it was taken.
TEST_F(Gizmo, GridSnappingOfAHeldObjectStepsItsHolderByThePointersTravel) {
    const Vec3 start{0.9f, 0.5f, 0};
    const Ref<ArchiveBase> box = AddProp("pro_box", start);
    box->GetTransform().SetParent(prop->childContainer(), Keep::World);
    Select({prop, box});
    EditNodes(Nodes::SetIsMagnetism, 1);
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Grid);
    gizmo.SetTarget(box->GetTransform());
    RunFrames(2);
    const Vec2 from = ScreenOf(start) + Vec2{-80, 0}, to = from + Vec2{-150, 0};
    Input::FeedMouseMove(from);
    RunFrames();
    ASSERT_EQ(gizmo.nearAxis, Axis::X);
    const float travel = OnPivotPlane(to).x - OnPivotPlane(from).x;
    ASSERT_GT(travel, 0.3f);
    ASSERT_LT(travel, 0.45f);
    std::vector<float> offBox;
    gizmo.onInOpt.Add(this, [&](Ref<Transform>, Vec3) {
        offBox.push_back(Distance(gizmo.pivotPoint, box->GetTransform().Position()));
    });

    Drag(from, to);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{0.3f, 0, 0}, 1e-5f)) << "one cell";
    EXPECT_THAT(box->GetTransform().Position(), IsNear(start + Vec3{0.3f, 0, 0}, 1e-5f)) << "carried";
    ASSERT_FALSE(offBox.empty());
    EXPECT_LT(*std::ranges::max_element(offBox), 1e-5f) << "the gizmo kept to the box";
}

TEST_F(Gizmo, GridSnappingEndsOnAWholeCell) {
    EditNodes(Nodes::SetIsMagnetism, 1);
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Grid);
    ASSERT_EQ(gizmo.magnetismType(), pb::TranInfo::Grid);
    const Vec2 pivot = ScreenOf(kZero);
    Drag(pivot + Vec2{-80, 0}, pivot + Vec2{-200, 0});
    const float x = prop->GetTransform().Position().x;
    EXPECT_GT(x, 0.2f);
    EXPECT_NEAR(std::remainder(x, 0.3f), 0, 1e-5f) << x;
}

// A handle is taken some way from the pivot, at its arrow head. On the grid the object steps by the pointer's travel
// from there: a nudge leaves it in its cell, and it never leaps to the cell under the pointer.
TEST_F(Gizmo, GridSnappingStepsByThePointersTravelFromWhereTheHandleWasTaken) {
    EditNodes(Nodes::SetIsMagnetism, 1);
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Grid);
    const std::tuple<Axis, const std::vector<Vec3>*, Vec2, int> handles[] = {
        {Axis::X, &gizmo.handleTriangles.x, {1, 0}, 0},  // X points to the screen's left, so this is towards -x.
        {Axis::Y, &gizmo.handleTriangles.y, {0, -1}, 1},
    };
    for (const auto& [axis, head, inward, coordinate] : handles) {
        SCOPED_TRACE(static_cast<int>(axis));
        prop->GetTransform().SetPosition(kZero);
        gizmo.UpdatePivotPoint();
        RunFrames();
        const Vec2 from = ScreenOf(GLUtils::GetCenter(*head));
        ASSERT_GT(Length(from - ScreenOf(kZero)), 100) << "the head is well clear of the pivot";
        Input::FeedMouseMove(from);
        RunFrames();
        ASSERT_EQ(gizmo.nearAxis, axis);

        Drag(from, from + inward * 6, 3);
        EXPECT_EQ(prop->GetTransform().Position(), kZero) << "a nudge of a few pixels";

        const Vec2 to = from + inward * 150;
        const float travel = (OnPivotPlane(to) - OnPivotPlane(from))[coordinate];
        ASSERT_LT(travel, -0.3f) << "a cell and some";
        ASSERT_GT(travel, -0.45f);
        Drag(from, to);
        Vec3 expected;
        expected[coordinate] = -0.3f;
        EXPECT_THAT(prop->GetTransform().Position(), IsNear(expected, 1e-5f));
        EXPECT_THAT(gizmo.pivotPoint, IsNear(expected, 1e-5f));
    }

    // A second stroke that begins while the first one still settles steps from where it was taken too.
    InputCom& input = *World::Com<InputCom>();
    const auto stroke = [&](Vec2 from, Vec2 to) {
        Input::FeedMouseMove(from);
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        input.SetCurCtrlLayer(CtrlLayer::Subline);
        input.onOneTouchBeginEvt.Raise(ToVec3(from));
        for (int i = 1; i <= 5; ++i) {
            Input::FeedMouseMove(Lerp(from, to, static_cast<float>(i) / 5));
            RunFrames();
        }
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames();
    };
    prop->GetTransform().SetPosition(kZero);
    gizmo.UpdatePivotPoint();
    RunFrames();
    const Vec2 head = ScreenOf(GLUtils::GetCenter(gizmo.handleTriangles.x));
    stroke(head, head + Vec2{150, 0});
    ASSERT_THAT(prop->GetTransform().Position(), IsNear(Vec3{-0.3f, 0, 0}, 1e-5f));
    const Vec2 next = ScreenOf(GLUtils::GetCenter(gizmo.handleTriangles.x));
    stroke(next, next + Vec2{6, 0});
    RunFrames(5);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{-0.3f, 0, 0}, 1e-5f)) << "a nudge, right after";
}

// A turned box in its own space: its handles point along no world axis. On the grid it keeps to the line of the
// handle and goes a whole number of cells along it, as far as the pointer's travel along the handle rounds to.
TEST_F(Gizmo, GridSnappingAlongATurnedHandleKeepsToItsLine) {
    Send<pb::SetSublineTransformSpace>(R"({"space": "Local"})");
    EditNodes(Nodes::SetIsMagnetism, 1);
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Grid);
    const std::tuple<Vec3, Axis, const std::vector<Vec3>*, Vec3> cases[] = {
        {{0, 45, 0}, Axis::X, &gizmo.handleTriangles.x, kRight},
        {{0, 0, 30}, Axis::Y, &gizmo.handleTriangles.y, kUp},
    };
    for (const auto& [angles, axis, head, own] : cases) {
        SCOPED_TRACE(static_cast<int>(axis));
        prop->GetTransform().SetPosition(kZero);
        prop->GetTransform().SetEulerAngles(angles);
        gizmo.UpdatePivotPoint();
        RunFrames(2);
        const Vec3 along = Quat::Euler(angles) * own;
        const Vec2 from = ScreenOf(GLUtils::GetCenter(*head));
        const Vec2 outward = Normalize(from - ScreenOf(kZero));
        Input::FeedMouseMove(from);
        RunFrames();
        ASSERT_EQ(gizmo.nearAxis, axis);

        const Vec2 to = from + outward * 140;
        // The drag plane faces the view, which looks along z: the handle's travel is the pointer's along its shadow.
        const Vec3 shadow = Normalize(Vec3{along.x, along.y, 0});
        const float travel = Dot(OnPivotPlane(to) - OnPivotPlane(from), shadow);
        ASSERT_GT(travel, 0.3f);
        ASSERT_LT(travel, 0.45f);
        Drag(from, to);
        EXPECT_THAT(prop->GetTransform().Position(), IsNear(along * 0.3f, 1e-5f)) << "one cell along the handle";
        EXPECT_THAT(gizmo.pivotPoint, IsNear(along * 0.3f, 1e-5f));
    }
}

TEST_F(Gizmo, SteppedTurnsGoBy15DegreesAndEndAfterTheRelease) {
    for (const bool damped : {false, true}) {
        PreferenceSettingCom::Values().isCtrlDamp = damped;
        prop->GetTransform().SetLocalRotation({});
        EditNodes(Nodes::SetIsMagnetism, 1);
        EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Ctrl);
        gizmo.SetOptType(pb::Rotate, false);
        RunFrames();
        // The Z ring faces the view, whole; the X and Y rings are seen edge on, as lines through the pivot. Go a
        // quarter of the way round it from below on the left.
        const float radius = gizmo.GetHandleLength(Axis::None);
        std::vector<Vec2> arc;
        for (int degrees = -135; degrees <= -45; degrees += 6) {
            const float radians = ToRadians(static_cast<float>(degrees));
            arc.push_back(ScreenOf(Vec3{std::cos(radians), std::sin(radians), 0} * radius));
        }
        Input::FeedMouseMove(arc.front());
        RunFrames();
        ASSERT_EQ(gizmo.nearAxis, Axis::Z) << damped;
        Drag(arc);
        const float turned = prop->GetTransform().LocalEulerAngles().z;
        EXPECT_GT(std::min(turned, 360 - turned), 1) << damped;
        EXPECT_NEAR(std::remainder(turned, 15.0f), 0, 1e-3f) << turned << (damped ? " damped" : "");
        EXPECT_FALSE(gizmo.isTransforming) << "a held-back step after the release ends the drag";
    }
}

TEST_F(Gizmo, ATurnUnderAMirroredHolderGoesTheWayThePointerGoes) {
    // A box on a table, and the same drag a quarter round the box's Z ring, which faces the view, with the table as it
    // is and mirrored left to right, in either space: the box is seen to turn the same way in all of them.
    const Ref<ArchiveBase> box = AddProp("pro_box", kZero);
    box->GetTransform().SetParent(prop->childContainer(), Keep::World);
    Select({box});
    gizmo.SetTarget(box->GetTransform());
    gizmo.SetOptType(pb::Rotate, false);
    for (const char* space : {"Local", "Global"}) {
        Send<pb::SetSublineTransformSpace>(fmt::format(R"({{"space": "{}", "mode": "Rotate"}})", space).c_str());
        std::vector<Vec3> ups;
        for (const float mirror : {1.0f, -1.0f}) {
            SCOPED_TRACE(fmt::format("{} {}", space, mirror));
            prop->GetTransform().SetLocalScale({mirror, 1, 1});
            box->GetTransform().SetLocalRotation({});
            RunFrames();
            const float radius = gizmo.GetHandleLength(Axis::None);
            std::vector<Vec2> arc;
            for (int degrees = -135; degrees <= -45; degrees += 6) {
                const float radians = ToRadians(static_cast<float>(degrees));
                arc.push_back(ScreenOf(Vec3{std::cos(radians), std::sin(radians), 0} * radius));
            }
            Input::FeedMouseMove(arc.front());
            RunFrames();
            ASSERT_EQ(gizmo.nearAxis, Axis::Z);
            Drag(arc);
            const Vec3 up = box->GetTransform().TransformVector(kUp);  // As drawn, mirror and all.
            EXPECT_GT(std::abs(up.x), 0.5f) << "turned well round";
            EXPECT_NEAR(up.z, 0, 1e-3f) << "about the axis of the ring";
            ups.push_back(up);
        }
        EXPECT_THAT(ups[1], IsNear(ups[0], 1e-3f)) << space << ": the mirrored table's box turns as the plain one's";
    }
}

TEST_F(Gizmo, ATurnOnARingKeepsTheAnglesAsTyped) {
    gizmo.SetOptType(pb::Rotate, false);
    ASSERT_EQ(gizmo.transformSpace(), TransformSpace::Local);
    Shown();  // As a host does when the selection changes.
    RunFrames();
    const auto typed = [this] {
        return Vec3{Shown(pb::RotateX).curvalue(), Shown(pb::RotateY).curvalue(), Shown(pb::RotateZ).curvalue()};
    };
    // (100, 0, 0) is also the rotation (80, 180, 180), which is how it reads untyped. Its own Z ring lies nearly
    // flat, seen from the front as a thin ellipse; a turn on it only adds to the typed z. None at all is a tap.
    for (const int degrees : {0, 25}) {
        SCOPED_TRACE(degrees);
        for (const auto& [axis, value] : {std::pair{pb::RotateX, 100}, {pb::RotateY, 0}, {pb::RotateZ, 0}}) {
            Channel(Edit::SetCurValue, axis, static_cast<float>(value));
        }
        ASSERT_THAT(typed(), IsNear(Vec3{100, 0, 0}));
        RunFrames();
        const float radius = gizmo.GetHandleLength(Axis::None);
        std::vector<Vec2> arc;
        for (int at = 40; at <= 40 + std::max(degrees, 1); at += 5) {
            const float radians = ToRadians(static_cast<float>(at));
            arc.push_back(
                ScreenOf(prop->GetTransform().Rotation() * Vec3{std::cos(radians), std::sin(radians), 0} * radius));
        }
        if (degrees == 0) arc.back() = arc.front();
        Input::FeedMouseMove(arc.front());
        RunFrames();
        ASSERT_EQ(gizmo.nearAxis, Axis::Z);

        Drag(arc);
        const Vec3 angles = typed();
        EXPECT_NEAR(angles.x, 100, 1e-3f);
        EXPECT_NEAR(angles.y, 0, 1e-3f);
        EXPECT_EQ(std::abs(angles.z) > 1, degrees != 0) << angles.z;
        EXPECT_LT(Angle(Quat::Euler(angles), prop->GetTransform().LocalRotation()), 1e-2f) << "they are its rotation";
    }
}

TEST_F(Gizmo, ScalingTheXBoxChangesOnlyXAndNotBelowAFloor) {
    gizmo.SetOptType(pb::Scale, false);
    RunFrames();
    const Vec2 box = ScreenOf(GLUtils::GetCenter(gizmo.handleSquares.x));
    Input::FeedMouseMove(box);
    RunFrames();
    ASSERT_EQ(gizmo.nearAxis, Axis::X);

    Drag(box, box + Vec2{30, 0});  // Towards the pivot.
    const Vec3 shrunk = prop->GetTransform().LocalScale();
    EXPECT_LT(shrunk.x, 1);
    EXPECT_GT(shrunk.x, 0.05f);
    EXPECT_EQ(shrunk.y, 1);
    EXPECT_EQ(shrunk.z, 1);

    Drag(box, ScreenOf(kZero) + Vec2{200, 0});  // Far past it.
    EXPECT_EQ(prop->GetTransform().LocalScale(), (Vec3{0.05f, 1, 1}));

    EditNodes(Nodes::SetLock, 1);
    const Shared<IOperCommit> lastStep = World::Com<OperStackCom>()->GetOptLastOperCommit();
    events.clear();
    Drag(box, box + Vec2{-100, 0});
    EXPECT_EQ(prop->GetTransform().LocalScale(), (Vec3{0.05f, 1, 1}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(World::Com<OperStackCom>()->GetOptLastOperCommit(), lastStep);
}

TEST_F(Gizmo, SnapsToTheNearestLocatorAndSkipsPathsWithoutPoints) {
    pb::TranInfo& snapping = *prop->tranInfo;
    snapping.set_ismagnetism(true);
    snapping.set_magnetismtype(pb::TranInfo::Locator);
    AssetsCom& assets = *World::Com<AssetsCom>();
    assets.AddLocator()->GetTransform().SetPosition({2, 0, 0});
    assets.AddLocator()->GetTransform().SetPosition({-1, 0, 0});
    const Ray ray{{0, 0, 4}, kBack};
    gizmo.nearAxis = Axis::X;
    gizmo.TranslatePositionByMagnetism({1.2f, 0, 0}, {0.1f, 0, 0}, ray);
    EXPECT_EQ(prop->GetTransform().Position(), (Vec3{2, 0, 0}));
    EXPECT_EQ(gizmo.pivotPoint, (Vec3{2, 0, 0}));

    snapping.set_magnetismtype(pb::TranInfo::Line);
    assets.AddPath();
    gizmo.TranslatePositionByMagnetism({1.2f, 0, 0}, {0.1f, 0, 0}, ray);
    EXPECT_EQ(prop->GetTransform().Position(), (Vec3{2, 0, 0})) << "a path without points is no line at the origin";

    snapping.set_magnetismtype(pb::TranInfo::Ctrl);
    gizmo.nearAxis = Axis::Any;
    gizmo.TranslatePositionByMagnetism({0.44f, 0.5f, -0.2f}, kZero, ray);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{0.3f, 0.6f, -0.3f}, 1e-6f)) << "every axis, height too";

    // The editor's uniform moves step the same way without any snapping of the object's own.
    snapping.set_ismagnetism(false);
    gizmo.isGlobalUniformMove = true;
    gizmo.TranslatePositionByMagnetism({-0.44f, 0.26f, 0.5f}, kZero, ray);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{-0.3f, 0.3f, 0.6f}, 1e-6f));
}

TEST_F(Gizmo, SnapsToThePathWhosePointNearestTheRayLiesNearestThePointer) {
    prop->tranInfo->set_ismagnetism(true);
    prop->tranInfo->set_magnetismtype(pb::TranInfo::Line);
    // Two straight paths along x on the ground, at z = 0.5 and z = -2, and a ray straight down at x = 0.3.
    for (const float z : {0.5f, -2.0f}) {
        ArchivePath& path = *World::Com<AssetsCom>()->AddPath()->GetComponent<ArchivePath>();
        path.AddPoint({-1, 0, z});
        path.AddPoint({1, 0, z});
        path.AddFinish();
    }
    Select({prop});  // A new path takes the selection.
    gizmo.SetTarget(prop->GetTransform());
    const Ray down{{0.3f, 5, 0}, -kUp};
    gizmo.nearAxis = Axis::Any;
    // The first path passes nearer the ray, but the second one's point lies nearer the pointer.
    gizmo.TranslatePositionByMagnetism({0.3f, 0, -1.5f}, kZero, down);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{0.3f, 0, -2}, 1e-3f));
    EXPECT_EQ(gizmo.pivotPoint, prop->GetTransform().Position());
    gizmo.TranslatePositionByMagnetism({0.3f, 0, 0.2f}, kZero, down);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{0.3f, 0, 0.5f}, 1e-3f));
}

TEST_F(Gizmo, LocatorAndPathSnappingLookPastWhatHangsOnTheTarget) {
    // What hangs on the prop moves with it: snapped onto it, the prop would run ahead of the pointer frame by frame.
    AssetsCom& assets = *World::Com<AssetsCom>();
    const auto hang = [&](const Ref<GoEntity>& held) {
        held->GetTransform().SetParent(prop->childContainer(), Keep::World);
        Select({prop});
        gizmo.SetTarget(prop->GetTransform());
    };
    prop->tranInfo->set_ismagnetism(true);
    prop->tranInfo->set_magnetismtype(pb::TranInfo::Locator);
    assets.AddLocator()->GetTransform().SetPosition({-1, 0, 0});
    assets.AddLocator()->GetTransform().SetPosition({1.5f, 0, 0});
    const Ref<GoEntity> heldLocator = assets.AddLocator();
    heldLocator->GetTransform().SetPosition({0.4f, 0, 0});
    hang(heldLocator);
    gizmo.nearAxis = Axis::X;
    for (int frame = 0; frame < 3; ++frame) {
        gizmo.TranslatePositionByMagnetism({0.2f, 0, 0}, kZero, Ray{{0.2f, 0, 4}, kBack});
        EXPECT_EQ(prop->GetTransform().Position(), (Vec3{-1, 0, 0})) << frame;
    }

    prop->GetTransform().SetPosition(kZero);
    prop->tranInfo->set_magnetismtype(pb::TranInfo::Line);
    const auto addPath = [&](float z) {
        const Ref<GoEntity> entity = assets.AddPath();
        ArchivePath& path = *entity->GetComponent<ArchivePath>();
        path.AddPoint({-1, 0, z});
        path.AddPoint({1, 0, z});
        path.AddFinish();
        return entity;
    };
    addPath(-2);
    hang(addPath(0.3f));
    RunFrames(2);
    gizmo.nearAxis = Axis::Any;
    const Ray down{{0.3f, 5, 0}, -kUp};
    for (int frame = 0; frame < 3; ++frame) {
        gizmo.TranslatePositionByMagnetism({0.3f, 0, 0.2f}, kZero, down);
        EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{0.3f, 0, -2}, 1e-3f)) << frame;
        RunFrames();
    }
}

TEST_F(Gizmo, HiddenLocatorsAndPathsDrawNothingToThem) {
    // Hidden things take no surface or vertex snap either: the object would land on a spot that nothing shows.
    AssetsCom& assets = *World::Com<AssetsCom>();
    const Ref<GoEntity> hiddenLocator = assets.AddLocator(), shownLocator = assets.AddLocator();
    hiddenLocator->GetTransform().SetPosition({0.3f, 0, 0});
    shownLocator->GetTransform().SetPosition({2, 0, 0});
    std::vector<Ref<GoEntity>> paths;
    for (const float z : {0.5f, -2.0f}) {
        paths.push_back(assets.AddPath());
        ArchivePath& path = *paths.back()->GetComponent<ArchivePath>();
        path.AddPoint({-1, 0, z});
        path.AddPoint({1, 0, z});
        path.AddFinish();
    }
    RunFrames(2);
    for (const Ref<GoEntity>& hidden : {hiddenLocator, paths[0]}) {
        Select({hidden->GetComponent<ArchiveBase>()});
        EditNodes(Nodes::SetActive, 0);
    }
    Select({prop});
    gizmo.SetTarget(prop->GetTransform());
    ASSERT_FALSE(hiddenLocator->GetObject().IsActive());

    struct Case {
        pb::TranInfo::MagnetismType type;
        Vec3 pointer, expected;
    };
    const Case cases[] = {{pb::TranInfo::Locator, {0.2f, 0, 0}, {2, 0, 0}},
                          {pb::TranInfo::Line, {0.3f, 0, 0.2f}, {0.3f, 0, -2}}};
    prop->tranInfo->set_ismagnetism(true);
    gizmo.nearAxis = Axis::Any;
    for (const Case& c : cases) {
        prop->tranInfo->set_magnetismtype(c.type);
        prop->GetTransform().SetPosition(kZero);
        gizmo.TranslatePositionByMagnetism(c.pointer, kZero, Ray{c.pointer + Vec3{0, 5, 0}, -kUp});
        EXPECT_THAT(prop->GetTransform().Position(), IsNear(c.expected, 1e-3f)) << c.type;
    }
}

TEST_F(Gizmo, SurfaceAndVertexSnappingLookPastTheMarkersOfHelpers) {
    // A wall behind the prop, its front at z = -2.5, and before it a helper that a tap picks by an unseen shape around
    // its marker: the prop belongs on the wall, not in the air around the marker, nor stuck where it was.
    const Ref<ArchiveBase> wall = AddProp("pro_box", {0, 0, -3});
    wall->GetTransform().SetLocalScale({3, 3, 1});
    AssetsCom& assets = *World::Com<AssetsCom>();
    const std::function<Ref<GoEntity>()> helpers[] = {
        [&] { return assets.AddWind(); },
        [&] { return assets.AddLocator(); },
        [&] { return assets.AddLight(pb::Point); },
    };
    prop->tranInfo->set_ismagnetism(true);
    const Ray ray{{0.1f, 0, 4}, kBack};
    for (size_t i = 0; i < std::size(helpers); ++i) {
        const Ref<GoEntity> helper = helpers[i]();
        helper->GetTransform().SetPosition({0, 0, -1});
        Select({prop});
        gizmo.SetTarget(prop->GetTransform());
        gizmo.nearAxis = Axis::Any;
        RunFrames(2);

        prop->GetTransform().SetPosition(kZero);
        prop->tranInfo->set_magnetismtype(pb::TranInfo::Surface);
        gizmo.ohterHit.reset();
        gizmo.TranslatePositionByMagnetism({0.1f, 0, 0}, kZero, ray);
        EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{0.1f, 0, -2.5f}, 1e-4f)) << i;

        prop->GetTransform().SetPosition(kZero);
        prop->tranInfo->set_magnetismtype(pb::TranInfo::Vertex);
        gizmo.TranslatePositionByMagnetism({0.1f, 0, 0}, kZero, ray);
        const float z = prop->GetTransform().Position().z;
        EXPECT_TRUE(z == -2.5f || z == -3.5f) << i << ": " << z;
        helper->GetObject().SetActive(false);
    }
}

TEST_F(Gizmo, ASurfaceDragOverEmptySpaceKeepsToItsOwnHits) {
    pb::TranInfo& snapping = *prop->tranInfo;
    snapping.set_ismagnetism(true);
    snapping.set_magnetismtype(pb::TranInfo::Surface);
    // A surface hit of an earlier drag, far away.
    const auto wall = SceneObject::Create("wall")->AddComponent<BoxCollider>();
    wall->GetTransform().SetPosition({5, 5, 5});
    gizmo.ohterHit = RayHit{wall, {5, 5, 5}, kBack, 1};

    const Vec2 pivot = ScreenOf(kZero);
    Drag(pivot + Vec2{-80, 0}, pivot + Vec2{-150, 0});
    EXPECT_EQ(prop->GetTransform().Position(), kZero) << "nothing under the pointer but the prop itself";
    EXPECT_FALSE(gizmo.ohterHit);
}

TEST_F(Gizmo, VertexSnappingLooksPastTheTargetToTheMeshBehind) {
    // A wall behind the prop, spanning x from 0 to 3 with its front at z = -2.5.
    const Ref<ArchiveBase> wall = AddProp("pro_box", {1.5f, 0, -3});
    wall->GetTransform().SetLocalScale({3, 3, 1});
    RunFrames(2);
    EditNodes(Nodes::SetIsMagnetism, 1);
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Vertex);
    std::vector<Vec3> steps;
    gizmo.onInOpt.Add(this, [&](Ref<Transform>, Vec3) { steps.push_back(prop->GetTransform().Position()); });

    const Vec2 pivot = ScreenOf(kZero);
    Drag(pivot, pivot + Vec2{-240, 60}, 20);
    ASSERT_FALSE(steps.empty());
    for (const Vec3 step : steps) {
        const bool onAWallCorner = (step.x == 0 || step.x == 3) && (step.z == -2.5f || step.z == -3.5f);
        EXPECT_TRUE(onAWallCorner) << step.x << ", " << step.y << ", " << step.z;
    }
    EXPECT_EQ(gizmo.pivotPoint, prop->GetTransform().Position());

    // A pivot snaps to a corner of its own object, which stays where it is.
    prop->GetTransform().SetPosition(kZero);
    gizmo.UpdatePivotPoint();
    gizmo.isChangeAxis = true;
    EditNodes(Nodes::SetIsMagnetismAxis, 1);
    EditNodes(Nodes::SetMagnetismAxisType, pb::TranInfo::Vertex);
    RunFrames(2);
    Drag(pivot, pivot + Vec2{-20, 10}, 4);
    const Vec3 corner = gizmo.pivotPoint;
    EXPECT_EQ(std::abs(corner.x), 0.5f);
    EXPECT_EQ(std::abs(corner.z), 0.5f);
}

TEST_F(Gizmo, SnappingLooksPastWhatMovesWithTheTarget) {
    // A wall behind the prop, spanning x from 0 to 3 with its front at z = -2.5, and a small box between the prop and
    // the view that moves with the prop: attached to it, or selected with it. Snapped onto the box, the prop would hop
    // from one of its corners to the next, or climb towards the view frame by frame.
    const Ref<ArchiveBase> wall = AddProp("pro_box", {1.5f, 0, -3});
    wall->GetTransform().SetLocalScale({3, 3, 1});
    const Ref<ArchiveBase> held = AddProp("pro_box", {0, 0, 0.7f});
    held->GetTransform().SetLocalScale({0.3f, 0.3f, 0.3f});
    std::vector<Vec3> steps;
    gizmo.onInOpt.Add(this, [&](Ref<Transform>, Vec3) { steps.push_back(prop->GetTransform().Position()); });
    const Vec2 pivot = ScreenOf(kZero);

    for (const bool attached : {true, false}) {
        prop->GetTransform().SetPosition(kZero);
        held->GetTransform().SetParent(attached ? Ref<Transform>(prop->childContainer()) : nullptr, Keep::World);
        held->GetTransform().SetPosition({0, 0, 0.7f});
        if (attached) {
            Select({prop});
        } else {
            Select({held, prop});  // The last one leads.
        }
        gizmo.SetTarget(prop->GetTransform());
        EditNodes(Nodes::SetIsMagnetism, 1);
        EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Vertex);
        RunFrames(2);
        steps.clear();
        Drag(pivot, pivot + Vec2{-240, 60}, 20);
        ASSERT_FALSE(steps.empty()) << attached;
        for (const Vec3 step : steps) {
            const bool onAWallCorner = (step.x == 0 || step.x == 3) && (step.z == -2.5f || step.z == -3.5f);
            EXPECT_TRUE(onAWallCorner) << attached << ": " << step.x << ", " << step.y << ", " << step.z;
        }
    }

    // Over nothing but the prop and what it holds, a surface drag leaves the prop where it is.
    held->GetTransform().SetParent(prop->childContainer(), Keep::World);
    wall->GetObject().SetActive(false);
    prop->GetTransform().SetPosition(kZero);
    Select({prop});
    gizmo.SetTarget(prop->GetTransform());
    gizmo.ohterHit.reset();
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Surface);
    RunFrames(2);
    steps.clear();
    Drag(pivot, pivot + Vec2{-4, 2}, 8);
    ASSERT_FALSE(steps.empty());
    for (const Vec3 step : steps) EXPECT_EQ(step, kZero);
}

TEST_F(Gizmo, VertexSnappingOnAPosedFigureTakesTheVerticesAsDrawn) {
    const Ref<ArchiveActor> figure = AddFigure();
    figure->GetTransform().SetPosition({0, -1, -1});
    Transform& arm = Bone(HumanBone::RightUpperArm);
    arm.SetLocalRotation(Quat::Euler({0, 0, 80}) * arm.LocalRotation());  // The right arm up.
    RunFrames(2);
    figure->Rig()->UpdateMeshCollider(false);  // The figure's colliders take the pose.
    Select({prop});
    gizmo.SetTarget(prop->GetTransform());
    prop->GetTransform().SetPosition({3, 3, 3});
    prop->tranInfo->set_ismagnetism(true);
    prop->tranInfo->set_magnetismtype(pb::TranInfo::Vertex);

    const Vec3 hand = Bone(HumanBone::RightHand).Position(), eye{0, 0, 4};
    gizmo.nearAxis = Axis::Any;
    gizmo.TranslatePositionByMagnetism(hand, kZero, Ray{eye, Normalize(hand - eye)});
    EXPECT_LT(Distance(prop->GetTransform().Position(), hand), 0.05f) << "a vertex of the raised hand";
}

TEST_F(Gizmo, AFreeMoveWithGridSnappingSlidesOnTheGround) {
    prop->GetTransform().SetPosition({0, 0.5f, 0});
    gizmo.UpdatePivotPoint();
    EditNodes(Nodes::SetIsMagnetism, 1);
    EditNodes(Nodes::SetMagnetismType, pb::TranInfo::Grid);
    const Ref<ArchiveCamera> c0 = CameraCom::FindCamera("c_0");
    c0->GetBindTran().SetWorldPose({{0, 3, 3}, Quat::Look(Vec3{0, -3, -3})});  // So that the ground is in view.
    c0->UpdateVirtualPosToCamera(false);
    RunFrames(2);

    const Vec2 from = ScreenOf({0, 0.5f, 0});
    Input::FeedMouseMove(from);
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    gizmo.StartTouchByUI();
    EXPECT_EQ(gizmo.nearAxis, Axis::Any);
    for (int i = 1; i <= 10; ++i) {
        Input::FeedMouseMove(from + Vec2{-8.0f * static_cast<float>(i), 5.0f * static_cast<float>(i)});
        RunFrames();
    }
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(3);
    const Vec3 position = prop->GetTransform().Position();
    EXPECT_EQ(position.y, 0);
    EXPECT_NEAR(std::remainder(position.x, 0.3f), 0, 1e-5f);
    EXPECT_NEAR(std::remainder(position.z, 0.3f), 0, 1e-5f);
    EXPECT_GT(Length(position), 0.2f);
}

TEST_F(Gizmo, TouchesGoElsewhereWhenTheCameraIsAtTheTargetOrTheGizmoIsOff) {
    const auto touchAt = [&](Vec2 pixel) {
        Input::FeedMouseMove(pixel);
        RunFrames();
        return gizmo.IsSelect(ToVec3(pixel));
    };
    const Vec2 onX = ScreenOf(kZero) + Vec2{-80, 0};
    EXPECT_TRUE(touchAt(onX));
    EXPECT_FALSE(touchAt({5, 5})) << "off every handle";
    prop->GetTransform().SetPosition({0, 0, 3.95f});
    EXPECT_FALSE(touchAt(ScreenOf({0, 0, 3.95f})));

    gizmo.SetEnabled(false);
    EXPECT_FALSE(gizmo.targetObj);
    gizmo.SetEnabled(true);
}

/// The length of a bar of `AddQuads`: between the centres of its two caps.
float BarLength(const std::vector<Vec3>& bar) {
    return Distance(GLUtils::GetCenter({bar.begin(), bar.begin() + 4}),
                    GLUtils::GetCenter({bar.begin() + 4, bar.begin() + 8}));
}

TEST_F(Gizmo, SizeTypeLengthensTheLinesButNotTheRings) {
    EXPECT_EQ(Ask<pb::OptSublineSizeType>(R"({"operType": "GetData"})").stype(), pb::OptSublineSizeType::Centre);
    const float line = BarLength(gizmo.handleLines.x), ring = Distance(kZero, gizmo.centerVectors.maxRing[1]);
    Send<pb::OptSublineSizeType>(R"({"operType": "SetData", "sType": "Big"})");
    RunFrames();
    EXPECT_NEAR(BarLength(gizmo.handleLines.x) / line, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Distance(kZero, gizmo.centerVectors.maxRing[1]), ring);
    EXPECT_EQ(Ask<pb::OptSublineSizeType>(R"({"operType": "GetData"})").stype(), pb::OptSublineSizeType::Big);
}

TEST_F(Gizmo, EveryOperationButAReadSetsTheSizeAndAnUnknownSizeIsOnlyRemembered) {
    using Size = pb::OptSublineSizeType;
    const float line = BarLength(gizmo.handleLines.x);
    for (const auto& [operType, size, scale] : {std::tuple(1, 2, 0.5f), {7, 0, 1.5f}, {1, 9, 1.5f}}) {
        Size request;
        request.set_opertype(static_cast<Size::OperType>(operType));
        request.set_stype(static_cast<Size::SublineSizeType>(size));
        Send(request);
        RunFrames();
        EXPECT_NEAR(BarLength(gizmo.handleLines.x) / line, scale, 1e-4f) << operType << " " << size;
        EXPECT_EQ(Ask<Size>(R"({"operType": "GetData"})").stype(), size);
    }
}

TEST_F(Gizmo, AModeTheHostMadeUpIsRefusedAndTheHandlesStay) {
    Send<pb::SetSublineOptMode>(R"({"mode": "Rotate"})");
    pb::SetSublineOptMode unknown;
    unknown.set_mode(static_cast<pb::SublineOptMode>(9));
    Send(unknown);
    RunFrames();
    EXPECT_EQ(gizmo.transformType, pb::Rotate);
    EXPECT_FALSE(gizmo.circlesLines.x.empty());
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
}

TEST_F(Gizmo, AnOrthographicViewSizesTheGizmoByItsHeight) {
    View().orthographic = true;
    View().orthographicSize = 5;
    EXPECT_FLOAT_EQ(gizmo.GetHandleLength(Axis::None), 1);
}

// An orthographic view sees everything along its forward direction, wherever the camera stands: a handle dragged
// off the middle of the view keeps to the pointer, and the ring that faces the view faces it there too.
TEST_F(Gizmo, InAnOrthographicViewAnObjectOffTheMiddleKeepsToThePointer) {
    const Ref<ArchiveCamera> c0 = CameraCom::FindCamera("c_0");
    c0->GetBindTran().SetWorldPose({{-2, 0, 2}, Quat::Look(kBack)});
    c0->UpdateVirtualPosToCamera(false);
    View().orthographic = true;
    View().orthographicSize = 3;
    RunFrames(2);
    const Vec2 from = ScreenOf(GLUtils::GetCenter(gizmo.handleLines.x)), to = from + Vec2{-100, 0};
    Input::FeedMouseMove(from);
    RunFrames();
    ASSERT_EQ(gizmo.nearAxis, Axis::X);

    Drag(from, to);
    const float travel = OnPivotPlane(to).x - OnPivotPlane(from).x;
    EXPECT_GT(travel, 0.2f);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{travel, 0, 0}, 1e-3f));

    gizmo.SetOptType(pb::Rotate, false);
    RunFrames();
    const std::vector<Vec3>& ring = gizmo.circlesLines.all;
    ASSERT_FALSE(ring.empty());
    const float width = 2 * gizmo.sublineSize.lineWidth() * gizmo.GetDistanceMultiplier();
    EXPECT_TRUE(std::ranges::all_of(ring, [&](Vec3 point) { return std::abs(point.z - gizmo.pivotPoint.z) < width; }))
        << "it lies in the plane through the pivot that faces the view";
}

TEST_F(Gizmo, AChangedSpaceIsOneUndoStep) {
    OperStackCom& history = *World::Com<OperStackCom>();
    const Shared<IOperCommit> before = history.GetOptLastOperCommit();
    Send<pb::SetSublineTransformSpace>(R"({"space": "Global", "mode": "Scale"})");
    Send<pb::SetSublineTransformSpace>(R"({"space": "Global"})");
    EXPECT_EQ(history.GetOptLastOperCommit(), before) << "nothing changed";

    prop->GetTransform().SetEulerAngles({0, 90, 0});
    Send<pb::SetSublineTransformSpace>(R"({"space": "Local"})");
    RunFrames();
    EXPECT_EQ(gizmo.moveTranSpace, TransformSpace::Local);
    EXPECT_THAT(gizmo.axisInfo.xDirection, IsNear(kBack)) << "the handles follow the prop's own axes";
    const Shared<IOperCommit> step = history.GetOptLastOperCommit();
    EXPECT_NE(step, before);
    Send<pb::SetSublineTransformSpace>(R"({"space": "Local"})");
    EXPECT_EQ(history.GetOptLastOperCommit(), step);

    Undo();
    EXPECT_EQ(gizmo.moveTranSpace, TransformSpace::Global);
    Redo();
    EXPECT_EQ(gizmo.moveTranSpace, TransformSpace::Local);
    EXPECT_EQ(gizmo.scaleTranSpace, TransformSpace::Local);
}

TEST_F(Gizmo, PivotAdjustmentShowsASquareAndCanBeUndone) {
    OperStackCom& history = *World::Com<OperStackCom>();
    const Shared<IOperCommit> before = history.GetOptLastOperCommit();
    Send<pb::EditSublineInfo>(R"({"operType": "SetIsAdjAxis", "optBool": false})");
    EXPECT_EQ(history.GetOptLastOperCommit(), before) << "it was off already";
    Send<pb::EditSublineInfo>(R"({"operType": "SetIsAdjAxis", "optBool": true})");
    RunFrames();
    EXPECT_TRUE(gizmo.isChangeAxis);
    EXPECT_EQ(gizmo.centerVectors.maxRing.size(), 24u) << "a square frame";
    EXPECT_TRUE(Ask<pb::EditSublineInfo>(R"({"operType": "GetIsAdjAxis"})").optbool());
    Undo();
    RunFrames();
    EXPECT_FALSE(gizmo.isChangeAxis);
    EXPECT_EQ(gizmo.centerVectors.maxRing.size(), 216u) << "a ring again";
}

TEST_F(Gizmo, StyleSingleAxisKeepsOnlyTheCentreOfMoveAndRotate) {
    Send<pb::OptSublineControllerStyle>(R"({"oType": "SetData", "style": "SingleAxis"})");
    RunFrames();
    EXPECT_EQ(Ask<pb::OptSublineControllerStyle>(R"({"oType": "GetData"})").style(),
              pb::OptSublineControllerStyle::SingleAxis);
    Send<pb::OptSublineControllerStyle>(R"({"oType": "SetData", "style": 5})");
    EXPECT_EQ(gizmo.contrlType, ContrlType::SingleAxis) << "a style the host made up is refused";
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
    EXPECT_TRUE(gizmo.handleLines.x.empty() && gizmo.handleTriangles.x.empty());
    EXPECT_FALSE(gizmo.centerVectors.maxRing.empty());
    gizmo.SetOptType(pb::Rotate, false);
    EXPECT_EQ(gizmo.circlesLines.x.size(), 108u) << "a disc at the pivot";
    EXPECT_EQ(gizmo.circlesLines.all.size(), 108u) << "and one beside it";
    EXPECT_TRUE(gizmo.circlesLines.y.empty() && gizmo.centerVectors.extRing.empty());
    gizmo.SetOptType(pb::Scale, false);
    EXPECT_FALSE(gizmo.handleLines.x.empty() || gizmo.handleSquares.x.empty());
}

// With the centre handles alone, the disc at the pivot turns freely and the one beside it turns about the view.
TEST_F(Gizmo, SingleAxisRotationPicksFreeTurnsAtThePivotAndTheViewsAxisBesideIt) {
    Send<pb::OptSublineControllerStyle>(R"({"oType": "SetData", "style": "SingleAxis"})");
    gizmo.SetOptType(pb::Rotate, false);
    RunFrames();
    const float e = gizmo.GetHandleLength(Axis::None);
    const Vec3 right = View().GetTransform().Right();
    for (const auto& [at, axis] : {std::pair{Vec3{}, Axis::Any},
                                   {right * (0.4f * e), Axis::Cut},
                                   {right * (0.27f * e), Axis::None},
                                   {right * (-0.4f * e), Axis::None}}) {
        Input::FeedMouseMove(ScreenOf(at));
        RunFrames();
        EXPECT_EQ(gizmo.nearAxis, axis) << at;
    }
    const Vec2 side = ScreenOf(right * (0.4f * e));
    Input::FeedMouseMove(side);
    RunFrames();
    Drag(side, side + Vec2{0, 60});
    const Quat turned = prop->GetTransform().LocalRotation();
    EXPECT_GT(Angle(turned, Quat{}), 1) << "it turned";
    EXPECT_LT(Angle(turned * kForward, kForward), 1e-2f) << "about the view's axis, which is z";
}

TEST_F(Gizmo, KeysSwitchModesAndALockedModeGreysTheHandles) {
    gizmo.SetTarget(prop->GetTransform(), {pb::Scale});
    const auto press = [&](Key key) {
        received.clear();
        Input::FeedKey(key, true);
        RunFrames();
        Input::FeedKey(key, false);
        RunFrames();
    };
    press(Key::R);
    EXPECT_EQ(gizmo.transformType, pb::Scale);
    EXPECT_FALSE(gizmo.interactable);
    EXPECT_EQ(Await<pb::SetSublineOptMode>().mode(), pb::Scale);
    press(Key::W);
    EXPECT_TRUE(gizmo.interactable);
    press(Key::W);
    EXPECT_EQ(Await<pb::SetSublineOptMode>().mode(), pb::Move) << "the notice goes out even without a change";

    Send<pb::SetSublineOptMode>(R"({"mode": "Scale"})");
    EXPECT_FALSE(gizmo.interactable);
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("SetSublineOptMode")));
}

// Ctrl+N starts a new illustration, and other letters with Ctrl or Alt may come to mean more: they leave the gizmo be.
TEST_F(Gizmo, LettersWithCtrlOrAltLeaveTheGizmoAlone) {
    Send<pb::OptSublineControllerStyle>(R"({"oType": "SetData", "style": "SingleAxis"})");
    for (const Key modifier : {Key::LeftControl, Key::LeftAlt}) {
        for (const Key key : {Key::N, Key::R, Key::E, Key::T}) {
            SCOPED_TRACE(static_cast<int>(key));
            received.clear();
            Input::FeedKey(modifier, true);
            RunFrames();
            Input::FeedKey(key, true);
            RunFrames();
            Input::FeedKey(key, false);
            RunFrames();
            Input::FeedKey(modifier, false);
            RunFrames();
            EXPECT_EQ(gizmo.contrlType, ContrlType::SingleAxis);
            EXPECT_EQ(gizmo.transformType, pb::Move);
            EXPECT_FALSE(gizmo.isChangeAxis);
            EXPECT_EQ(Count("SetSublineOptMode"), 0);
        }
    }
    Input::FeedKey(Key::N, true);
    RunFrames();
    Input::FeedKey(Key::N, false);
    RunFrames();
    EXPECT_EQ(gizmo.contrlType, ContrlType::ThreeAxis) << "alone, the letter still switches";
}

class GizmoPicture : public Gizmo {
protected:
    // From a little above, so that the pivot at the bottom of the box is seen against its front and not its edge.
    GizmoPicture() : Gizmo(Drawing::On) {
        const Ref<ArchiveCamera> c0 = CameraCom::FindCamera("c_0");
        c0->GetBindTran().SetWorldPose({{0, 1, 4}, Quat::Look(Vec3{0, -1, -4})});
        c0->UpdateVirtualPosToCamera(false);
        RunFrames();
    }

    Image Picture() {
        RunFrames();
        const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
        return view->target->Read();
    }
    /// The handle colour nearest to the centre of an arrow head, in a small square around it.
    static bool Shows(const Image& picture, Vec2 pixel, Color32 colour) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Color32 seen = picture.At(RoundToInt(pixel.x) + dx, RoundToInt(pixel.y) + dy);
                if (std::abs(seen.r - colour.r) <= 2 && std::abs(seen.g - colour.g) <= 2 &&
                    std::abs(seen.b - colour.b) <= 2) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(GizmoPicture, HandlesShowTheirColoursOverThePropUntilEditingAidsAreHidden) {
    const Vec2 pivot = ScreenOf(kZero);
    Input::FeedMouseMove({10, 10});  // Off the gizmo.
    const Image picture = Picture();
    SavePicture("gizmo_front", picture);
    const Vec2 xHead = ScreenOf(GLUtils::GetCenter(gizmo.handleTriangles.x));
    const Vec2 yHead = ScreenOf(GLUtils::GetCenter(gizmo.handleTriangles.y));
    EXPECT_LT(xHead.x, pivot.x - 20) << "X points to the screen's left from the front";
    EXPECT_GT(yHead.y, pivot.y + 20) << "and Y up";
    EXPECT_TRUE(Shows(picture, xHead, {255, 0, 37, 255}));
    EXPECT_TRUE(Shows(picture, yHead, {83, 255, 1, 255}));
    // The line is a pixel thin, so its edges blend with the box; it is still plainly red where it crosses it.
    const Color32 line = picture.At(RoundToInt(Lerp(pivot, xHead, 0.5f).x), RoundToInt(pivot.y));
    EXPECT_GT(line.r - line.g, 80) << line;

    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": -1048577})");
    const Image hidden = Picture();
    EXPECT_FALSE(Shows(hidden, xHead, {255, 0, 37, 255}));
    EXPECT_FALSE(Shows(hidden, yHead, {83, 255, 1, 255}));
}

TEST_F(GizmoPicture, RotationRingsShowTheirNearHalvesAndScaleHasBoxes) {
    Input::FeedMouseMove({10, 10});
    gizmo.SetOptType(pb::Rotate, false);
    const Image rotate = Picture();
    SavePicture("gizmo_rotate", rotate);
    const float radius = gizmo.GetHandleLength(Axis::None);
    // Seen from a little above, the Z ring is nearly face on; its right-hand side, at the world's -x, lies in front.
    const Color32 ring = rotate.At(RoundToInt(ScreenOf({-radius, 0, 0}).x), RoundToInt(ScreenOf({-radius, 0, 0}).y));
    EXPECT_GT(ring.b, ring.r + 60) << ring;

    gizmo.SetOptType(pb::Scale, false);
    const Image scale = Picture();
    SavePicture("gizmo_scale", scale);
    EXPECT_TRUE(Shows(scale, ScreenOf(GLUtils::GetCenter(gizmo.handleSquares.y)), {83, 255, 1, 255}));
}

}  // namespace
}  // namespace Kuvo3
