// The bottom rows of each kind of selection and the pages that their categories open, on a phone held upright and on
// a desktop window: every button lies on the screen, large enough to tap, none covers another, and neither the
// message line nor a colour board covers a button. With KUVO3_SCREENSHOTS set to a folder, the pictures are written
// there for a person to look at.

#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "scene/quads/archive_quad.h"
#include "scene/scene_models/archive_scene.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/list_rows/command_feed_back.h"

namespace Kuvo3 {
namespace {

/// Taps from the start, and the name of the picture of what they open.
struct Page {
    const char* name;
    std::vector<const char*> taps;
};

class BottomRowsLayout : public BottomMenuTest, public testing::WithParamInterface<ScreenCase> {
protected:
    BottomRowsLayout() : BottomMenuTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    static Rect RectOf(const Component& component) { return component.GetComponent<RectTransform>()->WorldRect(); }
    static bool Overlap(const Rect& a, const Rect& b) {
        const Rect common = a.Intersection(b);
        return common.width > 1 && common.height > 1;
    }

    /// Every button of the bottom rows on the screen, large enough, clear of the others, of the message line and of
    /// an open colour board.
    void ExpectTidy(std::string_view page) {
        RunFrames(3);
        Canvas::Of(Bar())->Refresh();
        const float height = static_cast<float>(GetParam().size.y);
        std::vector<Rect> covers;
        const Ref<KuvoLab::CommandFeedBack> line = Manager()->feedback;
        if (line && line->backdrop && line->backdrop->GetObject().IsActiveInHierarchy()) {
            covers.push_back(line->backdrop->WorldRect());
        }
        // A board dims the whole screen; its panel is what must stand clear of the rows.
        for (const Ref<KuvoLab::HSVColorBoard>& board : SceneObject::FindAll<KuvoLab::HSVColorBoard>()) {
            const Ref<Transform> panel = board->GetTransform().Find("ColorBoardMain");
            if (board->GetObject().IsActiveInHierarchy() && panel) {
                covers.push_back(panel->GetObject().GetComponent<RectTransform>()->WorldRect());
            }
        }
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            const std::vector<Ref<CommonButton>> buttons = Buttons(row);
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Rect a = RectOf(*buttons[i]);
                const std::string what = fmt::format("{}: row {} \"{}\"", page, row, buttons[i]->GetName());
                EXPECT_GE(a.y, -0.5f) << what;
                EXPECT_LE(a.Max().y, height + 0.5f) << what;
                EXPECT_GE(a.height, 40.0f) << what << " is too small to tap";
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    EXPECT_FALSE(Overlap(a, RectOf(*buttons[j]))) << what << " covers " << buttons[j]->GetName();
                }
                // A row scrolled out of its view is not seen, so only what lies on the screen counts.
                if (a.x + a.width < 0 || a.x > GetParam().size.x) continue;
                for (const Rect& cover : covers) EXPECT_FALSE(Overlap(a, cover)) << what << " is covered";
            }
        }
    }

    void Shoot(std::string_view what) {
        const auto path = LayoutShotPath("bottom_rows", GetParam().name, what);
        if (!path) return;
        RunFrames(2);
        SaveScreenshot(*path);
    }

    /// Opens each page from a fresh category row, looks at it, and closes it again.
    void ExpectPagesTidy(const std::vector<Page>& pages) {
        for (const Page& page : pages) {
            SCOPED_TRACE(page.name);
            for (size_t i = 0; i < page.taps.size(); ++i) {
                const std::string_view label = page.taps[i];
                if (i == 0) {
                    TapCategory(label);
                    continue;
                }
                // A library tab's row comes once its icons are in, which takes its time on a busy machine.
                RunUntil([&] { return !Matches(label).empty(); }, label);
                const int below = LastRow();
                // A label that two rows show, as "MMD" of the extra functions and of the import page, is the one of
                // the newest row, which stands highest.
                Tap(label, Matches(label).size() > 1 ? 1 : 0);
                if (label == "已购" || label == "基础") RunUntil([below] { return LastRow() > below; }, label);
            }
            ExpectTidy(page.name);
            Shoot(page.name);
            TapCategory(page.taps.front());
            RunFrames(2);
        }
    }
};

