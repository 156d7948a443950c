// The left bar beside the deepest menu pages, on a desktop window, a phone held sideways and a phone held upright:
// however high the bottom rows climb and however low the top rows reach, the bar keeps its three columns and its place
// (on a phone held upright it steps below the top rows that reach it, which keep their whole width), the view's
// orientation cube keeps its place, the other rows that reach them begin beside them and scroll, and every button of
// the bar can be tapped by its label. With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a
// person to look at.

#include "common/models/game_model.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "support/editor_test.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/screen_cases.h"
#include "ui/views/left_bar.h"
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

    static Rect BarFrame() { return Manager()->_leftbar->leftPanel->GetComponent<RectTransform>()->WorldRect(); }
    static std::optional<Rect> Cube() {
        const std::vector<Ref<CameraAxisCube>> cubes = SceneObject::FindAll<CameraAxisCube>();
        if (cubes.empty() || !cubes[0]->imageRect || !cubes[0]->GetObject().IsActiveInHierarchy()) return std::nullopt;
        return cubes[0]->imageRect->WorldRect();
    }

    /// Where the bar and the cube stand before any row opens beside them.
    void RememberRest() {
        RunFrames(3);
        Canvas::Of(Bar())->Refresh();
        restingBar_ = BarFrame();
        restingCube_ = Cube();
        ASSERT_TRUE(restingCube_) << "no orientation cube shows";
    }

    /// Whether the screen is a phone held upright, where the bar steps below the top rows that reach it.
    static bool Upright() { return GetParam().size.y > GetParam().size.x; }

    /// Every row that runs past the screen's edge scrolls, within a window that ends at the edge: a drag brings each
    /// of its buttons into reach.
    static void ExpectEveryRowReachable(std::string_view page) {
        const float edge = static_cast<float>(Screen::Get().size.x) + 0.5f;
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            for (const bool top : {true, false}) {
                const Ref<ButtonGroup> group = top ? Bar().TopRow(row) : Bar().BottomRow(row);
                if (!group || !group->GetObject().IsActiveInHierarchy() || !group->content) continue;
                const std::string what = fmt::format("{}: {} row {}", page, top ? "top" : "bottom", row);
                const Rect window = group->scrollRect->viewport->WorldRect();
                EXPECT_LE(window.Max().x, edge) << what << " shows past the screen's edge";
                if (group->content->WorldRect().Max().x > window.Max().x + 0.5f) {
                    EXPECT_TRUE(group->scrollRect->IsEnabled()) << what << " runs past its window and does not scroll";
                }
                if (top && Upright()) {
                    EXPECT_EQ(group->inset, 0) << what << " lost width to the bar";
                }
            }
        }
    }

    /// The bar stands where it stood before the rows opened, in its full width, or on an upright phone right below the
    /// top rows that reach it; the cube keeps its place; no row button meets either; every row can be scrolled to its
    /// end; every control of the bar that shows lies on the screen, and a tap by its label reaches it.
    void ExpectBarClear(std::string_view page) {
        ASSERT_TRUE(restingBar_) << "the test did not note where the bar rests";
        RunFrames(3);
        Canvas::Of(Bar())->Refresh();
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
        const std::vector<std::pair<std::string, Rect>> rows = RowButtons();
        const Rect bar = BarFrame();
        const auto near = [](float a, float b) { return std::abs(a - b) <= 0.5f; };
        const bool atRest = near(bar.y, restingBar_->y) || (Upright() && bar.y < restingBar_->y);
        EXPECT_TRUE(near(bar.x, restingBar_->x) && atRest && near(bar.width, restingBar_->width) &&
                    near(bar.height, restingBar_->height))
            << page << ": the bar moved from (" << restingBar_->x << ", " << restingBar_->y << ") "
            << restingBar_->width << " by " << restingBar_->height << " to (" << bar.x << ", " << bar.y << ") "
            << bar.width << " by " << bar.height;
        ExpectEveryRowReachable(page);
        const std::optional<Rect> cube = Cube();
        // The cube keeps its corner when it turns static for a camera, whose picture is smaller.
        if (cube) {
            EXPECT_TRUE(near(cube->x, restingCube_->x) && near(cube->y, restingCube_->y))
                << page << ": the orientation cube moved from (" << restingCube_->x << ", " << restingCube_->y
                << ") to (" << cube->x << ", " << cube->y << ")";
        }
        for (const auto& [name, rect] : rows) {
            const auto meets = [&rect](const Rect& other) {
                const Rect common = other.Intersection(rect);
                return common.width > 1 && common.height > 1;
            };
            EXPECT_FALSE(meets(bar)) << page << ": the bar covers " << name;
            EXPECT_FALSE(cube && meets(*cube)) << page << ": the orientation cube covers " << name;
        }
        const KuvoLab::LeftPanel& panel = *Manager()->_leftbar->leftPanel;
        int cells = 0;
        for (const Ref<Control>& control : panel.GetComponentsInChildren<Control>()) {
            if (!control->GetObject().IsActiveInHierarchy()) continue;
            ++cells;
            const std::string label = LabelOf(control->GetObject());
            const std::string what = fmt::format("{}: the bar's \"{}\"", page, label);
            const Vec2 centre = control->GetComponent<RectTransform>()->WorldRect().Center();
            EXPECT_TRUE(screen.Contains(centre)) << what << " is off the screen";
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

private:
    std::optional<Rect> restingBar_, restingCube_;
};

TEST_P(LeftBarLayout, BesideTheFiguresPoseFolders) {
    RememberRest();
    ExpectBarClear("nothing");
    Select(AddFigure());
    ExpectBarClear("figure");
    TapCategory("动作");
    Open("已购", 1);
    Open("可动人偶", 2);
    Open("基础姿势", 3);
    Open("站姿", 4);
    ExpectBarClear("pose_folders");

    // With the folders closed every row stands at the edge again.
    TapCategory("动作");
    ExpectBarClear("pose_closed");
    for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
        if (const Ref<ButtonGroup> group = Bar().BottomRow(row)) {
            EXPECT_EQ(group->inset, 0) << "bottom row " << row;
        }
    }
}

