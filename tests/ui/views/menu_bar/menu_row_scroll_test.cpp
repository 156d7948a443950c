// A menu row that runs past the screen's edge scrolls, whenever it came to: a row laid out short in a wide window is
// dragged and wheeled along once the window narrows, and its last button is then tapped.

#include <gmock/gmock.h>

#include "devtools/host/ui_probe.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"

namespace Kuvo3 {
namespace {

class MenuRowScroll : public BottomMenuTest {
protected:
    MenuRowScroll() : BottomMenuTest(Device{.screen = {1600, 1000}, .dpi = 96}) { Screen::Get().resizable = true; }

    /// The page shapes of a new illustration, in a row of their own under the top row.
    static Ref<ButtonGroup> ShapesRow() {
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            const Ref<ButtonGroup> group = Bar().TopRow(row);
            if (!group || !group->buttonList || group->buttonList->empty()) continue;
            if (group->buttonList->front()->GetName() == "横屏") return group;
        }
        return nullptr;
    }
    static Rect Rectangle(const Ref<CommonButton>& button) {
        return button->GetComponent<RectTransform>()->WorldRect();
    }
    static float ScreenWidth() { return static_cast<float>(Screen::Get().size.x); }
};

TEST_F(MenuRowScroll, ARowThatFitAWideWindowScrollsUnderADragAndTheWheelOnceItNarrows) {
    Tap("新建重启");
    Tap("3D插画");
    RunFrames(2);
    const Ref<ButtonGroup> row = ShapesRow();
    ASSERT_TRUE(row) << "no row of page shapes";
    const Ref<CommonButton> first = row->buttonList->front(), last = row->buttonList->back();
    ASSERT_LE(Rectangle(last).Max().x, ScreenWidth()) << "the row does not fit the wide window";

    Screen::Get().size = {480, 1000};
    RunFrames(3);
    const float past = Rectangle(last).Max().x - ScreenWidth();
    ASSERT_GT(past, 0) << "the row still fits the narrow window";

    // A drag that starts on its first button carries the row.
    MouseDrag(Rectangle(first).Center(), std::vector<Vec2>(10, {-(past + 40) / 10, 0}));
    RunFrames(30);
    EXPECT_LE(Rectangle(last).Max().x, ScreenWidth() + 0.5f) << "a drag leaves the row's end out of sight";
    // The wheel over a button of the row carries it back and on again.
    const float end = Rectangle(last).x;
    const auto pointAtTheRow = [&row] {
        const Rect window = row->scrollRect->viewport->WorldRect();
        for (const Ref<CommonButton>& button : *row->buttonList) {
            if (window.Contains(Rectangle(button).Center())) return Input::FeedMouseMove(Rectangle(button).Center());
        }
        FAIL() << "no button of the row shows";
    };
    pointAtTheRow();
    RunFrames(1);
    for (int notch = 0; notch < 20; ++notch) {
        Input::FeedWheel({0, 1});
        RunFrames(1);
    }
    EXPECT_GT(Rectangle(last).x, end + 100) << "the wheel does not turn the row back";
    pointAtTheRow();
    RunFrames(1);
    for (int notch = 0; notch < 20; ++notch) {
        Input::FeedWheel({0, -1});
        RunFrames(1);
    }
    EXPECT_LE(Rectangle(last).Max().x, ScreenWidth() + 0.5f) << "the wheel does not bring the row's end into view";

    // A person taps the end that came into view.
    const std::string shape = last->GetName();
    queued.clear();
    KuvoLab::UiProbe::FeedTap(Rectangle(last).Center());
    RunSeconds(1);
    EXPECT_THAT(QueuedMethods(), testing::Contains("OpenPainting")) << "a tap on " << shape;
}

}  // namespace
}  // namespace Kuvo3
