// The menu rows of a staging preset being viewed, driven by taps on the menu bar.

#include "ui/pages/appreciation/appreciation_preposign_view.h"

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/staging/preposing_com.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"

namespace Kuvo3 {
namespace {

using KuvoLab::AppreciationPreposignView;
using testing::ElementsAre;

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

/// The library's two-shot preset being viewed, as the start screen starts it.
class Appreciation : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    Appreciation() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {
        TakeErrors();
        EventManager::AddEventListener(UIEvent::MAIN_UI_ADD_ROW_TOP, [this](int row, const std::any& buttons) {
            if (row == 0) top = Names(buttons);
        });
        EventManager::AddEventListener(UIEvent::MAIN_UI_ADD_ROW_BOTTOM,
                                       [this](int row, const std::any& buttons) { bottom[row] = Names(buttons); });
        EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM,
                                       [this](int row, const std::any& buttons) { bottom[row] = Names(buttons); });
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        pb::LoadAsset assets;
        for (const char* id : {"pro_box", "pro_sphere"}) {
            pb::AssetItem& item = *assets.add_list();
            item.set_id(id);
            item.set_path((Resources::InstallFolder() / "library/pro" / (std::string(id) + ".kvb")).string());
        }
        Send(assets);
        RunFrames(3);
        pb::AppreciatePreposingOperation enter;
        enter.set_opertype(pb::AppreciatePreposingOperation::Enter);
        enter.set_pid("prepose_blocks");
        enter.set_path((Resources::InstallFolder() / "library/preposing/pre/prepose_blocks.kvb").string());
        Queue(enter);
        RunUntil([] { return World::Com<PreposingCom>()->curPre != nullptr; }, "the preset");
        RunFrames(3);
        EventManager::Post(EventKey<>{AppreciationPreposignView::initKey});
        RunFrames(2);
    }

    static std::vector<std::string> Names(const std::any& buttons) {
        std::vector<std::string> names;
        if (const auto* list = std::any_cast<std::vector<KuvoLab::ButtonParams>>(&buttons)) {
            for (const KuvoLab::ButtonParams& button : *list) {
                if (button.name != "Empty") names.push_back(button.name);
            }
        }
        return names;
    }

    void Shoot(std::string_view what) {
        RunFrames(2);
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("appreciation_{}_{}.png", GetParam().name, what));
    }

    std::vector<std::string> top, tips;
    std::map<int, std::vector<std::string>> bottom;
};

TEST_P(Appreciation, ShotsPlayFromTheTopRowAndFromTheShotRow) {
    EXPECT_THAT(top, ElementsAre("退出", "随机分镜", "下一分镜"));
    EXPECT_THAT(bottom[0], ElementsAre("分镜", "时间", "相机", "灯光", "辅助", "创作模式"));
    Tap("分镜");
    EXPECT_THAT(bottom[1], ElementsAre("静态分镜", "注解分镜", "动画分镜", "互动分镜"));
    Tap("静态分镜");
    EXPECT_THAT(bottom[2], ElementsAre("1_1", "1_2"));
    Shoot("shots");

    Tap("下一分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_2");
    RunSeconds(0.2);
    EXPECT_EQ(World::Com<PreposingCom>()->curFrame.fname(), "1_2");
    // The next after the last is the first again.
    Tap("下一分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_1");
    RunSeconds(0.2);
    // With two shots a random one is always the other.
    Tap("随机分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_2");
    RunSeconds(0.2);
    Tap("1_1");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_1");
    // The line names what was tapped in the buttons' own words.
    EXPECT_THAT(tips, testing::Contains("点击底部关系菜单：下一分镜"));
    EXPECT_THAT(tips, testing::Contains("点击底部关系菜单：静态分镜"));

    Tap("退出");
    EXPECT_EQ(LastQueued<pb::AppreciatePreposingOperation>().opertype(), pb::AppreciatePreposingOperation::Quit);
    TakeErrors();
}

// However a shot came on show, the next one is the one after it.
TEST_P(Appreciation, TheNextShotFollowsTheShotOnShow) {
    Tap("分镜");
    Tap("静态分镜");
    Tap("1_2");
    RunSeconds(0.2);
    ASSERT_EQ(World::Com<PreposingCom>()->curFrame.fname(), "1_2");
    Tap("下一分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_1");
    RunSeconds(0.2);
    Tap("随机分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_2");
    TakeErrors();
}

// "创作模式" hands the preset over as the user's own scene, with the editing rows to work on it.
TEST_P(Appreciation, CreateModeHandsThePresetOverForEditing) {
    Tap("创作模式");
    EXPECT_EQ(LastQueued<pb::AppreciatePreposingOperation>().opertype(), pb::AppreciatePreposingOperation::ToCreate);
    RunSeconds(0.5);
    EXPECT_FALSE(World::Com<AppreciationModeCom>()->isAppreciationPreMode);
    EXPECT_THAT(top, testing::Contains("通道盒"));
    EXPECT_THAT(top, testing::Not(testing::Contains("下一分镜")));
    EXPECT_FALSE(World::Com<PreposingCom>()->curFrame.nodes().empty());
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, Appreciation,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
