// The left bar beside the deepest menu pages, on a desktop window, a phone held sideways and a phone held upright:
// however high the bottom rows climb and however low the top rows reach, every button of the bar stands clear of
// them, can be tapped by its label, and the view's orientation cube stays off the rows. With KUVO3_SCREENSHOTS set to
// a folder, the pictures are written there for a person to look at.

#include "devtools/host/ui_probe.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/bottom_menu/bottom_menu_test.h"
#include "ui/coordinator/left_bar.h"
#include "ui/menu_rows_test.h"
#include "viewport/axis_cube/camera_axis_cube.h"

namespace Kuvo3 {
namespace {

class LeftBarLayout : public BottomMenuTest, public testing::WithParamInterface<ScreenCase> {
protected:
    LeftBarLayout() : BottomMenuTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    /// The buttons of every top and bottom row.
    static std::vector<std::pair<std::string, Rect>> RowButtons() {
        std::vector<std::pair<std::string, Rect>> rows;
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            for (const Ref<CommonButton>& button : Buttons(row)) {
                rows.emplace_back(fmt::format("bottom row {} \"{}\"", row, button->GetName()),
                                  button->GetComponent<RectTransform>()->WorldRect());
            }
            const Ref<ButtonGroup> top = Bar().TopRow(row);
            if (!top || !top->buttonList || !top->GetObject().IsActiveInHierarchy()) continue;
            for (const Ref<CommonButton>& button : *top->buttonList) {
                rows.emplace_back(fmt::format("top row {} \"{}\"", row, button->GetName()),
                                  button->GetComponent<RectTransform>()->WorldRect());
            }
        }
        return rows;
    }

    /// What a person reads on a cell of the bar: its label, or its name for a cell with an icon alone.
    static std::string LabelOf(SceneObject& cell) {
        const Ref<Transform> label = cell.GetTransform().Find("label");
        const Ref<Text> text = label ? label->GetObject().GetComponent<Text>() : nullptr;
        return text ? text->GetText() : cell.name;
    }

    /// Every control of the bar that shows lies on the screen with its centre outside every row button, and a tap by
    /// its label reaches it; the orientation cube meets no row button.
    void ExpectBarClear(std::string_view page) {
        RunFrames(3);
        Canvas::Of(Bar())->Refresh();
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
        const std::vector<std::pair<std::string, Rect>> rows = RowButtons();
        const KuvoLab::LeftPanel& panel = *Manager()->_leftbar->leftPanel;
        int cells = 0;
        for (const Ref<Control>& control : panel.GetComponentsInChildren<Control>()) {
            if (!control->GetObject().IsActiveInHierarchy()) continue;
            ++cells;
            const std::string label = LabelOf(control->GetObject());
            const std::string what = fmt::format("{}: the bar's \"{}\"", page, label);
            const Vec2 centre = control->GetComponent<RectTransform>()->WorldRect().Center();
            EXPECT_TRUE(screen.Contains(centre)) << what << " is off the screen";
            for (const auto& [name, rect] : rows) EXPECT_FALSE(rect.Contains(centre)) << what << " is under " << name;
            const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(label);
            const auto mine = std::ranges::find_if(
                found, [&control](const Ref<SceneObject>& object) { return &*object == &control->GetObject(); });
            if (mine == found.end()) {
                ADD_FAILURE() << what << " cannot be found by its label";
                continue;
            }
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label, static_cast<int>(mine - found.begin()) + 1)) << what;
        }
        EXPECT_GE(cells, 15) << page;
        const std::vector<Ref<CameraAxisCube>> cubes = SceneObject::FindAll<CameraAxisCube>();
        if (cubes.empty() || !cubes[0]->imageRect) return;
        const Rect cube = cubes[0]->imageRect->WorldRect();
        for (const auto& [name, rect] : rows) {
            const Rect common = cube.Intersection(rect);
            EXPECT_FALSE(common.width > 1 && common.height > 1) << page << ": the orientation cube covers " << name;
        }
        Shoot(page);
    }

    void Shoot(std::string_view what) {
        const auto path = LayoutShotPath("left_bar", GetParam().name, what);
        if (!path) return;
        RunFrames(2);
        SaveScreenshot(*path);
    }

    void Open(std::string_view label, int row) {
        Tap(label);
        RunUntil([row] { return !Buttons(row + 1).empty(); }, label);
        RunFrames(2);
    }
    void TapIn(int row, std::string_view label) {
        const Ref<CommonButton> button = Button(row, label);
        ASSERT_TRUE(button) << "row " << row << " has no " << label;
        KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(3);
    }
};

TEST_P(LeftBarLayout, BesideTheFiguresPoseFolders) {
    ExpectBarClear("nothing");
    Select(AddFigure());
    ExpectBarClear("figure");
    const KuvoLab::LeftPanel& panel = *Manager()->_leftbar->leftPanel;
    const float height = panel.GetComponent<RectTransform>()->AnchoredPosition().y;
    TapCategory("动作");
    Open("已购", 1);
    Open("可动人偶", 2);
    Open("基础姿势", 3);
    Open("站姿", 4);
    ExpectBarClear("pose_folders");

    // With the folders closed the bar stands where it stood again, in its full three columns.
    TapCategory("动作");
    RunFrames(3);
    EXPECT_EQ(panel.bands, 1);
    EXPECT_FLOAT_EQ(panel.GetComponent<RectTransform>()->AnchoredPosition().y, height);
    ExpectBarClear("pose_closed");
}

TEST_P(LeftBarLayout, BesideTheCamerasSkyRow) {
    TapCategory("摄像机");
    Tap("摄像机1");
    RunSeconds(0.1);
    Tap("功能");
    TapIn(3, "背景");
    Tap("HDR");
    RunUntil([] { return !Buttons(5).empty(); }, "the sky row");
    ExpectBarClear("camera_sky");
}

// With nothing selected the bar opens its view list and its selection rules beside it, over the rows.
TEST_P(LeftBarLayout, ItsPopOutsOverTheImportRows) {
    TapCategory("额外功能");
    Tap("文件导入");
    Tap("动画");
    Tap("MMD");
    ExpectBarClear("import");
    for (const char* opener : {"选择", "视图"}) {
        Tap(opener);
        ExpectBarClear(fmt::format("import_{}", opener));
        Tap(opener);
    }
}

// The new-work rows hang three rows from the top while the import rows climb from the bottom.
TEST_P(LeftBarLayout, BetweenTheNewWorkRowsAndTheImportRows) {
    TapCategory("额外功能");
    Tap("文件导入");
    Tap("动画");
    Tap("MMD");
    Tap("新建重启");
    Tap("3D插画");
    ASSERT_TRUE(Bar().TopRow(3));
    ExpectBarClear("new_work");
}

INSTANTIATE_TEST_SUITE_P(Screens, LeftBarLayout,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"landscape_phone", {2340, 1080}, 400},
                                         ScreenCase{"portrait", {1080, 2340}, 400}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
