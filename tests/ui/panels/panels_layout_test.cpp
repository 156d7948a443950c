// The start screen, the control panel, the outliner, the three artwork panels and the AI picture panel on a phone held
// upright, on a desktop window either way round and on low desktop windows: each lies whole on the screen, clear of the
// top menu row, every button it shows can be tapped and every text reads at 13 pixels or more.
// With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "scene/actors/archive_actor.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/timeline/time_line.h"
#include "ui/views/left_bar.h"
#include "ui/views/left_panel.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/icons.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

/// The checks of a panel on the screen as it is now, and the scene's objects that the panels show.
class PanelChecks : public CoordinatorTest {
protected:
    explicit PanelChecks(const Device& device) : CoordinatorTest(device) { TakeErrors(); }

    void Shoot(std::string_view name, std::string_view what) {
        RunFrames(2);
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("panels_{}_{}.png", name, what));
    }

    /// The panel lies on the screen below the top menu's first row, and each of its visible buttons takes a tap.
    void ExpectWholeAndTappable(const Component& panel, std::string_view what) {
        Canvas::Of(panel)->Refresh();
        const Rect screen{0, 0, static_cast<float>(Screen::Get().size.x), static_cast<float>(Screen::Get().size.y)};
        const Rect shown = panel.GetComponent<RectTransform>()->WorldRect();
        EXPECT_GE(shown.x, -0.5f) << what;
        EXPECT_GE(shown.y, -0.5f) << what;
        EXPECT_LE(shown.Max().x, screen.Max().x + 0.5f) << what;
        const Ref<ButtonGroup> top = Manager()->_labView->TopRow(0);
        ASSERT_TRUE(top && top->buttonList && !top->buttonList->empty());
        const Rect menu = top->buttonList->front()->GetComponent<RectTransform>()->WorldRect();
        EXPECT_LE(shown.Max().y, menu.y + 0.5f) << what << " reaches the top menu row";
        ExpectReadable(panel, what);
        for (const Ref<CommonButton>& button : panel.GetComponentsInChildren<CommonButton>()) {
            const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button->GetName());
            const auto at = std::ranges::find(found, Ref<SceneObject>(&button->GetObject()));
            if (at == found.end()) {
                ADD_FAILURE() << what << ": " << button->GetName() << " does not show";
                continue;
            }
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(button->GetName(), static_cast<int>(at - found.begin()) + 1))
                << what << ": " << button->GetName();
        }
    }

    /// No heading or label of the panel lies under the top menu's first row.
    void ExpectTextBelowTheTopRow(const Component& panel) {
        Canvas::Of(panel)->Refresh();
        const Ref<ButtonGroup> top = Manager()->_labView->TopRow(0);
        ASSERT_TRUE(top && top->buttonList && !top->buttonList->empty());
        const float menu = top->buttonList->front()->GetComponent<RectTransform>()->WorldRect().y;
        for (const Ref<Text>& text : panel.GetComponentsInChildren<Text>()) {
            if (!text->IsRunning() || text->GetText().empty()) continue;
            EXPECT_LE(text->GetComponent<RectTransform>()->WorldRect().Max().y, menu + 0.5f)
                << "\"" << text->GetText() << "\" reaches the top menu row";
        }
    }

    /// Each text of the panel that shows reads at 13 pixels or more; icons, drawn as glyphs, are pictures.
    static void ExpectReadable(const Component& panel, std::string_view what) {
        Canvas::Of(panel)->Refresh();
        for (const Ref<Text>& text : panel.GetComponentsInChildren<Text>()) {
            if (!text->IsRunning() || text->GetText().empty() || text->fontFamily == KuvoLab::Icons::FontFamily()) {
                continue;
            }
            const Ref<RectTransform> rect = text->GetComponent<RectTransform>();
            if (rect->LocalRect().height <= 0) continue;
            const float pixels = text->ShownFontSize() * rect->WorldRect().height / rect->LocalRect().height;
            EXPECT_GE(pixels, 12.95f) << what << ": \"" << text->GetText() << "\" in " << text->GetObject().name;
        }
    }

    int AddProp(const std::string& id) {
        pb::AddProp prop;
        prop.set_id(id);
        prop.set_path((Resources::InstallFolder() / ("library/pro/" + id + ".kvb")).string());
        Queue(prop);
        int index = -1;
        RunUntil(
            [&] {
                Ring::Get().Execute<ArchiveProp>([&](ArchiveProp& found) {
                    if (found.id == id) index = found.index;
                });
                return index != -1;
            },
            "the prop");
        return index;
    }

    /// A figure, selected, with its control panel open.
    const ControlPanelMainView& OpenTheControlPanel() {
        pb::AddActor figure;
        figure.set_id("ch_mannequin");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
        Queue(figure);
        RunUntil([] { return Ring::Get().Collect<ArchiveActor>().size() == 1; }, "the figure");
        pb::SelectObject select;
        select.set_object(Ring::Get().Collect<ArchiveActor>().front()->index);
        Queue(select);
        RunFrames(3);
        EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, true);
        RunSeconds(0.5);
        return *Manager()->controlPanel;
    }

    /// The control panel stands between the first top and the first bottom row, inside the window.
    void ExpectBetweenTheRows(const Component& panel) {
        Canvas::Of(panel)->Refresh();
        const Rect shown = panel.GetComponent<RectTransform>()->WorldRect();
        const Ref<ButtonGroup> top = Manager()->_labView->TopRow(0);
        const Ref<ButtonGroup> bottom = Manager()->_labView->BottomRow(0);
        ASSERT_TRUE(top && top->buttonList && !top->buttonList->empty() && bottom && bottom->buttonList);
        EXPECT_LE(shown.Max().y, top->buttonList->front()->GetComponent<RectTransform>()->WorldRect().y + 0.5f);
        EXPECT_GE(shown.y, bottom->buttonList->front()->GetComponent<RectTransform>()->WorldRect().Max().y - 0.5f);
        EXPECT_GE(shown.x, -0.5f);
        EXPECT_LE(shown.Max().x, static_cast<float>(Screen::Get().size.x) + 0.5f);
    }
};

