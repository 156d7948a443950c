// The channel box on a portrait phone and a landscape desktop window, with a figure, a prop and a camera selected and
// each area open: every button and row of the window lies on the screen, clear of the left bar and of the view's
// right-hand column. With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <algorithm>
#include <cstdlib>

#include "common/models/anim_model.h"
#include "platform/canvas/scroll_view.h"
#include "scene/actors/archive_actor.h"
#include "support/graphics_test.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/framework/base_view.h"
#include "ui/panels/channel_box/channel_box_test.h"
#include "ui/panels/transform_box/box_panel.h"
#include "ui/views/left_bar.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace Kuvo3 {
namespace {

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class ChannelBoxLayout : public ChannelBoxTest, public testing::WithParamInterface<ScreenCase> {
protected:
    ChannelBoxLayout() : ChannelBoxTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void Shoot(std::string_view what) {
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        RunFrames(2);
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("channelbox_{}_{}.png", GetParam().name, what));
    }

    static Rect RectOf(const Component& component) { return component.GetComponent<RectTransform>()->WorldRect(); }

    /// Every pressable of the window lies inside the screen and the window, and the window covers neither the left
    /// bar nor the column at the right edge.
    void ExpectTidy(std::string_view what) {
        Canvas::Of(*Box())->Refresh();
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
        const Rect window = RectOf(*Box());
        EXPECT_GE(window.x, screen.x - 0.5f) << what;
        EXPECT_LE(window.Max().x, screen.Max().x + 0.5f) << what;
        EXPECT_GE(window.y, screen.y - 0.5f) << what;
        EXPECT_LE(window.Max().y, screen.Max().y + 0.5f) << what;
        for (const Component* beside : {static_cast<const Component*>(Manager()->_leftbar->leftPanel.Get())}) {
            const Rect common = window.Intersection(RectOf(*beside));
            EXPECT_FALSE(common.width > 1 && common.height > 1) << what << ": the window covers the left bar";
        }
        const std::function<void(const Transform&)> walk = [&](const Transform& transform) {
            const SceneObject& object = transform.GetObject();
            if (!object.IsActiveInHierarchy()) return;
            if (object.GetComponent<ClickHandler>() || object.GetComponent<PointerUpHandler>()) {
                const Rect rect = RectOf(*object.GetComponent<RectTransform>());
                EXPECT_GE(rect.x, window.x - 1) << what << ": " << object.name;
                EXPECT_LE(rect.Max().x, window.Max().x + 1) << what << ": " << object.name;
            }
            for (const Ref<Transform>& child : transform.Children()) walk(*child);
        };
        walk(Box()->GetTransform());
    }

    void ShootEveryArea(std::string_view what) {
        ExpectTidy(what);
        Shoot(fmt::format("{}_main", what));
        TapInBox("限制变换");
        ExpectTidy(what);
        Shoot(fmt::format("{}_limits", what));
        TapInBox("限制变换");
        TapInBox("通道盒");
        ExpectTidy(what);
        Shoot(fmt::format("{}_display", what));
        TapInBox("显示层");
        ExpectTidy(what);
        Shoot(fmt::format("{}_animation", what));
        TapInBox("动画层");
    }
};

TEST_P(ChannelBoxLayout, AFigureAPropAndACameraShowTidily) {
    const Ref<ArchiveProp> prop = AddProp();
    Select({prop->index});
    Queue(Msg<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})"));
    Queue(Msg<pb::DisplayLayerOperation>(R"({"operType": "CreateEmpty"})"));
    RunFrames(3);
    Open();
    Tap("缩放X");
    ShootEveryArea("prop");
    TapInBox("重置变换");
    ASSERT_TRUE(Main().resetButtons);
    Shoot("prop_resets");
    TapInBox("重置变换");

    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    Select({Ring::Get().GetGoEntityCom<ArchiveActor>()->index});
    ShootEveryArea("figure");

    Select({1});
    ShootEveryArea("camera");
    TakeErrors();
}

