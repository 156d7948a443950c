#include "ui/views/bottom_bar.h"

#include "common/tools/platform_tools.h"
#include "platform/canvas/text.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"

namespace Kuvo3 {
namespace {

using BottomBars = CoordinatorTest;

// The message line stays, or fades out over seven seconds; a reply to the version request loses its quotes.
TEST_F(BottomBars, TheBottomBarShowsItsMessageAndFadesItOut) {
    const Ref<BottomBar> made = BaseView::CreateView<BottomBar>(false, KVUILayer::UI);
    ASSERT_TRUE(made);
    BottomBar& bar = *made;
    bar.ShowTipsView("保存成功", false);
    RunSeconds(8);
    EXPECT_EQ(bar.cmdTe->GetText(), "保存成功");
    EXPECT_EQ(bar.cmdTe->color.a, 1);

    bar.ShowTipsView("自动保存完成", true);
    RunSeconds(3.5);
    EXPECT_NEAR(bar.cmdTe->color.a, 0.5f, 0.05f);
    // A new message stops the fade and shows at once.
    bar.ShowTipsView("再来", true);
    EXPECT_EQ(bar.cmdTe->color.a, 1);
    RunSeconds(7.5);
    EXPECT_EQ(bar.cmdTe->color.a, 0);
}

// The version comes from the lab server as a JSON string; a failure leaves the line as it was and is logged.
TEST_F(BottomBars, TheBottomBarShowsTheServersVersionWithoutItsQuotes) {
    StandInServer server;
    server.Answer("/version/get/ios", {"\"2.3.1\""});
    PlatformTools::SetKuvoTestServerAddr(server.Address());
    const Ref<BottomBar> bar = BaseView::CreateView<BottomBar>(false, KVUILayer::UI);
    ASSERT_TRUE(bar);
    bar->OnShow();
    RunUntil([&] { return bar->versionTe->GetText() == "2.3.1"; }, "the version");

    server.Answer("/version/get/ios", {"busy", 503});
    bar->ReadVersion();
    std::vector<std::string> errors;
    RunUntil(
        [&] {
            for (std::string& error : TakeErrors()) errors.push_back(std::move(error));
            return std::ranges::any_of(errors, [](const std::string& e) { return e.find("Failed : 503") != e.npos; });
        },
        "the logged failure");
    EXPECT_EQ(bar->versionTe->GetText(), "2.3.1");
    PlatformTools::SetKuvoTestServerAddr("");
}

}  // namespace
}  // namespace Kuvo3