class PanelLayout : public PanelChecks, public testing::WithParamInterface<ScreenCase> {
protected:
    PanelLayout() : PanelChecks(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void Shoot(std::string_view what) { PanelChecks::Shoot(GetParam().name, what); }
};

TEST_P(PanelLayout, TheStartScreen) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    screen.OnPreposingType(R"({"data": {"Actor": {"preposing/a/one.kvm": "站姿", "preposing/a/two.kvm": "坐姿"}}})");
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    Shoot("start_screen");
    // What a row cannot hold scrolls into view; everything that shows has its centre on the screen, and no row is
    // cut by its bottom edge.
    for (const Ref<CommonButton>& button : screen.GetComponentsInChildren<CommonButton>()) {
        const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button->GetName());
        if (std::ranges::find(found, Ref<SceneObject>(&button->GetObject())) == found.end()) continue;
        const Rect shown = button->GetComponent<RectTransform>()->WorldRect();
        const Vec2 centre = shown.Center();
        EXPECT_GE(shown.y, -0.5f) << button->GetName() << " is cut by the bottom edge";
        EXPECT_GE(centre.x, 0) << button->GetName();
        EXPECT_LE(centre.x, static_cast<float>(GetParam().size.x)) << button->GetName();
        EXPECT_GE(centre.y, 0) << button->GetName();
    }
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("4:3", 2));
    // The seven categories stand in sight whole, without a scroll.
    for (const auto& [category, key] : KuvoLabOpenUI::kCategories) {
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(category)) << category;
        const Ref<SceneObject> shown = KuvoLab::UiProbe::Find(category).at(0);
        EXPECT_LE(shown->GetComponent<RectTransform>()->WorldRect().Max().x, static_cast<float>(GetParam().size.x))
            << category;
    }
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("站姿"));
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("添加"));
    ExpectReadable(screen, "the start screen");
    ExpectTextBelowTheTopRow(screen);
}

