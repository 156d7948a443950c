// The character editor on a phone upright and on a desktop window: each category's rows, the colour board and the exit
// dialog lie on the screen, big enough to tap and clear of each other, with the body still in view.

#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "ui/editmode/edit_mode_test.h"
#include "ui/menu_rows_test.h"
#include "ui/panels/menu_bar/new_kuvo_lab_view.h"

namespace Kuvo3 {
namespace {

class EditModeLooks : public EditModeTest, public testing::WithParamInterface<ScreenCase> {
protected:
    EditModeLooks() : EditModeTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    /// Every button of the bottom rows on the screen, at least 40 pixels high, covering no other of its row.
    void ExpectTidy(std::string_view what) {
        RunFrames(3);
        ExpectBottomRowsTidy(static_cast<float>(GetParam().size.y), what);
        if (const auto path = LayoutShotPath("edit_mode", GetParam().name, what)) SaveScreenshot(*path);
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
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
