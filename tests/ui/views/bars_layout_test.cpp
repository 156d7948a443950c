// Where the AR bar, the float window and the view's column lie on a phone held upright and on desktop windows: every
// control on the screen and clear of the menu rows. With KUVO3_SCREENSHOTS set to a folder, the pictures are written
// there.

#include "core/events/event_manager.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/device/screen.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/float_view.h"
#include "ui/menu_rows_test.h"
#include "ui/views/ar_right_bar.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

class BarsLayout : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    BarsLayout() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    static std::vector<Rect> RowButtons() {
        std::vector<Rect> rects;
        NewKuvoLabView& bar = *Manager()->_labView;
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            for (const Ref<ButtonGroup>& group : {bar.TopRow(row), bar.BottomRow(row)}) {
                if (!group || !group->buttonList) continue;
                for (const Ref<CommonButton>& button : *group->buttonList) {
                    rects.push_back(button->GetComponent<RectTransform>()->WorldRect());
                }
            }
        }
        return rects;
    }

    /// Every shown control below `root` lies on the screen, and none meets a button of the rows.
    void ExpectClear(const Component& root) {
        Canvas::Of(root)->Refresh();
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
        const std::vector<Rect> rows = RowButtons();
        int controls = 0;
        for (const Ref<Control>& control : root.GetComponentsInChildren<Control>()) {
            if (!control->GetObject().IsActiveInHierarchy()) continue;
            ++controls;
            const Rect rect = control->GetComponent<RectTransform>()->WorldRect();
            EXPECT_GE(rect.x, -0.5f) << control->GetName();
            EXPECT_GE(rect.y, -0.5f) << control->GetName();
            EXPECT_LE(rect.Max().x, screen.Max().x + 0.5f) << control->GetName();
            EXPECT_LE(rect.Max().y, screen.Max().y + 0.5f) << control->GetName();
            for (const Rect& row : rows) {
                const Rect common = rect.Intersection(row);
                EXPECT_FALSE(common.width > 1 && common.height > 1) << control->GetName() << " meets a row";
            }
        }
        EXPECT_GT(controls, 0);
    }

    void Shoot(std::string_view what) {
        const auto path = LayoutShotPath("bars", GetParam().name, what);
        if (!path) return;
        RunFrames(2);
        SaveScreenshot(*path);
    }
};

TEST_P(BarsLayout, TheArBarStandsAtTheRightEdgeClearOfTheRows) {
    EventManager::Post(UIEvent::SHOW_AR_RIGHT_BAR, true);
    RunFrames(3);
    const ArRightBar& bar = *Manager()->arRightBar;
    ExpectClear(bar);
    // It hugs its own rectangle's right edge, beside the main view's column and clear of it.
    EXPECT_NEAR(bar.dragRect->WorldRect().Max().x, bar.rect->WorldRect().Max().x, 1);
    const Ref<MainUIOverlay> overlay = SceneObject::FindAll<MainUIOverlay>().at(0);
    const Rect column = overlay->GetComponent<RectTransform>()->WorldRect();
    EXPECT_LT(bar.dragRect->WorldRect().Max().x, column.x);
    Shoot("ar");
}

TEST_P(BarsLayout, TheFloatWindowLiesOnTheScreenClearOfTheRows) {
    EventManager::Post(UIEvent::SHOW_FLOAT_WINDOW, true);
    RunFrames(2);
    Tap("嘴巴");
    ExpectClear(*SceneObject::FindAll<FloatView>().at(0));
    Shoot("float");
}

// With a row of cards open under it, the view's column of buttons and the cards all show whole: none meets another,
// and each takes a tap at its centre. Closed again, the column stands where it rested, in one column.
class ViewColumnLayout : public BarsLayout {};

TEST_P(ViewColumnLayout, TheColumnAndARowOfCardsBothShowWhole) {
    const Ref<MainUIOverlay> overlay = SceneObject::FindAll<MainUIOverlay>().at(0);
    const RectTransform& column = *overlay->GetComponent<RectTransform>();
    const Rect resting = column.WorldRect();
    // Each button or card of a row whose centre its row shows, on the screen.
    const auto expectTappable = [](const Ref<ButtonGroup>& row) {
        if (!row || !row->GetObject().IsActiveInHierarchy()) return;
        const Rect screen{0, 0, static_cast<float>(Screen::Get().size.x), static_cast<float>(Screen::Get().size.y)};
        const Ref<RectTransform> window = row->scrollRect ? row->scrollRect->viewport : nullptr;
        for (const Ref<CommonButton>& button : Kuvo3::RowButtons(row)) {
            const Vec2 centre = button->GetComponent<RectTransform>()->WorldRect().Center();
            if (!screen.Contains(centre) || (window && !window->WorldRect().Contains(centre))) continue;
            const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button->GetName());
            const auto at = std::ranges::find(found, Ref<SceneObject>(&button->GetObject()));
            if (at == found.end()) continue;
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(button->GetName(), static_cast<int>(at - found.begin()) + 1))
                << button->GetName();
        }
    };
    const auto check = [&](std::string_view state) {
        SCOPED_TRACE(state);
        RunFrames(3);
        ExpectClear(*overlay);
        for (const char* cell : {"环绕", "卡通", "写实", "2D"}) {
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(cell)) << cell;
        }
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) expectTappable(Manager()->_labView->BottomRow(row));
    };
    check("nothing open");
    TapCategory("添加道具");
    Tap("已购");
    RunUntil([] { return !KuvoLab::UiProbe::Find("立方体").empty(); }, "the row of cards");
    check("a row of cards");
    Shoot("cards");

    TapCategory("添加道具");
    check("the cards closed");
    EXPECT_EQ(overlay->bands, 1);
    EXPECT_NEAR(column.WorldRect().Max().y, resting.Max().y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewColumnLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96},
                                         ScreenCase{"desktop_720", {1280, 720}, 96},
                                         ScreenCase{"small", {1024, 640}, 96}, ScreenCase{"portrait", {540, 960}, 200},
                                         ScreenCase{"portrait_window", {600, 800}, 96}),
                         ScreenName);

INSTANTIATE_TEST_SUITE_P(Screens, BarsLayout,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"phone", {1080, 2340}, 400}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
