#include "core/undo/oper_stack_com.h"
#include "platform/input/input.h"
#include "viewport/drawing/gl_utils.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selection_test.h"

namespace Kuvo3 {
namespace {

/// A prop at the origin tapped into the selection, seen from the front, and moved by a finger on its gizmo: the touch
/// goes through the input service as a device's would.
class GizmoByTouch : public SelectionTest {
protected:
    GizmoByTouch() {
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        Send<pb::SetCamera>(R"({"id": "c_0"})");
        prop = AddProp("pro_box", kZero);
        World::Com<OperStackCom>()->Reset();
        RunFrames();
    }

    void FrontView() {
        Send<pb::SetCameraShortcutViewType>(R"({"sType": "FrontView", "targetIndex": 0})");
        RunSeconds(2);
    }

    /// One finger from `from` to `to` in that many frames; it rests there before it lifts, and the view runs on for
    /// `after` frames, or half a second.
    void Slide(Vec2 from, Vec2 to, int steps = 10, int after = 0) {
        received.clear();
        Input::FeedTouch(0, TouchPhase::Began, from);
        RunFrames();
        for (int i = 1; i <= steps; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            RunFrames();
        }
        RunFrames(10);
        Input::FeedTouch(0, TouchPhase::Ended, to);
        after > 0 ? RunFrames(after) : RunSeconds(0.5);
    }

    int Count(std::string_view method) const {
        const std::vector<std::string> methods = ReceivedMethods();
        return static_cast<int>(std::ranges::count(methods, method));
    }

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Ref<ArchiveBase> prop;
};

TEST_F(GizmoByTouch, AFingerOnTheXHandleMovesOnlyAlongXAndOneUndoPutsItBack) {
    Tap(*prop);
    ASSERT_EQ(Selected(), std::vector{prop->index});
    FrontView();
    ASSERT_EQ(gizmo.targetObj.Get(), &prop->GetTransform());

    Slide({190, 480}, {90, 480});
    const Vec3 moved = prop->GetTransform().Position();
    EXPECT_NEAR(moved.x, 0.287f, 0.01f);
    EXPECT_NEAR(moved.y, 0, 1e-4f);
    EXPECT_NEAR(moved.z, 0, 1e-4f);
    EXPECT_GE(Count("OnTransformChangeBy3D"), 10) << "one at each step";
    EXPECT_FALSE(gizmo.isTransforming);

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_LT(Length(prop->GetTransform().Position()), 1e-4f);
}

// A finger that goes far in the frame where its drag begins, as on a busy machine where the frames come slowly: the
// object still keeps to it from where the handle was taken.
TEST_F(GizmoByTouch, ADragThatBeginsWithALongStepMovesAsFarAsTheFinger) {
    Tap(*prop);
    FrontView();
    Slide({190, 480}, {90, 480});
    const float slow = prop->GetTransform().Position().x;
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    ASSERT_LT(Length(prop->GetTransform().Position()), 1e-4f);

    Slide({190, 480}, {90, 480}, 2);
    EXPECT_NEAR(prop->GetTransform().Position().x, slow, 0.005f);
}

// The drag that has ended records its undo step a little later; a stroke that begins meanwhile is a drag of its own.
TEST_F(GizmoByTouch, AStrokeRightAfterAnotherScalesAsFarAsOneLater) {
    Tap(*prop);
    FrontView();
    gizmo.SetOptType(pb::Scale, false);
    RunFrames();
    const Vec2 box = ScreenOf(GLUtils::GetCenter(gizmo.handleSquares.x));
    const Vec2 outwards = box + Normalize(box - ScreenOf(kZero)) * 40;
    const auto twoStrokes = [&](int pause) {
        Slide(box, outwards, 10, pause);
        Slide(box, outwards);
        return prop->GetTransform().LocalScale().x;
    };

    const float apart = twoStrokes(10);
    EXPECT_GT(apart, 1.5f) << "each stroke scales";
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    ASSERT_NEAR(prop->GetTransform().LocalScale().x, 1, 1e-4f);

    EXPECT_NEAR(twoStrokes(1), apart, 1e-3f) << "the second stroke began the frame after the first lifted";
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_NEAR(prop->GetTransform().LocalScale().x, std::sqrt(apart), 1e-3f)
        << "one undo takes back the second stroke only: the two scale by the same factor";
}

TEST_F(GizmoByTouch, TheObjectsThatFollowGoBackWithTheTargetAndALockedOneStays) {
    const Ref<ArchiveBase> follower = AddProp("pro_box", {-1.5f, 0, 0});
    const Ref<ArchiveBase> locked = AddProp("pro_box", {-1.5f, 0, -1.5f});
    locked->tranInfo->set_islock(true);
    SetMode("Multi");
    Tap(*follower);
    selection.selectTranList.push_back(MakeShared<ObjTranInfo>(locked->GetTransform(), ObjType::Prop));
    Tap(*prop);
    ASSERT_EQ(Selected(), (std::vector{follower->index, locked->index, prop->index}));
    FrontView();
    ASSERT_EQ(gizmo.targetObj.Get(), &prop->GetTransform());

    Slide({190, 480}, {90, 480});
    const float moved = prop->GetTransform().Position().x;
    EXPECT_GT(moved, 0.2f);
    EXPECT_NEAR(follower->GetTransform().Position().x, -1.5f + moved, 1e-3f);
    EXPECT_EQ(locked->GetTransform().Position(), (Vec3{-1.5f, 0, -1.5f}));

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_LT(Length(prop->GetTransform().Position()), 1e-4f);
    EXPECT_LT(Distance(follower->GetTransform().Position(), Vec3{-1.5f, 0, 0}), 1e-4f);
}

}  // namespace
}  // namespace Kuvo3
