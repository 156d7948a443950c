// Every shelf that the editor offers from the library, walked as a person would: each tab and folder that a tap can
// open brings a row that holds something, or one that says it holds nothing. None is an empty dead end.

#include <set>

#include <gmock/gmock.h>

#include "platform/canvas/rect_transform.h"
#include "platform/device/desktop_device.h"
#include "platform/runtime/clock.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::IsEmpty;

class Shelves : public BottomMenuTest {
protected:
    // Landscape and wide, so that the longest row of tabs lies on the screen whole. Each frame waits for the library's
    // answers, so a row that is coming has come by the time its icons' wait would end.
    Shelves() : BottomMenuTest(Device{.screen = {2600, 1200}, .dpi = 160, .awaitsOtherThreads = true}) {
        platform::Device::Get().filePicker = picker;
    }

    /// Answers every question for a file with nothing, as a person who cancels the dialog.
    std::shared_ptr<platform::ScriptedFilePicker> picker = std::make_shared<platform::ScriptedFilePicker>();
    /// Where a tap opened no row or an empty one, by the labels that led there.
    std::vector<std::string> silent;
    /// Where a tap asked for a file rather than opening a row.
    std::vector<std::string> asked;
    /// Every label seen on the way.
    std::set<std::string> seen;

    void TapButton(const Ref<CommonButton>& button) {
        FingerDrag(button->GetComponent<RectTransform>()->WorldRect().Center(), {});
    }

    /// Waits for a row with something in it: the library's rows wait for their icons, half a minute at most.
    bool AwaitRow(int row) {
        const double until = Clock::Time() + 31;
        const auto filled = [row] { return Bar().BottomRow(row) && !Labels(row).empty(); };
        while (!filled() && Clock::Time() < until) RunFrames();
        RunFrames(2);
        return filled();
    }

    /// Opens each tab and folder of `row` that can be tapped, walks the row it brings, `depth` rows deep, and closes
    /// it again, so that the next opens alone.
    void Walk(int row, const std::string& path, int depth) {
        const std::vector<std::string> labels = Labels(row);
        for (const std::string& label : labels) seen.insert(label);
        for (size_t i = 0; i < labels.size(); ++i) {
            const std::vector<Ref<CommonButton>> buttons = Buttons(row);
            if (i >= buttons.size() || buttons[i]->GetName() != labels[i]) break;
            const Ref<CommonButton> button = buttons[i];
            if (button->Type() != ButtonType::ExtendToggle || button->CurrentState() == ButtonState::Disable) continue;
            const std::string here = path + " › " + labels[i];
            const size_t questions = picker->requests.size();
            TapButton(button);
            RunFrames(2);
            if (picker->requests.size() > questions) {
                asked.push_back(here);
            } else if (!AwaitRow(row + 1)) {
                silent.push_back(here);
            } else if (depth > 1) {
                Walk(row + 1, here, depth - 1);
            }
            if (button && button->CurrentState() == ButtonState::Selected) TapButton(button);
            RunFrames(2);
        }
    }

    /// Opens a category of row 0 and walks what it holds.
    void WalkCategory(const std::string& category, const std::string& start) {
        TapCategory(category);
        ASSERT_TRUE(AwaitRow(1)) << category;
        Walk(1, start + " " + category, 5);
        TapCategory(category);
        RunFrames(2);
    }
};

TEST_F(Shelves, EveryShelfOfTheEmptySelectionHoldsSomethingOrSaysItIsEmpty) {
    for (const char* category : {"添加模板", "添加角色", "添加道具", "添加场景", "添加面片", "全局着色"}) {
        WalkCategory(category, "nothing:");
    }
    EXPECT_THAT(silent, IsEmpty());
    // The library's templates and figures are on their shelves, and the test figures' shelf, which the library leaves
    // empty, says so.
    EXPECT_THAT(seen, Contains("人偶与素体"));
    EXPECT_THAT(seen, Contains("关节人偶"));
    EXPECT_THAT(seen, Contains(std::string(PageRows::kEmptyShelf)));
}

// The figures' own poses, hand shapes, expressions and animations: the mannequin has no face, the base bodies have.
// The extra functions' rows: the views' kinds, the import page's source formats, and the MMD page, whose lists of an
// empty cache say that they are empty, while its imports ask for a file.
TEST_F(Shelves, EveryShelfOfTheExtraFunctionsHoldsSomethingSaysItIsEmptyOrAsksForAFile) {
    WalkCategory("额外功能", "nothing:");
    EXPECT_THAT(silent, IsEmpty());
    for (const char* kind : {"角色", "动画", "镜头", "音频"}) {
        EXPECT_THAT(asked, Contains(std::string("nothing: 额外功能 › MMD › 导入 › ") + kind));
    }
    for (const char* seenHere : {"显示类型", "OBJ", "WAV", "列表", "镜头"}) EXPECT_THAT(seen, Contains(seenHere));
    EXPECT_THAT(seen, Contains(std::string(PageRows::kEmptyShelf)));
}

