// The menus and the floating panels, whichever was opened later in front: with the timeline and the outliner open,
// every button of the bottom rows that a figure's pose folders open can still be tapped, on a desktop window, a low
// desktop window and a phone held sideways; and a panel opened over rows that are there covers them. With
// KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/host/ui_probe.h"
#include "platform/canvas/rect_transform.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/screen_cases.h"
#include "ui/timeline/time_line.h"
#include "ui/widgets/list_rows/command_feed_back.h"

namespace Kuvo3 {
namespace {

/// The place of that button among those of its label, in reading order, for a tap by label; 0 when it cannot be seen.
int NthOf(const CommonButton& button) {
    const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button.GetName());
    const auto at = std::ranges::find(found, Ref<SceneObject>(&button.GetObject()));
    return at == found.end() ? 0 : static_cast<int>(at - found.begin()) + 1;
}

class MenusOverPanels : public BottomMenuTest, public testing::WithParamInterface<ScreenCase> {
protected:
    MenusOverPanels() : BottomMenuTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void Open(std::string_view label, int row) {
        const Ref<CommonButton> button = Button(row, label);
        ASSERT_TRUE(button) << "row " << row << " has no " << label;
        Tap(label, NthOf(*button));
        RunUntil([row] { return !Buttons(row + 1).empty(); }, label);
        RunFrames(2);
    }
};

TEST_P(MenusOverPanels, ThePoseFoldersOpenInFrontOfTheTimelineAndTheOutliner) {
    const int figure = AddFigure();
    Tap("时间线");
    Tap("大纲");
    RunSeconds(0.5);
    Select(figure);
    TapCategory("动作");
    RunFrames(3);
    Open("已购", 1);
    Open("可动人偶", 2);
    Open("基础姿势", 3);
    Open("站姿", 4);

    for (int row = 0; row <= LastRow(); ++row) {
        for (const Ref<CommonButton>& button : Buttons(row)) {
            if (!button->GetObject().IsActiveInHierarchy()) continue;
            const int nth = NthOf(*button);
            if (nth == 0) continue;  // scrolled out of its row
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(button->GetName(), nth))
                << "bottom row " << row << " \"" << button->GetName() << "\"";
        }
    }
    if (const auto picture = ScreenshotPath(fmt::format("menus_over_panels_{}.png", GetParam().name))) {
        SaveScreenshot(*picture);
    }
}

constexpr ScreenCase kScreens[] = {
    {"desktop", {1600, 1000}, 96}, {"low_desktop", {1400, 900}, 96}, {"landscape_phone", {2340, 1080}, 400}};

INSTANTIATE_TEST_SUITE_P(Screens, MenusOverPanels, testing::ValuesIn(kScreens), ScreenName);

// The other way about: a panel that a person opens over rows that are already there is drawn in front of them, and
// the buttons that it covers take no tap meant for it.

enum class Panel { Timeline, Outliner };

/// A tap of a top-menu panel's toggle, or of a button of the newest bottom row that has that label.
struct Step {
    const char* label;
    bool panel = false;
};

struct Opening {
    const char* name;
    Vec2Int screen;
    std::vector<Step> steps;
    Panel covering;  ///< The panel that ends over the rows.
};

class PanelsOverMenus : public BottomMenuTest, public testing::WithParamInterface<Opening> {
protected:
    PanelsOverMenus() : BottomMenuTest(Device{GetParam().screen, 96, Drawing::On}) {}

    void TapInNewestRow(std::string_view label) {
        for (int row = LastRow(); row >= 0; --row) {
            const Ref<CommonButton> button = Button(row, label);
            if (!button) continue;
            const int nth = NthOf(*button);
            ASSERT_GT(nth, 0) << label << " cannot be seen";
            Tap(label, nth);
            RunFrames(3);
            return;
        }
        FAIL() << "no bottom row has " << label;
    }

    static Rect PanelRect(Panel panel) {
        const KuvoLab::KuvoLabManager& m = *Manager();
        const SceneObject& object = panel == Panel::Timeline ? m.timeline->GetObject() : m.overView->GetObject();
        return object.GetComponent<RectTransform>()->WorldRect();
    }
};

TEST_P(PanelsOverMenus, APanelOpenedOverTheRowsCoversThem) {
    for (const Step& step : GetParam().steps) {
        if (step.panel) {
            Tap(step.label);
            RunSeconds(0.5);
        } else {
            TapInNewestRow(step.label);
        }
        if (HasFatalFailure()) return;
    }
    RunFrames(3);
    const Rect panel = PanelRect(GetParam().covering);
    int covered = 0;
    for (int row = 0; row <= LastRow(); ++row) {
        for (const Ref<CommonButton>& button : Buttons(row)) {
            if (!button->GetObject().IsActiveInHierarchy()) continue;
            const Rect rect = button->GetComponent<RectTransform>()->WorldRect();
            const int nth = NthOf(*button);
            if (nth == 0 || !panel.Contains(rect.Center())) continue;
            ++covered;
            EXPECT_THROW(KuvoLab::UiProbe::Locate(button->GetName(), nth), KuvoLab::UiProbeError)
                << "bottom row " << row << " \"" << button->GetName() << "\" shows over the panel";
        }
    }
    EXPECT_GT(covered, 0) << "the panel stands over none of the rows";
    // The message that the panel's tap brings stands clear of the panel, not over its ruler or its list.
    const KuvoLab::CommandFeedBack& line = *Manager()->feedback;
    ASSERT_TRUE(line.backdrop->GetObject().IsActiveInHierarchy());
    const Rect both = line.backdrop->WorldRect().Intersection(panel);
    EXPECT_FALSE(both.width > 1 && both.height > 1) << "the message line stands over the panel";
    if (const auto picture = ScreenshotPath(fmt::format("panels_over_menus_{}.png", GetParam().name))) {
        SaveScreenshot(*picture);
    }
}

const Opening kOpenings[] = {
    {"light_row_then_timeline", {1400, 900}, {{"灯光"}, {"时间线", true}}, Panel::Timeline},
    {"mmd_list_then_outliner",
     {1280, 800},
     {{"额外功能"}, {"MMD"}, {"列表"}, {"角色"}, {"大纲", true}},
     Panel::Outliner},
    {"mmd_list_then_timeline",
     {1400, 900},
     {{"额外功能"}, {"MMD"}, {"列表"}, {"角色"}, {"时间线", true}},
     Panel::Timeline},
    // Rows opened in front of the timeline, which then is closed and opened again.
    {"timeline_opened_again",
     {1400, 900},
     {{"时间线", true}, {"灯光"}, {"时间线", true}, {"时间线", true}},
     Panel::Timeline},
};

INSTANTIATE_TEST_SUITE_P(Pages, PanelsOverMenus, testing::ValuesIn(kOpenings),
                         [](const testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