// On the small upright screen that scripts get unless they ask for another, where the top row stands lowest, the start
// screen's headings come below it.
class ScriptScreen : public PanelChecks {
protected:
    ScriptScreen() : PanelChecks(Device{{540, 960}, 200, Drawing::On}) {}
};

TEST_F(ScriptScreen, TheStartScreenBeginsBelowTheTopRow) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    screen.OnPreposingType(R"({"data": {"Actor": {"preposing/a/one.kvm": "站姿"}}})");
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    PanelChecks::Shoot("script", "start_screen");
    ExpectTextBelowTheTopRow(screen);
}

// On a desktop window the start screen's page begins right under the top row, and under the row that 新建重启 opens
// below it: no strip of the scene shows between the rows and the page.
class DesktopStartScreen : public PanelChecks {
protected:
    DesktopStartScreen() : PanelChecks(Device{{1600, 1000}, 96, Drawing::On}) {}
};

TEST_F(DesktopStartScreen, ThePageBeginsRightUnderTheTopRows) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    RunFrames(3);
    const auto pageTop = [&screen] {
        Canvas::Of(screen)->Refresh();
        return screen.GetTransform().Find("page")->GetObject().GetComponent<RectTransform>()->WorldRect().Max().y;
    };
    const auto bottomOf = [](std::string_view label) {
        return KuvoLab::UiProbe::Find(label).at(0)->GetComponent<RectTransform>()->WorldRect().y;
    };
    EXPECT_NEAR(pageTop(), bottomOf("新建重启"), 1);
    Tap("新建重启");
    RunFrames(3);
    EXPECT_NEAR(pageTop(), bottomOf("3D插画"), 1);
    PanelChecks::Shoot("desktop", "start_screen_new_work_row");
    Tap("新建重启");
    RunFrames(3);
    EXPECT_NEAR(pageTop(), bottomOf("新建重启"), 1);
    TakeErrors();
}

// Beside and between the top row's buttons the start screen shows its own ground, as on the page below them: the scene
// behind, which the user is not working on, does not peek out there, nor do the edges of the view's bars, in a wide
// window or a tall one.
class StartScreenGround : public PanelChecks, public testing::WithParamInterface<ScreenCase> {
protected:
    StartScreenGround() : PanelChecks(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}
};

