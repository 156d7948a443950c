// The start screen, the outliner, the three artwork panels and the AI picture panel on a phone held upright and on a
// desktop window either way round: each lies whole on the screen, clear of the top menu row, every button it shows can
// be tapped and every text reads at 13 pixels or more.
// With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <cstdlib>

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "scene/actors/archive_actor.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/over_view/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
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

class PanelLayout : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    PanelLayout() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) { TakeErrors(); }

    void Shoot(std::string_view what) {
        RunFrames(2);
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("panels_{}_{}.png", GetParam().name, what));
    }

    /// The panel lies on the screen below the top menu's first row, and each of its visible buttons takes a tap.
    void ExpectWholeAndTappable(const Component& panel, std::string_view what) {
        Canvas::Of(panel)->Refresh();
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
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
};

/// The panels that fit a low desktop window too.
class PanelLayoutAnySize : public PanelLayout {};

TEST_P(PanelLayoutAnySize, TheStartScreen) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    screen.OnPreposingType(R"({"data": {"Actor": {"preposing/a/one.kvm": "站姿", "preposing/a/two.kvm": "坐姿"}}})");
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    Shoot("start_screen");
    // What a row cannot hold scrolls into view; everything that shows has its centre on the screen.
    for (const Ref<CommonButton>& button : screen.GetComponentsInChildren<CommonButton>()) {
        const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button->GetName());
        if (std::ranges::find(found, Ref<SceneObject>(&button->GetObject())) == found.end()) continue;
        const Vec2 centre = button->GetComponent<RectTransform>()->WorldRect().Center();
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
    if (GetParam().name != std::string_view("small")) ExpectReadable(screen, "the start screen");
}

// The control panel of a figure lies between the top and the bottom rows, however low the window.
TEST_P(PanelLayoutAnySize, TheControlPanelOfAFigure) {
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
    const Component& panel = *Manager()->controlPanel;
    Shoot("control_panel");
    Canvas::Of(panel)->Refresh();
    const Rect shown = panel.GetComponent<RectTransform>()->WorldRect();
    const Ref<ButtonGroup> top = Manager()->_labView->TopRow(0);
    const Ref<ButtonGroup> bottom = Manager()->_labView->BottomRow(0);
    ASSERT_TRUE(top && top->buttonList && !top->buttonList->empty() && bottom && bottom->buttonList);
    EXPECT_LE(shown.Max().y, top->buttonList->front()->GetComponent<RectTransform>()->WorldRect().y + 0.5f);
    EXPECT_GE(shown.y, bottom->buttonList->front()->GetComponent<RectTransform>()->WorldRect().Max().y - 0.5f);
    EXPECT_GE(shown.x, -0.5f);
    EXPECT_LE(shown.Max().x, static_cast<float>(GetParam().size.x) + 0.5f);
    if (GetParam().name != std::string_view("small")) ExpectReadable(panel, "the control panel");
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

const auto kScreenName = [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Screens, PanelLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96}),
                         kScreenName);
INSTANTIATE_TEST_SUITE_P(Screens, PanelLayoutAnySize,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96},
                                         ScreenCase{"small", {1024, 640}, 96}),
                         kScreenName);

}  // namespace
}  // namespace Kuvo3