// A desktop window resized and maximised with the pose folders open: at each size the bar keeps its height and its
// three columns, nothing of the rows goes under it or the cube, every row still scrolls to its end, and closing the
// folders leaves the cube where it stood.
TEST_P(LeftBarLayout, InAWindowResizedWithThePoseFoldersOpen) {
    if (GetParam().size != Vec2Int{1600, 1000}) GTEST_SKIP() << "a desktop window only";
    Screen::Get().resizable = true;
    Select(AddFigure());
    const RectTransform& bar = *Manager()->_leftbar->leftPanel->GetComponent<RectTransform>();
    RunFrames(3);
    const Vec2 height = {bar.AnchoredPosition().y, 0}, size = bar.Size();
    const auto openFolders = [this] {
        TapCategory("动作");
        Open("已购", 1);
        Open("可动人偶", 2);
        Open("基础姿势", 3);
        Open("站姿", 4);
    };
    openFolders();
    for (const Vec2Int window : {Vec2Int{1280, 800}, Vec2Int{1920, 1181}, Vec2Int{1600, 1000}}) {
        const std::string page = fmt::format("window_{}x{}", window.x, window.y);
        Screen::Get().size = window;
        RunFrames(4);
        Canvas::Of(Bar())->Refresh();
        EXPECT_FLOAT_EQ(bar.AnchoredPosition().y, height.x) << page << ": the bar moved";
        EXPECT_EQ(bar.Size(), size) << page << ": the bar changed its columns";
        const Rect frame = BarFrame();
        const std::optional<Rect> cube = Cube();
        ASSERT_TRUE(cube) << page;
        for (const auto& [name, rect] : RowButtons()) {
            const auto meets = [&rect](const Rect& other) {
                const Rect common = other.Intersection(rect);
                return common.width > 1 && common.height > 1;
            };
            EXPECT_FALSE(meets(frame)) << page << ": the bar covers " << name;
            EXPECT_FALSE(meets(*cube)) << page << ": the orientation cube covers " << name;
        }
        ExpectEveryRowReachable(page);
        Shoot(page);
        TapCategory("动作");
        RunFrames(3);
        const std::optional<Rect> alone = Cube();
        ASSERT_TRUE(alone) << page;
        EXPECT_NEAR(alone->x, cube->x, 0.5f) << page << ": the cube stood elsewhere for the folders";
        EXPECT_NEAR(alone->y, cube->y, 0.5f) << page << ": the cube stood elsewhere for the folders";
        openFolders();
    }
}