TEST_P(StartScreenGround, NothingOfTheSceneShowsBesideTheTopRow) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    RunFrames(3);
    Canvas::Of(screen)->Refresh();
    const Rect page = screen.GetTransform().Find("page")->GetObject().GetComponent<RectTransform>()->WorldRect();
    std::vector<Rect> buttons;
    for (const char* label : {"退出工具", "总览", "时间线", "图层", "大纲", "通道盒", "保存读取", "切换2D", "显示UI",
                              "显示浮动", "新建重启"}) {
        buttons.push_back(KuvoLab::UiProbe::Find(label).at(0)->GetComponent<RectTransform>()->WorldRect());
    }
    const Image shown = Gpu::ScreenTarget()->Read();
    // The page's own ground, at its right end under the top row, where no area stands on a desktop window.
    const Color32 ground = shown.At(shown.width - 4, static_cast<int>(page.Max().y) - 4);
    int sceneShows = 0;
    for (const int y :
         {static_cast<int>(page.Max().y), static_cast<int>(page.Max().y) + 3, static_cast<int>(page.Max().y) + 12}) {
        for (int x = 0; x < shown.width; ++x) {
            const auto beside = [x, y](const Rect& button) {
                return x >= button.x - 3 && x <= button.Max().x + 3 && y >= button.y - 3 && y <= button.Max().y + 3;
            };
            if (std::ranges::any_of(buttons, beside)) continue;
            const Color32 at = shown.At(x, y);
            if (std::abs(at.r - ground.r) + std::abs(at.g - ground.g) + std::abs(at.b - ground.b) > 6) ++sceneShows;
        }
    }
    EXPECT_EQ(sceneShows, 0) << "pixels beside the top row differ from the start screen's ground, "
                             << fmt::format("{} {} {}", ground.r, ground.g, ground.b);
    PanelChecks::Shoot(GetParam().name, "start_screen_top_row");
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Windows, StartScreenGround,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// A window too low for the start screen's areas at their places, and every screen held upright: the rows that 新建重启
// opens under the top row show above the page and take taps, and the page and the areas begin right under the lowest
// of them, so that nothing of the bars beneath peeks out between; each button of the areas is whole and reachable,
// down to the screen's bottom edge.
class RowsOverTheStartScreen : public PanelChecks, public testing::WithParamInterface<ScreenCase> {
protected:
    RowsOverTheStartScreen() : PanelChecks(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    static float BottomOf(std::string_view label, int nth) {
        return KuvoLab::UiProbe::Find(label).at(nth - 1)->GetComponent<RectTransform>()->WorldRect().y;
    }

    /// The page and every area begin under the top row that shows the `nth` `lowest`, which takes a tap.
    void ExpectUnder(std::string_view lowest, const KuvoLabOpenUI& screen, int nth = 1) {
        RunFrames(3);
        Canvas::Of(screen)->Refresh();
        const float rowBottom = BottomOf(lowest, nth);
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(lowest, nth)) << lowest << " is covered";
        const Rect page = screen.GetTransform().Find("page")->GetObject().GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(page.Max().y, rowBottom, 1) << "the page begins right under the row of " << lowest;
        EXPECT_THAT(KuvoLab::UiProbe::Find("环绕"), testing::IsEmpty()) << "the view's bar shows beside the rows";
        for (const Ref<CommonButton>& button : screen.GetComponentsInChildren<CommonButton>()) {
            if (!button->GetObject().IsActiveInHierarchy()) continue;
            const Rect shown = button->GetComponent<RectTransform>()->WorldRect();
            // A button of a row that scrolls may stand out of its area's window; the others are whole on the page.
            if (shown.Max().y > page.Max().y + 1 || shown.y < -1) continue;
            EXPECT_LE(shown.Max().y, rowBottom + 1) << button->GetName() << " reaches the row of " << lowest;
        }
    }
};

TEST_P(RowsOverTheStartScreen, TheRowsOfANewWorkShowAboveThePage) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    RunFrames(3);
    ExpectUnder("新建重启", screen);
    Tap("新建重启");
    ExpectUnder("3D插画", screen);
    // The page reaches down to the message line that the tap brings, which then stands beside its buttons.
    const KuvoLab::CommandFeedBack& line = *Manager()->feedback;
    ASSERT_TRUE(line.backdrop->GetObject().IsActiveInHierarchy());
    for (const Ref<CommonButton>& button : screen.GetComponentsInChildren<CommonButton>()) {
        const Rect both = line.backdrop->WorldRect().Intersection(button->GetComponent<RectTransform>()->WorldRect());
        EXPECT_FALSE(both.width > 1 && both.height > 1) << "the message line covers " << button->GetName();
    }
    PanelChecks::Shoot(GetParam().name, "start_screen_new_work_row");
    // The row answers: its work kinds open the page shapes' rows, which show too; the lower one is that of 竖屏.
    Tap("3D插画");
    ExpectUnder("A4", screen, 2);
    PanelChecks::Shoot(GetParam().name, "start_screen_page_shapes");
    // The works' rows, two deep under the row of 新建重启, show and take taps too: the lower one holds the work open.
    Tap("作品");
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("云存档")) << "云存档 is covered";
    ExpectUnder("1", screen);
    PanelChecks::Shoot(GetParam().name, "start_screen_works");
    // Closed again, the areas take the room back.
    Tap("新建重启");
    ExpectUnder("新建重启", screen);
    EXPECT_EQ(KuvoLab::UiProbe::Find("3D插画").size(), 0u);
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Windows, RowsOverTheStartScreen,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"window_1280x800", {1280, 800}, 96},
                                         ScreenCase{"window_1024x700", {1024, 700}, 96},
                                         ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// In a desktop window each category of templates answers a click of the mouse at its drawn centre, as it answers a
