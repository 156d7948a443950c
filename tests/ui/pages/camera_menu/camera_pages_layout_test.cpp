// The camera pages on a phone held upright and on a desktop window: every button of their rows lies on the screen
// and is large enough to tap. With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to
// look at, among them the view through the camera with grading and a filter on.

#include <cstdlib>

#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "scene/actors/archive_actor.h"
#include "ui/pages/camera_menu/camera_page_test.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"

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

TEST_P(CameraPagesLayout, TheEffectRows) {
    Tap("特效");
    for (const char* effect : {"景深", "暗角", "颗粒", "泛光", "色差", "运动模糊"}) {
        Tap(effect);
        ExpectOnScreen();
        Shoot(fmt::format("effect_{}", effect));
    }
}

TEST_P(CameraPagesLayout, TheFunctionRows) {
    Tap("功能");
    Tap("类型");
    ExpectOnScreen();
    Shoot("function_type");
    Tap("视图");
    for (const char* group : {"快捷", "显示", "安全框", "网格", "截面"}) {
        TapIn(4, group);
        ExpectOnScreen();
        Shoot(fmt::format("view_{}", group));
    }
    TapIn(4, "快捷");
    TapIn(5, "框显视图");
    ExpectOnScreen();
    Shoot("view_framing");
    TapIn(3, "遮罩门");
    ExpectOnScreen();
    Shoot("function_mask");
    TapIn(3, "3D注解");
    Tap("新建注解");
    RunSeconds(0.1);
    ExpectOnScreen();
    Shoot("function_notes");
    TapIn(3, "背景");
    ExpectOnScreen();
    Shoot("background_fill");
    Tap("HDR");
    ExpectOnScreen();
    Shoot("background_sky");
}

TEST_P(CameraPagesLayout, TheViewWithAVignetteAndTheMaskFrame) {
    Tap("特效");
    Tap("暗角");
    for (const char* flag : {"总开关", "强度", "软化"}) {
        if (StateOf(4, flag) != ButtonState::Selected) TapIn(4, flag);
    }
    FillIn(4, 3, "90");
    TapIn(2, "功能");
    TapIn(3, "遮罩门");
    Tap("16:9");
    Tap("关/开");
    RunFrames(3);
    // The menu rows cover part of the view; it is the frame and the darkened corners that are looked at.
    TapIn(2, "功能");
    RunFrames(3);
    Shoot("vignette_mask");
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraPagesLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