TEST_P(LeftBarLayout, BesideTheCamerasSkyRow) {
    RememberRest();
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
    RememberRest();
    TapCategory("额外功能");
    Tap("文件导入");
    Tap("动画");
    Tap("MMD", 1);  // The import page's, above the MMD page's own in the row below.
    ExpectBarClear("import");
    for (const char* opener : {"选择", "视图"}) {
        Tap(opener);
        ExpectBarClear(fmt::format("import_{}", opener));
        Tap(opener);
    }
}

// The new-work rows hang three rows from the top while the import rows climb from the bottom.
TEST_P(LeftBarLayout, BetweenTheNewWorkRowsAndTheImportRows) {
    RememberRest();
    TapCategory("额外功能");
    Tap("文件导入");
    Tap("动画");
    Tap("MMD", 1);  // The import page's, above the MMD page's own in the row below.
    Tap("新建重启");
    Tap("3D插画");
    ASSERT_TRUE(Bar().TopRow(3));
    ExpectBarClear("new_work");
}

constexpr ScreenCase kScreens[] = {
    {"desktop", {1600, 1000}, 96}, {"landscape_phone", {2340, 1080}, 400}, {"portrait", {1080, 2340}, 400}};

INSTANTIATE_TEST_SUITE_P(Screens, LeftBarLayout, testing::ValuesIn(kScreens), ScreenName);

// From the start screen on, as a person begins: in every frame in which the orientation cube shows, it is whole on
// the screen and covers no button of the rows and no control of the left bar; while the window keeps its size, it
// keeps its place, whatever rows open.
class AxisCubeInItsPlace : public EditorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    AxisCubeInItsPlace() : EditorTest(Device{GetParam().size, GetParam().dpi}) {
        Screen::Get().resizable = GetParam().size == Vec2Int{1600, 1000};
        RunUntil([this] { return !Matches("1:1").empty(); }, "the start screen");
    }

    static Ref<KuvoLab::KuvoLabManager> Manager() {
        return KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>();
    }

    /// What the cube must leave uncovered: the buttons of the rows and the controls of the left bar that show.
    static std::vector<std::pair<std::string, Rect>> Uncovered() {
        std::vector<std::pair<std::string, Rect>> found;
        const NewKuvoLabView& bar = *Manager()->_labView;
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            for (const bool top : {true, false}) {
                const Ref<ButtonGroup> group = top ? bar.TopRow(row) : bar.BottomRow(row);
                if (!group || !group->GetObject().IsActiveInHierarchy()) continue;
                for (const Ref<CommonButton>& button : RowButtons(group)) {
                    if (!button->GetObject().IsActiveInHierarchy()) continue;
                    found.emplace_back(fmt::format("{} row {} \"{}\"", top ? "top" : "bottom", row, button->GetName()),
                                       button->GetComponent<RectTransform>()->WorldRect());
                }
            }
        }
        if (const Ref<KuvoLab::LeftBar> left = Manager()->_leftbar; left && left->GetObject().IsActiveInHierarchy()) {
            for (const Ref<Control>& control : left->leftPanel->GetComponentsInChildren<Control>()) {
                if (!control->GetObject().IsActiveInHierarchy()) continue;
                found.emplace_back(fmt::format("the left bar's \"{}\"", control->GetName()),
                                   control->GetComponent<RectTransform>()->WorldRect());
            }
        }
        return found;
    }

    /// Runs frames, checking the cube in each one in which it shows; the first fault found is reported. With `place`,
    /// the cube's lower left corner stays there.
    void ExpectCubeClearFor(int frames, std::string_view when, std::optional<Vec2> place = std::nullopt) {
        int shown = 0;
        for (int frame = 0; frame < frames; ++frame) {
            RunFrames(1);
            const std::vector<Ref<CameraAxisCube>> cubes = SceneObject::FindAll<CameraAxisCube>();
            if (cubes.size() != 1 || !cubes[0]->GetObject().IsActiveInHierarchy() || !Manager()->_labView) continue;
            ++shown;
            const Rect cube = cubes[0]->imageRect->WorldRect();
            const Vec2Int size = Screen::Get().size;
            Canvas::Of(*Manager()->_labView)->Refresh();
            const Rect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
            const std::string what = fmt::format("{}, frame {}: the cube at ({}, {}) {} by {}", when, frame, cube.x,
                                                 cube.y, cube.width, cube.height);
            if (place) {
                ASSERT_LE(std::abs(cube.x - place->x) + std::abs(cube.y - place->y), 0.5f)
                    << what << " has left its place at (" << place->x << ", " << place->y << ")";
            }
            const Rect onScreen = cube.Intersection(screen);
            ASSERT_TRUE(onScreen.width >= cube.width - 1 && onScreen.height >= cube.height - 1)
                << what << " is not whole on the screen";
            for (const auto& [name, rect] : Uncovered()) {
                const Rect common = cube.Intersection(rect);
                ASSERT_FALSE(common.width > 1 && common.height > 1) << what << " covers " << name;
            }
        }
        EXPECT_GT(shown, frames / 2) << when << ": the cube hardly showed";
    }

    static Vec2 CubeCorner() {
        const std::vector<Ref<CameraAxisCube>> cubes = SceneObject::FindAll<CameraAxisCube>();
        if (cubes.size() != 1) throw Error("{} orientation cubes", cubes.size());
        const Rect cube = cubes[0]->imageRect->WorldRect();
        return {cube.x, cube.y};
    }
};

