// Where the AR bar and the float window lie on a phone held upright and on a desktop window: every control on the
// screen and clear of the menu rows. With KUVO3_SCREENSHOTS set to a folder, the pictures are written there.

#include "common/views/float_view.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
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

INSTANTIATE_TEST_SUITE_P(Screens, BarsLayout,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"phone", {1080, 2340}, 400}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