TEST_P(BottomRowsLayout, TheRowsOfEachKindOfSelection) {
    ExpectTidy("nothing");
    Shoot("nothing");
    const int figure = AddFigure();
    const int box = AddBox();
    const int quad = AddFromLibrary<ArchiveQuad>("quad/base/quad_1_1");
    const int scene = Add<ArchiveScene, pb::AddScene>("bg/bg_room");
    for (const auto& [name, index] : std::initializer_list<std::pair<const char*, int>>{
             {"figure", figure}, {"prop", box}, {"quad", quad}, {"scene", scene}, {"camera", 2}, {"light", 3}}) {
        Select(index);
        ExpectTidy(name);
        Shoot(name);
    }
}

TEST_P(BottomRowsLayout, ThePagesOfNothingSelected) {
    ExpectPagesTidy({
        {"add_figure", {"添加角色", "已购"}},
        {"add_prop", {"添加道具", "已购"}},
        {"add_quad", {"添加面片", "已购", "基础"}},
        {"cameras", {"摄像机", "视图功能"}},
        {"lights", {"灯光"}},
        {"assist", {"辅助工具"}},
        {"scene_tools", {"."}},
        {"extras_view", {"额外功能", "视图功能"}},
        {"extras_import", {"额外功能", "文件导入", "动画", "MMD"}},
        {"extras_ar", {"额外功能", "AR功能"}},
        {"extras_ai", {"额外功能", "AI功能"}},
        {"extras_mmd", {"额外功能", "MMD", "列表"}},
    });
}

TEST_P(BottomRowsLayout, ThePreferencesTabs) {
    ExpectPagesTidy({
        {"pref_view", {"偏好设置", "视图设置"}},
        {"pref_new", {"偏好设置", "新建设置"}},
        {"pref_general", {"偏好设置", "常规设置", "UI"}},
        {"pref_other", {"偏好设置", "其它设置", "图像质量"}},
        {"pref_debug", {"偏好设置", "调试设置"}},
        {"pref_anim", {"偏好设置", "动画设置"}},
        {"pref_control", {"偏好设置", "控制设置"}},
    });
    // The colour board of a ring colour stands clear of the row that opened it.
    TapCategory("偏好设置");
    Tap("控制设置");
    Drag("激活描边", std::vector<Vec2>(8, Vec2{-120, 0}));
    RunSeconds(2);
    Tap("颜色", 1);
    ASSERT_FALSE(SceneObject::FindAll<KuvoLab::HSVColorBoard>().empty());
    ExpectTidy("pref_colour_board");
    Shoot("pref_colour_board");
}

TEST_P(BottomRowsLayout, TheFigurePages) {
    Select(AddFigure());
    ExpectPagesTidy({
        {"figure_pose", {"动作"}},
        {"figure_material", {"材质"}},
        {"figure_relation", {"关系"}},
        {"figure_position", {"位置"}},
    });
}

// A prop's whole material with its colour board open: the board stands clear of the rows that opened it.
TEST_P(BottomRowsLayout, APropsMaterialWithItsColourBoard) {
    Select(AddBox());
    TapCategory("材质");
    Tap("自带");
    RunSeconds(0.1);
    Tap("编辑");
    Tap("整体材质");
    ExpectTidy("prop_material");
    Shoot("prop_material");
    Tap("编辑", 1);  // The colour's: row 5 lies above the own row.
    ASSERT_FALSE(SceneObject::FindAll<KuvoLab::HSVColorBoard>().empty());
    ExpectTidy("prop_material_colour_board");
    Shoot("prop_material_colour_board");
}

INSTANTIATE_TEST_SUITE_P(Screens, BottomRowsLayout,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
