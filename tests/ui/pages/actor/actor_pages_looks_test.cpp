// The figure's pages on a phone upright and on a desktop window, with a figure selected: the pose, hand gesture,
// expression, animation rows and the save dialog lie on the screen, big enough to tap and clear of each other; and so
// do the new character's bodies.

#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/list_rows/command_feed_back.h"

namespace Kuvo3 {
namespace {

class ActorPagesLooks : public BottomMenuTest, public testing::WithParamInterface<ScreenCase> {
protected:
    ActorPagesLooks() : BottomMenuTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void Open(std::string_view label, int row) {
        Tap(label);
        RunUntil([row] { return !Buttons(row + 1).empty(); }, label);
        RunFrames(2);
    }
    /// Every button of the bottom rows on the screen, at least 40 pixels high, covering no other of its row.
    void ExpectTidy(std::string_view what) {
        RunFrames(3);
        ExpectBottomRowsTidy(static_cast<float>(GetParam().size.y), what);
        if (const auto path = LayoutShotPath("actor_pages", GetParam().name, what)) SaveScreenshot(*path);
    }
};

TEST_P(ActorPagesLooks, EachPageLiesOnTheScreenBesideTheFigure) {
    Select(Add<ArchiveActor, pb::AddActor>("ch/ch_vriod_002"));
    TapCategory("动作");
    Open("已购", 1);
    Open("可动人偶", 2);
    Open("基础姿势", 3);
    Open("站姿", 4);
    Tap("动作\n3");
    ExpectTidy("pose");

    TapCategory("手势");
    Open("已购", 1);
    Open("单手", 2);
    Open("基础手势", 3);
    Tap("手势", 1);  // The group above, not the category below.
    RunUntil([] { return !Buttons(5).empty(); }, "the group's gestures");
    Tap("张开");  // The row scrolls; on a phone the later gestures start off the screen.
    ExpectTidy("gesture");

    TapCategory("表情");
    Open("自带", 1);
    Tap("喜");
    ExpectTidy("expression");

    TapCategory("动画");
    Tap("已购");
    RunUntil([] { return !Labels(2).empty(); }, "the animation packages");
    Tap("基础动作");
    RunUntil([] { return !Labels(3).empty(); }, "the package's clips");
    Tap("挥手");
    ExpectTidy("animation");

    Tap("保存自制");
    Tap("保存动作");
    ExpectTidy("save_dialog");
    Tap("取消");
    RunSeconds(0.6);

    Deselect();
    Tap("添加角色");
    Tap("自制");
    Tap("新建角色");
    RunUntil([] { return !Labels(4).empty(); }, "the base bodies");
    ExpectTidy("new_character");
}

// A gesture tried on is what the person looks at while the line tells them how to keep it: the line stays off the
// figure's hands, however high the gesture page stacks its rows.
TEST_P(ActorPagesLooks, TheMessageLineLeavesTheHandsOfAGestureTriedOnInSight) {
    Select(Add<ArchiveActor, pb::AddActor>("ch/ch_vriod_002"));
    TapCategory("手势");
    Open("已购", 1);
    Open("单手", 2);
    Open("基础手势", 3);
    Tap("手势", 1);
    RunUntil([] { return !Buttons(5).empty(); }, "the group's gestures");
    Tap("张开");
    RunFrames(3);
    const Ref<KuvoLab::CommandFeedBack> line = Manager()->feedback;
    ASSERT_TRUE(line->backdrop->GetObject().IsActiveInHierarchy());
    ASSERT_THAT(line->commandField->GetText(), testing::StartsWith("预览中"));
    Canvas::Of(Bar())->Refresh();
    const Rect shown = line->backdrop->WorldRect();

    const Ref<Animator> body = Ring::Get().Collect<ArchiveActor>().back()->GetComponentInChildren<Animator>();
    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    // A hand reaches some way around its wrist's point, which the picture shows at this size.
    constexpr float kHandReach = 40;
    for (const HumanBone hand : {HumanBone::LeftHand, HumanBone::RightHand}) {
        const Vec2 seen = view.WorldToScreenPoint(body->GetBone(hand)->Position()).XY();
        const Rect around{seen.x - kHandReach, seen.y - kHandReach, 2 * kHandReach, 2 * kHandReach};
        const Rect covered = shown.Intersection(around);
        EXPECT_FALSE(covered.width > 0 && covered.height > 0)
            << "hand " << static_cast<int>(hand) << " at " << seen.x << ", " << seen.y << " under the line " << shown.x
            << ", " << shown.y << " " << shown.width << " x " << shown.height;
    }
    ExpectTidy("gesture_tried_on");
}

INSTANTIATE_TEST_SUITE_P(Screens, ActorPagesLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {1600, 1000}, 96}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
