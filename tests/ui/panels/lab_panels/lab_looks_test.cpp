// The lab view with each of its panels open, and the download view on both tabs, on a phone upright and on a desktop
// window: their controls lie on the screen, uncovered.

#include <gmock/gmock.h>

#include "common/models/data_model.h"
#include "common/tools/platform_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/download/download_view.h"
#include "ui/panels/lab_panels/assist_panel.h"
#include "ui/panels/lab_panels/kuvo_lab_view.h"
#include "ui/panels/lab_panels/lab_panels.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class LabLooks : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    // The screen size and density must reach the base class at construction, before any view is
    // laid out. Drawing is on because the test can save pictures.
    LabLooks() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void SetUp() override {
        // The member server already exists when SetUp runs, so its address is in place before a
        // view can ask for anything.
        PlatformTools::SetKuvoTestServerAddr(server.Address());
        Manager()->_labView->GetObject().SetActive(false);
    }
    // The two frames always run, even when no picture is wanted: the checks after a shot rely on
    // the layout having settled. Files are written only if the environment variable names a
    // folder, for example as lab_portrait_main.png.
    void Shot(std::string_view view) {
        RunFrames(2);
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("lab_{}_{}.png", GetParam().name, view));
    }
    // Locate throws when it cannot find the label as a visible control. Each label is checked on
    // its own, so one failure does not hide the rest.
    static void ExpectShown(std::initializer_list<const char*> labels) {
        for (const char* label : labels) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    }

    StandInServer server{{"3.1.0"}};
};

TEST_P(LabLooks, EachPanelShowsItsControlsUncovered) {
    const fs::path cache = DataFolder() / "file_cache" / "actor";
    fs::create_directories(cache);
    // Written before the view is made, so that "alice" can appear among the actors, and later on
    // the local tab.
    WriteFile(cache / "alice.kvb", std::string_view("bytes"));

    const Ref<KuvoLabView> lab = BaseView::CreateView<KuvoLabView>(false, KVUILayer::UI);
    RunFrames(2);
    Shot("main");
    ExpectShown({"角色", "场景", "辅助工具", "保存", "截图", "作品", "设置", "测试", "收起", "新ik启用", "左栏"});
    Tap("角色");
    Tap("人物");
    Shot("actor");
    ExpectShown({"人物", "道具", "动作", "动画", "alice"});
    Tap("辅助工具");
    Shot("assist");
    ExpectShown({"角度", "定位器", "导入图片", "渐变", "纯色"});
    Tap("作品");
    ExpectShown({"作品1", "作品4"});
    Tap("设置");
    ExpectShown({"角度设置"});
    Tap("收起");
    Shot("folded");
    ExpectShown({"展开"});
    // The lab view has to go before the download view opens, so that it cannot cover it or answer
    // to the same labels.
    lab->GetObject().Destroy();
    RunFrames(2);

    // With a table present, the showing does not ask the server for its list.
    DataModel::Instance().resDict.emplace();
    EventManager::Post(START_EVENT::OPEN_DOWNLOAD, true);
    RunFrames(3);
    Shot("download_net");
    ExpectShown({"服务器资源", "本地资源", "下载", "取消", "关闭"});
    Tap("本地资源");
    Tap("actor");
    Shot("download_local");
    ExpectShown({"alice", "删除", "刷新"});
}

// The lambda puts the screen's name into the test's name. GoogleTest accepts only letters, digits
// and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Screens, LabLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {1600, 1000}, 96}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