// tap, and shows its own templates.
class StartScreenCategories : public PanelChecks, public testing::WithParamInterface<ScreenCase> {
protected:
    StartScreenCategories() : PanelChecks(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    static std::vector<std::string> Selected(const KuvoLabOpenUI& screen) {
        std::vector<std::string> selected;
        for (const Ref<CommonButton>& category : *screen.officialButtonGroup->buttonList) {
            if (category->CurrentState() == ButtonState::Selected) selected.push_back(category->GetObject().name);
        }
        return selected;
    }
};

TEST_P(StartScreenCategories, EachCategoryTakesAClickAndATap) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    screen.OnPreposingType(
        R"({"data": {"Actor": {"preposing/a/one.kvm": "站姿"}, "Scene": {"preposing/s/one.kvm": "湖边"}}})");
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    ASSERT_THAT(Selected(screen), testing::ElementsAre("角色"));
    // Clicked from the last to the first, so that each click changes the category shown.
    for (auto category = std::rbegin(KuvoLabOpenUI::kCategories); category != std::rend(KuvoLabOpenUI::kCategories);
         ++category) {
        const std::string name(category->first);
        MouseDrag(KuvoLab::UiProbe::Locate(name), {});
        RunFrames(2);
        EXPECT_THAT(Selected(screen), testing::ElementsAre(name)) << "clicked " << name;
    }
    ASSERT_THAT(Selected(screen), testing::ElementsAre("角色"));
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("站姿"));
    MouseDrag(KuvoLab::UiProbe::Locate("场景"), {});
    RunFrames(2);
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("湖边"));
    EXPECT_TRUE(KuvoLab::UiProbe::Find("站姿").empty());
    PanelChecks::Shoot(GetParam().name, "start_screen_scene_clicked");
    Tap("动物");
    EXPECT_THAT(Selected(screen), testing::ElementsAre("动物"));
    Tap("场景");
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("湖边"));
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Windows, StartScreenCategories,
                         testing::Values(ScreenCase{"window_1600x1000", {1600, 1000}, 96},
                                         ScreenCase{"window_1920x1181", {1920, 1181}, 96},
                                         ScreenCase{"window_1280x800", {1280, 800}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The start screen's three areas never lie over each other, with two rows of templates: where the screen is too low
// for them at their places, they stand one under the other, templates, imports and new illustrations, and a drag up
// the column brings the last row of page shapes into reach.
class StartScreenLayout : public PanelChecks, public testing::WithParamInterface<ScreenCase> {
protected:
    StartScreenLayout() : PanelChecks(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}
};

TEST_P(StartScreenLayout, TheThreeAreasLieApartAndEveryRowCanBeReached) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    std::string templates;
    for (int i = 0; i < 9; ++i) templates += fmt::format(R"({}"preposing/a/t{}.kvm": "模板{}")", i ? "," : "", i, i);
    screen.OnPreposingType(fmt::format(R"({{"data": {{"Actor": {{{}}}}}}})", templates));
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    PanelChecks::Shoot(GetParam().name, "start_screen_areas");

    // Each area holds its own heading, texts and buttons, and no area reaches into another.
    const std::pair<const char*, Ref<RectTransform>> areas[] = {{"官方模板", screen.officialAssetParent},
                                                                {"导入模型", screen.importAssetAreaParent},
                                                                {"新建插画", screen.newPlanAreaParent}};
    Canvas::Of(screen)->Refresh();
    for (size_t i = 0; i < std::size(areas); ++i) {
        const Rect area = areas[i].second->WorldRect();
        for (const Ref<Text>& text : areas[i].second->GetComponentsInChildren<Text>()) {
            if (!text->IsRunning() || text->GetText().empty()) continue;
            const Rect shown = text->GetComponent<RectTransform>()->WorldRect();
            for (size_t j = 0; j < std::size(areas); ++j) {
                if (j == i) continue;
                const Rect both = shown.Intersection(areas[j].second->WorldRect());
                EXPECT_FALSE(both.width > 1 && both.height > 1)
                    << "\"" << text->GetText() << "\" of " << areas[i].first << " lies in " << areas[j].first;
            }
        }
        for (size_t j = i + 1; j < std::size(areas); ++j) {
            const Rect both = area.Intersection(areas[j].second->WorldRect());
            EXPECT_FALSE(both.width > 1 && both.height > 1) << areas[j].first << " lies over " << areas[i].first;
        }
    }
    ExpectTextBelowTheTopRow(screen);

    // A row of each area comes into reach, the last row of page shapes too, by drags up the column where it scrolls.
    const std::pair<const char*, int> wanted[] = {{"模板0", 0}, {"添加", 0}, {"竖屏", 0}, {"1:1", 2}};
    std::set<std::string> reached;
    const auto reach = [&] {
        for (const auto& [label, nth] : wanted) {
            try {
                KuvoLab::UiProbe::Locate(label, nth);
                reached.insert(fmt::format("{} {}", label, nth));
            } catch (const KuvoLab::UiProbeError&) {
            }
        }
        return reached.size() == std::size(wanted);
    };
    // Begun low in the column, on whatever row lies there.
    const Rect window = screen.column->GetComponent<RectTransform>()->WorldRect();
    for (int drag = 0; drag < 6 && !reach(); ++drag) {
        FingerDrag({window.Center().x, window.y + 0.3f * window.height}, std::vector<Vec2>(6, Vec2{0, 30}));
        RunSeconds(1);
    }
    PanelChecks::Shoot(GetParam().name, "start_screen_scrolled");
    EXPECT_EQ(reached.size(), std::size(wanted)) << fmt::format("reached only {}", fmt::join(reached, ", "));
    ExpectReadable(screen, "the start screen");
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, StartScreenLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96},
                                         ScreenCase{"desktop_720", {1280, 720}, 96},
                                         ScreenCase{"small", {1024, 640}, 96}, ScreenCase{"script", {540, 960}, 200},
                                         ScreenCase{"portrait_window", {600, 800}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The control panel of a figure lies between the top and the bottom rows, however low the window.
TEST_P(PanelLayout, TheControlPanelOfAFigure) {
    const ControlPanelMainView& panel = OpenTheControlPanel();
    Shoot("control_panel");
    ExpectBetweenTheRows(panel);
    ExpectReadable(panel, "the control panel");
    TakeErrors();
}

TEST_P(PanelLayout, TheOutlinerWithAGroupOpenAndClosed) {
    const int first = AddProp("pro_box");
    const int second = AddProp("pro_chair");
    AddProp("pro_table");
    pb::SetSelectionMode mode;
    mode.set_mode(pb::SetSelectionMode::Multi);
    Queue(mode);
    for (const int index : {first, second}) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunFrames(2);
    }
    mode.set_mode(pb::SetSelectionMode::Single);
    Queue(mode);
    Queue(Msg<pb::EditGroup>(R"({"operType": "CreateBySelect"})"));
    RunFrames(3);
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, true);
    RunSeconds(1.2);
    const OverView& panel = *Manager()->overView;
    Shoot("outliner_open");
    ExpectWholeAndTappable(panel, "the outliner");
    // It stands beside the left tool bar, whose third column still takes taps.
    for (const char* label : {"全选", "框显", "daGaneTog", "chanelTog", "播放"}) {
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    }

    int group = -1;
    for (const auto& [key, row] : panel.archiveButtons) {
        if (row->groupState == 1) group = key;
    }
    ASSERT_NE(group, -1);
    Tap(panel.archiveButtons.at(group)->text->GetText());
    EXPECT_FALSE(panel.archiveButtons.at(first)->GetObject().IsActive());
    Shoot("outliner_closed");
    ExpectWholeAndTappable(panel, "the outliner, folded");
}

