// The camera pages on a phone held upright and on a desktop window: every button of their rows lies on the screen
// and is large enough to tap. With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to
// look at, among them the view through the camera with grading and a filter on.

#include <cstdlib>

#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "scene/actors/archive_actor.h"
#include "ui/camera_menu/camera_page_test.h"
#include "ui/panels/menu_bar/new_kuvo_lab_view.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class CameraPagesLayout : public CameraPageTest, public testing::WithParamInterface<ScreenCase> {
protected:
    CameraPagesLayout() : CameraPageTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {
        pb::AddActor figure;
        figure.set_id("ch_mannequin");
        figure.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
        Queue(figure);
        RunUntil([] { return !Ring::Get().Collect<ArchiveActor>().empty(); }, "the figure");
        RunFrames(3);
        ChooseCamera();
    }

    void ExpectOnScreen() {
        RunFrames(3);
        Canvas::Of(*Manager()->_labView)->Refresh();
        const float height = static_cast<float>(GetParam().size.y);
        for (int row = 0; row < KuvoLab::NewKuvoLabView::kRows; ++row) {
            for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
                const Rect rect = button->GetComponent<RectTransform>()->WorldRect();
                EXPECT_GE(rect.y, -0.5f) << "row " << row << " " << button->GetName();
                EXPECT_LE(rect.Max().y, height + 0.5f) << "row " << row << " " << button->GetName();
                EXPECT_GE(rect.height, 40.0f) << "row " << row << " " << button->GetName() << " is too small to tap";
            }
        }
    }

    void Shoot(std::string_view what) {
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        RunFrames(2);
        SaveScreenshot(fs::path(folder) / fmt::format("camera_pages_{}_{}.png", GetParam().name, what));
    }
};

TEST_P(CameraPagesLayout, TheCategoryRowAndTheCameraMoves) {
    ExpectOnScreen();
    Shoot("categories");
    TapIn(2, "动画");
    ExpectOnScreen();
    Shoot("moves");
}

TEST_P(CameraPagesLayout, TheLensRows) {
    Tap("镜头");
    Tap("鱼眼");
    ExpectOnScreen();
    Shoot("lens");
}

TEST_P(CameraPagesLayout, TheGradingGroups) {
    Tap("调色");
    for (const char* group : {"色调映射", "白平衡", "颜色调节", "伽马", "阴影高光"}) {
        Tap(group);
        ExpectOnScreen();
        Shoot(fmt::format("grading_{}", group));
    }
    // The shadows colour on the board.
    TapIn(4, "编辑", 1);
    Shoot("grading_board");
}

TEST_P(CameraPagesLayout, TheFilterRowsAndTheViewWithGradingAndAFilter) {
    Tap("滤镜");
    ExpectOnScreen();
    Shoot("filter");
    Tap("滤镜开关");
    Tap("港湾");
    RunFrames(3);
    Shoot("filter_on");

    // Grading is seen once the filter is off: an edit of the camera's own effects switches the filter off.
    Tap("滤镜");
    Tap("调色");
    Tap("颜色调节");
    for (const char* flag : {"总开关", "曝光开关", "对比度开关"}) {
        if (StateOf(4, flag) != ButtonState::Selected) TapIn(4, flag);
    }
    FillIn(4, 1, "54");
    FillIn(4, 2, "95");
    EXPECT_THAT(Labels(2), testing::Contains("调色"));
    RunFrames(3);
    Shoot("graded");
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraPagesLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
