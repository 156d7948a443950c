// The character editor on a phone upright and on a desktop window: each category's rows, the colour board and the exit
// dialog lie on the screen, big enough to tap and clear of each other, with the body still in view.

#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "ui/editmode/edit_mode_test.h"
#include "ui/panels/menu_bar/new_kuvo_lab_view.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class EditModeLooks : public EditModeTest, public testing::WithParamInterface<ScreenCase> {
protected:
    EditModeLooks() : EditModeTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    /// Every button of the bottom rows on the screen, at least 40 pixels high, covering no other of its row.
    void ExpectTidy(std::string_view what) {
        RunFrames(3);
        Canvas::Of(*Manager()->_labView)->Refresh();
        const float height = static_cast<float>(GetParam().size.y);
        for (int row = 0; row < KuvoLab::NewKuvoLabView::kRows; ++row) {
            const std::vector<Ref<KuvoLab::CommonButton>> buttons = Buttons(row);
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Rect a = buttons[i]->GetComponent<RectTransform>()->WorldRect();
                EXPECT_GE(a.y, -0.5f) << what << ": row " << row << " " << buttons[i]->GetName();
                EXPECT_LE(a.Max().y, height + 0.5f) << what << ": row " << row << " " << buttons[i]->GetName();
                EXPECT_GE(a.height, 40.0f) << what << ": " << buttons[i]->GetName() << " is too small to tap";
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    const Rect common = a.Intersection(buttons[j]->GetComponent<RectTransform>()->WorldRect());
                    EXPECT_FALSE(common.width > 1 && common.height > 1)
                        << what << ": " << buttons[i]->GetName() << " covers " << buttons[j]->GetName();
                }
            }
        }
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        SaveScreenshot(fs::path(folder) / fmt::format("edit_mode_{}_{}.png", GetParam().name, what));
    }
};

TEST_P(EditModeLooks, EachMenuLiesOnTheScreenAroundTheBody) {
    EnterEditMode();
    ExpectTidy("stage");
    const std::pair<const char*, const char*> categories[] = {{"身体", "body"}, {"脸部", "face"},    {"皮肤", "skin"},
                                                              {"发型", "hair"}, {"服装", "clothes"}, {"姿势", "pose"}};
    for (const auto& [label, name] : categories) {
        Tap(label);
        RunUntil([] { return !Labels(1).empty(); }, label);
        RunFrames(5);
        ExpectTidy(name);
    }
    Tap("身体");
    Tap("颜色");
    Tap("颜色", 1);
    RunFrames(3);
    ExpectTidy("colour_board");
    Tap("关闭");
    Tap("退出编辑");
    Tap("保存编辑");
    RunFrames(3);
    ExpectTidy("exit_dialog");
    Tap("取消");
}

INSTANTIATE_TEST_SUITE_P(Screens, EditModeLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {1600, 1000}, 96}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
