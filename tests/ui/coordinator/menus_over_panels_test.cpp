// The menus in front of the floating panels: with the timeline and the outliner open, every button of the bottom rows
// that a figure's pose folders open can still be tapped, on a desktop window, a low desktop window and a phone held
// sideways. With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <algorithm>

#include "devtools/host/ui_probe.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/screen_cases.h"

namespace Kuvo3 {
namespace {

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

    /// The place of that button among those of its label, in reading order, for a tap by label.
    static int NthOf(const CommonButton& button) {
        const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button.GetName());
        const auto at = std::ranges::find(found, Ref<SceneObject>(&button.GetObject()));
        return at == found.end() ? 0 : static_cast<int>(at - found.begin()) + 1;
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

}  // namespace
}  // namespace Kuvo3