TEST_F(Shelves, EveryShelfOfAFigureHoldsItsOwnPosesHandsAndFacesOrSaysItIsEmpty) {
    struct Case {
        const char* figure;
        bool hasFace;
    };
    for (const Case& c : {Case{"ch/ch_mannequin", false}, Case{"ch/ch_vriod_002", true}, Case{"ch/ch_cc_001", true}}) {
        SCOPED_TRACE(c.figure);
        silent.clear();
        seen.clear();
        Select(Add<ArchiveActor, pb::AddActor>(c.figure));
        for (const char* category : {"动作", "手势", "表情", "动画"}) WalkCategory(category, c.figure);
        EXPECT_THAT(silent, IsEmpty());
        for (const char* own : {"基础姿势", "基础手势", "右手手势"}) EXPECT_THAT(seen, Contains(own));
        if (c.hasFace) {
            EXPECT_THAT(seen, Contains("喜"));
        } else {
            EXPECT_THAT(seen, Contains(std::string(PageRows::kEmptyShelf)));
        }
        Deselect();
        TakeErrors();
    }
}

TEST_F(Shelves, EveryStartScreenCategoryShowsTemplatesOrSaysItHasNone) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    RunUntil([&] { return screen.ConfigRead() && screen.IconsSettled(); }, "the library's templates");
    RunFrames(2);
    std::map<std::string, std::vector<std::string>> shown;
    for (const auto& [category, key] : KuvoLabOpenUI::kCategories) {
        // A tap rebuilds the row of categories, so the button is found before it is tapped.
        Ref<CommonButton> tab;
        for (const Ref<CommonButton>& button : *screen.officialButtonGroup->buttonList) {
            if (button->GetName() == category) tab = button;
        }
        if (tab) TapButton(tab);
        RunFrames(3);
        std::vector<std::string>& names = shown[std::string(category)];
        for (const Ref<ButtonGroup>& row : screen.buttonGroups) {
            for (const Ref<CommonButton>& button : *row->buttonList) names.push_back(button->GetName());
        }
        EXPECT_THAT(names, testing::Not(IsEmpty())) << category;
    }
    EXPECT_THAT(shown["角色"], Contains("人偶与素体"));
    EXPECT_THAT(shown["道具"], Contains("积木"));
    EXPECT_THAT(shown["场景"], Contains("对坐"));
    EXPECT_THAT(shown["动作库"], Contains("基础姿势"));
    EXPECT_THAT(shown["动画库"], Contains("走与跑"));
    EXPECT_THAT(shown["手势库"], Contains("挥手与握拳"));
    EXPECT_THAT(shown["动物"], Contains("猫"));
}

// A template of the library is fetched with what it stands on and entered in the view-only mode.
TEST_F(Shelves, AStartScreenTemplateOfTheLibraryIsEntered) {
    KuvoLabOpenUI& screen = *KuvoLabManager::openUI();
    screen.Show();
    RunUntil([&] { return screen.ConfigRead() && screen.IconsSettled(); }, "the library's templates");
    RunFrames(2);
    queued.clear();
    Tap("人偶与素体");
    RunUntil([this] { return std::ranges::count(QueuedMethods(), "AppreciatePreposingOperation") > 0; },
             "the template");
    const auto enter = LastQueued<pb::AppreciatePreposingOperation>();
    EXPECT_EQ(enter.opertype(), pb::AppreciatePreposingOperation::Enter);
    EXPECT_EQ(enter.pid(), "prepose_figures");
    EXPECT_TRUE(std::filesystem::is_regular_file(enter.path())) << enter.path();

    // Back on the start screen, the animals' shelf has one too, which stands on the cat.
    RunUntil([this] { return !Matches("退出").empty(); }, "the view-only rows");
    Tap("退出");
    RunUntil([&] { return screen.IsShowing(); }, "the start screen");
    RunFrames(2);
    Tap("动物");
    RunFrames(2);
    queued.clear();
    Tap("猫");
    RunUntil([this] { return std::ranges::count(QueuedMethods(), "AppreciatePreposingOperation") > 0; }, "the cat");
    EXPECT_EQ(LastQueued<pb::AppreciatePreposingOperation>().pid(), "prepose_cat");
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3