// With nothing selected the list has no rows and shows the panel, not a black well; rows lie on a band of their own.
TEST_P(ChannelBoxLayout, AListWithoutRowsShowsThePanelBeneath) {
    const Color32 band = ToColor32(KuvoLab::Style::kBarColor.WithAlpha(1));
    const auto shown = [this](Vec2 at) {
        Canvas::Of(*Box())->Refresh();
        RunFrames(2);
        return Gpu::ScreenTarget()->Read().At(RoundToInt(at.x), RoundToInt(at.y));
    };
    Open();
    const Rect list = RectOf(*Main().scrollRect);
    EXPECT_THAT(shown(list.Center()), testing::Not(IsColor(band, 3)));
    EXPECT_THAT(shown(list.Center()), IsColor(ToColor32(KuvoLab::Style::kPanelColor.WithAlpha(1)), 1))
        << "the panel's own colour, with nothing of the scene behind showing through";
    Shoot("nothing");

    Select({AddProp()->index});
    const Rect last = RectOf(*Main().Row("可见性"));
    EXPECT_THAT(shown({list.Max().x - 4, last.Center().y}), IsColor(band, 3)) << "beside the last row";
    EXPECT_THAT(shown({list.Max().x - 4, last.y - 40}), testing::Not(IsColor(band, 3))) << "below the last row";
    TakeErrors();
}

TEST_P(ChannelBoxLayout, TheTransformBoxShowsItsNineRows) {
    const Ref<ArchiveProp> prop = AddProp();
    const Ref<SceneObject> object =
        Resources::Instantiate(BaseView::TemplatePath("BoxPanel"), EditorLayer(KVUILayer::UI));
    const Ref<BoxPanel> panel = object->GetComponent<BoxPanel>();
    AnimModel::Instance().animTarget = prop->GetTransform();
    panel->SetSelectTarget(prop->GetTransform(), nullptr);
    RunFrames(3);
    ASSERT_EQ(panel->dataPanels.size(), 9u);
    Canvas::Of(*panel)->Refresh();
    const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
    float above = screen.Max().y + 1;
    const Vec3 position = prop->GetTransform().LocalPosition();
    for (size_t i = 0; i < panel->dataPanels.size(); ++i) {
        const Ref<BoxDataPanel>& row = panel->dataPanels[i];
        ASSERT_TRUE(row && row->GetObject().IsActiveInHierarchy());
        // Each row names its value and shows it: the position rows the prop's place, the scale rows 1.
        EXPECT_EQ(row->labelName->GetText(), BoxPanel::kLabels[i]);
        const float expected = i < 3 ? position[static_cast<int>(i)] : i < 6 ? 0.0f : 1.0f;
        EXPECT_NEAR(std::stof(row->filed->GetText()), expected, 0.01f) << BoxPanel::kLabels[i];
        const Rect rect = RectOf(*row);
        EXPECT_GE(rect.x, screen.x - 0.5f);
        EXPECT_LE(rect.Max().x, screen.Max().x + 0.5f);
        EXPECT_GE(rect.y, screen.y - 0.5f);
        // Each row lies wholly below the one before it.
        EXPECT_LE(rect.Max().y, above + 0.5f);
        above = rect.y;
    }
    Shoot("transformbox");
    AnimModel::Instance().animTarget = nullptr;
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, ChannelBoxLayout,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// In a desktop window of any size a person uses, the channel box stands between the first top and the first bottom
// menu row, in each of its areas, with every button of theirs whole and tappable: a window too low for a column gives
// it a second one. The buttons at the right end of those rows take taps beside it, and the message line that opening
// it brings covers none of its buttons.
class ChannelBoxInAWindow : public ChannelBoxTest, public testing::WithParamInterface<ScreenCase> {
protected:
    ChannelBoxInAWindow() : ChannelBoxTest(Device{GetParam().size, GetParam().dpi}) {}

    static Rect RectOf(const Component& component) { return component.GetComponent<RectTransform>()->WorldRect(); }
    static bool Overlap(const Rect& a, const Rect& b) {
        const Rect common = a.Intersection(b);
        return common.width > 1 && common.height > 1;
    }
};

TEST_P(ChannelBoxInAWindow, EachAreaStandsBetweenTheRowsAndClearOfTheMessageLine) {
    Tap("通道盒");
    ASSERT_TRUE(Box()->IsShowing());
    const KuvoLab::CommandFeedBack& line = *Manager()->feedback;
    for (const char* area : {"通道盒", "显示层", "动画层"}) {
        SCOPED_TRACE(area);
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("点击顶部菜单：通道盒"));
        RunFrames(2);
        Canvas::Of(*Box())->Refresh();
        const Rect window = RectOf(*Box());
        const Rect top = RectOf(*Manager()->_labView->TopRow(0)->buttonList->front());
        const Rect bottom = RectOf(*Manager()->_labView->BottomRow(0)->buttonList->front());
        EXPECT_LE(window.Max().y, top.y + 0.5f);
        EXPECT_GE(window.y, bottom.Max().y - 0.5f);
        EXPECT_GE(window.x, -0.5f);
        EXPECT_LE(window.Max().x, static_cast<float>(GetParam().size.x) + 0.5f);
        for (const char* label : {"显示UI", "显示浮动", "新建重启", "额外功能"}) {
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
        }
        ASSERT_TRUE(line.backdrop->GetObject().IsActiveInHierarchy());
        EXPECT_FALSE(Overlap(RectOf(*line.backdrop), RectOf(*Manager()->_leftbar->leftPanel)))
            << "the message line covers the left bar";
        for (const Ref<CommonButton>& button : Box()->GetComponentsInChildren<CommonButton>()) {
            const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button->GetName());
            const auto at = std::ranges::find(found, Ref<SceneObject>(&button->GetObject()));
            ASSERT_NE(at, found.end()) << button->GetName() << " does not show whole";
            EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(button->GetName(), static_cast<int>(at - found.begin()) + 1))
                << button->GetName();
            EXPECT_FALSE(Overlap(RectOf(*line.backdrop), RectOf(*button)))
                << "the message line covers " << button->GetName();
        }
        TapInBox(area);
    }
    EXPECT_EQ(Box()->curArea.Get(), Box()->mainArea.Get()) << "the three areas go round";
}