TEST_P(PanelLayout, TheThreeArtworkPanels) {
    const std::pair<const char*, std::function<const ArtworkLevelPanel&()>> panels[] = {
        {"总览", [] { return std::cref(*Manager()->clipsView); }},
        {"图层", [] { return std::cref(*Manager()->layersView); }},
        {"保存读取", [] { return std::cref(*Manager()->saveLoadView); }},
    };
    for (const auto& [label, panel] : panels) {
        Tap(label);
        Tap("新建");
        Tap("新建");
        const ArtworkLevelPanel& shown = panel();
        Tap(shown.RowLabel("2"));
        Shoot(shown.TopLabel() == "总览" ? "clips" : shown.TopLabel() == "图层" ? "layers" : "saved_scenes");
        ExpectWholeAndTappable(shown, label);
        Tap("关闭");
    }
}

TEST_P(PanelLayout, TheAIPanelWithAPicture) {
    EventManager::Post(UIEvent::SHOW_AI_PANEL, true);
    RunFrames();
    Tap("AI生图");
    TakeErrors();
    // A picture as wide again as it is high, striped so that its edges show.
    Image picture(1200, 600);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.At(x, y) = (x / 100 + y / 100) % 2 ? Color32{240, 180, 90, 255} : Color32{60, 90, 160, 255};
        }
    }
    EventManager::Post(UIEvent::AI_PANEL_REFRESH_PICTURE, Shared<Texture>(MakeShared<Texture2D>(picture)));
    const AIPanel& panel = *Manager()->aiPanel;
    Shoot("ai_panel");
    ExpectWholeAndTappable(panel, "the AI panel");
    const Rect box = panel.targetImage->GetRect().WorldRect();
    const Rect frame = panel.GetComponent<RectTransform>()->WorldRect();
    EXPECT_GE(box.x, frame.x);
    EXPECT_LE(box.Max().x, frame.Max().x);
}

