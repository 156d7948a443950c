// The editor's layout on a desktop window and a small portrait screen: every button of the rows and of the left bar
// lies on the screen, none covers another, and the rows stay clear of each other. With KUVO3_SCREENSHOTS set to a
// folder, the pictures are written there for a person to look at.

#include <gmock/gmock.h>

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "scene/actors/archive_actor.h"
#include "scene/lights/archive_light.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/menu_rows_test.h"
#include "ui/views/left_bar.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

class EditorLayout : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    EditorLayout() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    /// The screen rectangles of every visible button of the rows and of the left bar.
    static std::vector<std::pair<std::string, Rect>> Buttons() {
        std::vector<std::pair<std::string, Rect>> found;
        NewKuvoLabView& bar = *Manager()->_labView;
        Canvas::Of(bar)->Refresh();
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            for (const Ref<ButtonGroup>& group : {bar.TopRow(row), bar.BottomRow(row)}) {
                if (!group || !group->buttonList) continue;
                for (const Ref<CommonButton>& button : *group->buttonList) {
                    found.emplace_back(button->GetName(), button->GetComponent<RectTransform>()->WorldRect());
                }
            }
        }
        // Every control of the left bar that shows, its pop-outs among them when they are open.
        const LeftPanel& panel = *Manager()->_leftbar->leftPanel;
        for (const Ref<Control>& control : panel.GetComponentsInChildren<Control>()) {
            if (!control->GetObject().IsActiveInHierarchy()) continue;
            found.emplace_back(control->GetName(), control->GetComponent<RectTransform>()->WorldRect());
        }
        return found;
    }

    void Shoot(std::string_view what) {
        const auto path = LayoutShotPath("editor", GetParam().name, what);
        if (!path) return;
        RunFrames(2);
        SaveScreenshot(*path);
    }

    /// The buttons that a row may scroll out of sight are not checked for room; all others are.
    void ExpectTidy() {
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
        const std::vector<std::pair<std::string, Rect>> buttons = Buttons();
        for (const auto& [name, rect] : buttons) {
            EXPECT_GE(rect.y, screen.y - 0.5f) << name;
            EXPECT_LE(rect.Max().y, screen.Max().y + 0.5f) << name;
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect& a = buttons[i].second;
                const Rect& b = buttons[j].second;
                const Rect common = a.Intersection(b);
                const bool overlap = common.width > 1 && common.height > 1;
                EXPECT_FALSE(overlap) << buttons[i].first << " covers " << buttons[j].first;
            }
        }
    }
};

TEST_P(EditorLayout, NothingSelectedLeavesEveryButtonOnTheScreenAndUncovered) {
    ExpectTidy();
    Shoot("nothing");
}

TEST_P(EditorLayout, TheRowsOfAFigureAndOfALightStayTidy) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    SelectAsTheOutlinerDoes(Ring::Get().GetGoEntityCom<ArchiveActor>()->index, ObjType::Actor);
    ExpectTidy();
    Shoot("figure");

    Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveLight>()); }, "the light");
    SelectAsTheOutlinerDoes(Ring::Get().GetGoEntityCom<ArchiveLight>()->index, ObjType::Light);
    ExpectTidy();
    Shoot("light");
}

// On a narrow screen the top row runs past the edge and can end at a gap, looking whole: its mark says that it goes on,
// while it does, and a drag of the row brings every button into sight, 新建重启 at the end among them.
TEST_P(EditorLayout, ATopRowThatRunsPastTheEdgeIsMarkedThere) {
    const Ref<ButtonGroup> top = Manager()->_labView->TopRow(0);
    const float width = static_cast<float>(GetParam().size.x);
    const auto pastTheEdge = [&top, width] {
        return std::ranges::any_of(*top->buttonList, [width](const Ref<CommonButton>& button) {
            return button->GetComponent<RectTransform>()->WorldRect().Max().x > width + 0.5f;
        });
    };
    const auto marked = [&top] { return top->moreAfter->GetObject().IsActiveInHierarchy(); };
    RunFrames(2);
    EXPECT_EQ(marked(), pastTheEdge());
    if (GetParam().size.x < 600) {
        EXPECT_TRUE(marked()) << "a phone's top row is longer than its screen";
    }
    Drag("通道盒", std::vector<Vec2>(12, Vec2{-60, 0}));
    RunFrames(60);
    EXPECT_FALSE(pastTheEdge());
    EXPECT_FALSE(marked());
    Tap("新建重启");
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("3D插画"));
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorLayout,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"portrait", {540, 960}, 200}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