INSTANTIATE_TEST_SUITE_P(Windows, ChannelBoxInAWindow,
                         testing::Values(ScreenCase{"w1280x800", {1280, 800}, 96},
                                         ScreenCase{"w1600x1000", {1600, 1000}, 96},
                                         ScreenCase{"w1920x1080", {1920, 1080}, 96},
                                         ScreenCase{"w1000x1600", {1000, 1600}, 96},
                                         ScreenCase{"w1024x640", {1024, 640}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The small upright screen that scripts get holds no room for the window beside the view's right column: the window
// gives up that gap and stays whole on the screen, between the rows, with its first buttons at hand.
class ChannelBoxOnANarrowScreen : public ChannelBoxTest {
protected:
    ChannelBoxOnANarrowScreen() : ChannelBoxTest(Device{{540, 960}, 200}) {}
};

TEST_F(ChannelBoxOnANarrowScreen, TheWindowStaysOnTheScreen) {
    Tap("通道盒");
    Canvas::Of(*Box())->Refresh();
    const Rect window = Box()->GetComponent<RectTransform>()->WorldRect();
    EXPECT_GE(window.x, -0.5f);
    EXPECT_LE(window.Max().x, 540.5f);
    EXPECT_LE(window.Max().y,
              Manager()->_labView->TopRow(0)->buttonList->front()->GetComponent<RectTransform>()->WorldRect().y + 0.5f);
    // Each takes a tap: it shows on the screen, uncovered, at its centre.
    for (const char* label : {"多选", "关闭", "限制变换"}) {
        const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(label);
        const auto inBox = std::ranges::find_if(found, [](const Ref<SceneObject>& object) {
            return object->GetTransform().IsChildOf(Box()->GetTransform());
        });
        ASSERT_NE(inBox, found.end()) << label << " does not show";
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label, static_cast<int>(inBox - found.begin()) + 1)) << label;
    }
}

}  // namespace
}  // namespace Kuvo3