class LowWindow : public PanelChecks {
protected:
    LowWindow() : PanelChecks(Device{{1024, 640}, 96}) {}
};

// In a window too low for the control panel, its content keeps its size and scrolls: at first its lowest tab lies
// below the panel's lower edge, and a drag up on the tab column brings it into the panel.
TEST_F(LowWindow, TheControlPanelScrollsToItsLowestTab) {
    const ControlPanelMainView& panel = OpenTheControlPanel();
    ASSERT_TRUE(panel.leftGroup && panel.leftGroup->buttonList && !panel.leftGroup->buttonList->empty());
    const auto tab = [&](std::string_view label) {
        Canvas::Of(panel)->Refresh();
        for (const Ref<CommonButton>& button : *panel.leftGroup->buttonList) {
            if (button && button->GetName() == label) return button->GetComponent<RectTransform>()->WorldRect();
        }
        ADD_FAILURE() << "no tab " << label;
        return Rect{};
    };
    const Rect window = panel.GetComponent<RectTransform>()->WorldRect();
    EXPECT_LT(tab("关闭").Center().y, window.y);
    const std::string top = panel.leftGroup->buttonList->back()->GetName();
    FingerDrag(tab(top).Center(), std::vector<Vec2>(12, Vec2{0, 30}));
    RunFrames(3);
    EXPECT_GE(tab("关闭").y, window.y - 0.5f);
    EXPECT_LE(tab("关闭").Max().y, window.Max().y + 0.5f);
    TakeErrors();
}

class ResizedWindow : public PanelChecks {
protected:
    ResizedWindow() : PanelChecks(Device{{1600, 1000}, 96}) { Screen::Get().resizable = true; }

    void ResizeTo(Vec2Int size) {
        Screen::Get().size = size;
        RunSeconds(0.5);
    }