TEST_P(AxisCubeInItsPlace, FromTheFirstFrameOfANewIllustration) {
    Tap("1:1", 1);
    ExpectCubeClearFor(90, "a new illustration");
    // Once shown, it stays.
    const Vec2 place = CubeCorner();
    ExpectCubeClearFor(30, "a new illustration, settled", place);
    // A scene opened later brings a cube of its own, in the same place.
    Send(Msg<pb::LoadKuvoScene>("{}"));
    ExpectCubeClearFor(60, "the next scene");
    ExpectCubeClearFor(30, "the next scene, settled", place);
    if (Screen::Get().resizable) {
        // A desktop window turned upright, and back. The cube is placed by a command, which runs in the frame after
        // the one in which the bar took its new place.
        Screen::Get().size = {900, 1400};
        RunFrames(1);
        ExpectCubeClearFor(60, "the window turned upright");
        Screen::Get().size = {1600, 1000};
        RunFrames(1);
        ExpectCubeClearFor(60, "the window turned back");
        ExpectCubeClearFor(30, "the window turned back, settled", place);
    }
    // Four rows climb from the bottom beside it, the highest a row of cards, and it keeps its place.
    if (const Ref<KuvoLab::KuvoLabOpenUI>& start = KuvoLab::KuvoLabManager::openUI()) start->Hide();
    for (const auto& [label, nth] : {std::pair{"额外功能", 0}, {"文件导入", 0}, {"动画", 0}, {"MMD", 1}}) {
        Tap(label, nth);
        ExpectCubeClearFor(20, fmt::format("after {}", label), place);
    }
}

// In the view's lower left corner, where the whole view stays clear to the right of the bar: under the bar, or, in a
// window too low for that, beside it and no higher than the bar's foot, as on a phone held sideways.
TEST_P(AxisCubeInItsPlace, StandsInTheLowerLeftCornerOfTheView) {
    Tap("1:1", 1);
    ExpectCubeClearFor(90, "a new illustration");
    const Vec2 cube = CubeCorner();
    const Rect bar = Manager()->_leftbar->leftPanel->GetComponent<RectTransform>()->WorldRect();
    EXPECT_LE(cube.y, bar.y + 0.5f) << "the cube's foot stands above the bar's";
    EXPECT_LE(cube.x, bar.Max().x + 32) << "the cube stands away from the bar";
}

INSTANTIATE_TEST_SUITE_P(Screens, AxisCubeInItsPlace, testing::ValuesIn(kScreens), ScreenName);

}  // namespace
}  // namespace Kuvo3