    /// Made low, the window refits the open panel at once, at its text size; made large again, the panel gets its
    /// drawn size back.
    void ExpectRefitAndBack(const Component& panel, std::string_view what, const std::function<void()>& check) {
        const Vec2 drawn = panel.GetComponent<RectTransform>()->SizeDelta();
        ResizeTo({1024, 640});
        check();
        ExpectReadable(panel, what);
        EXPECT_LT(panel.GetComponent<RectTransform>()->SizeDelta().y, drawn.y) << what;
        ResizeTo({1600, 1000});
        EXPECT_EQ(panel.GetComponent<RectTransform>()->SizeDelta(), drawn) << what;
        check();
    }
};

TEST_F(ResizedWindow, TheOpenPanelsRefitToALowWindowAndBack) {
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, true);
    RunSeconds(1.2);
    const OverView& outliner = *Manager()->overView;
    ExpectRefitAndBack(outliner, "the outliner", [&] { ExpectWholeAndTappable(outliner, "the outliner"); });
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, false);
    RunFrames();

    Tap("保存读取");
    const ArtworkLevelPanel& scenes = *Manager()->saveLoadView;
    ExpectRefitAndBack(scenes, "保存读取", [&] { ExpectWholeAndTappable(scenes, "保存读取"); });
    Tap("关闭");

    EventManager::Post(UIEvent::SHOW_AI_PANEL, true);
    RunFrames();
    const AIPanel& ai = *Manager()->aiPanel;
    ExpectRefitAndBack(ai, "the AI panel", [&] { ExpectWholeAndTappable(ai, "the AI panel"); });
    EventManager::Post(UIEvent::SHOW_AI_PANEL, false);
    RunFrames();

    Tap("通道盒");
    const ChannelBoxView& box = *Manager()->channelBox;
    ExpectRefitAndBack(box, "the channel box", [&] {
        ExpectBetweenTheRows(box);
        ExpectWholeAndTappable(box, "the channel box");
    });
    Tap("通道盒", 1);

    const ControlPanelMainView& control = OpenTheControlPanel();
    ExpectRefitAndBack(control, "the control panel", [&] { ExpectBetweenTheRows(control); });
    TakeErrors();
}

// The timeline in a window made upright, then lower and taller: where it would reach the left tool bar it begins
// beside the bar instead of covering its lower controls; upright and tall, it spans the screen again.
TEST_F(ResizedWindow, TheTimelineStaysClearOfTheLeftToolBar) {
    Tap("时间线");
    RunSeconds(0.5);
    const TimeLine& timeline = *Manager()->timeline;
    const RectTransform& bar = *Manager()->_leftbar->leftPanel->GetComponent<RectTransform>();
    for (const Vec2Int window : {Vec2Int{900, 1000}, Vec2Int{800, 1100}, Vec2Int{1000, 2000}, Vec2Int{1600, 1000}}) {
        const std::string size = fmt::format("{}x{}", window.x, window.y);
        ResizeTo(window);
        Canvas::Of(timeline)->Refresh();
        const Rect shown = timeline.GetComponent<RectTransform>()->WorldRect();
        const Rect common = shown.Intersection(bar.WorldRect());
        EXPECT_FALSE(common.width > 1 && common.height > 1) << size << ": the timeline covers the left bar";
        EXPECT_LE(shown.Max().x, static_cast<float>(window.x) + 0.5f) << size;
        Shoot(size, "timeline");
    }
    // Tall and upright, nothing is beside it: it spans the screen.
    ResizeTo({1000, 2000});
    EXPECT_LT(timeline.GetComponent<RectTransform>()->WorldRect().x, 20.0f);
}

const auto kScreenName = [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); };
// A low desktop window holds less than the layout was drawn for: its panels take the height they have.
INSTANTIATE_TEST_SUITE_P(Screens, PanelLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96},
                                         ScreenCase{"desktop_720", {1280, 720}, 96},
                                         ScreenCase{"small", {1024, 640}, 96}),
                         kScreenName);

}  // namespace
}  // namespace Kuvo3
