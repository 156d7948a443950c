// The editor as a host that asks for it meets it: started once the empty scene has loaded, with every manager of the
// start-up table in its place and the display set for the editor.

#include <boost/core/demangle.hpp>
#include <gmock/gmock.h>

#include "common/models/game_model.h"
#include "platform/device/screen.h"
#include "support/editor_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAreArray;

class EditorStart : public EditorTest {
protected:
    EditorStart() {
        RunUntil([] { return GameModel::Instance().isGameReady; }, "the editor to start");
        RunFrames(2);
    }
};

TEST_F(EditorStart, RegistersTheEighteenManagersInTheirOrderAndSetsTheDisplay) {
    std::vector<std::string> managers;
    for (const auto& [type, manager] : GameModel::Instance()._controllerDict) {
        EXPECT_TRUE(manager && manager->isInit) << boost::core::demangle(type.name());
        managers.push_back(boost::core::demangle(type.name()));
    }
    const std::vector<std::string> table = {
        "KuvoLab::AnimateManager",   "KuvoLab::LayerManager",    "KuvoLab::ResManager",      "KuvoLab::NetManager",
        "KuvoLab::MainUIManager",    "KuvoLab::DownloadManager", "KuvoLab::ProtobufManager", "KuvoLab::MatManager",
        "KuvoLab::RenderManager",    "KuvoLab::ModelManager",    "KuvoLab::KuvoLabManager",  "KuvoLab::ShaderManager",
        "KuvoLab::KuvoSceneManager", "KuvoLab::ARManager",       "KuvoLab::MMDManager",      "KuvoLab::AudioManager",
        "Kuvo3::ImporterManager",    "KuvoLab::SkinManager",
    };
    EXPECT_THAT(managers, ElementsAreArray(table));
    // Every manager lives on the one client object.
    for (const auto& [type, manager] : GameModel::Instance()._controllerDict) {
        EXPECT_EQ(&manager->GetObject(), GameModel::GetClient().Get()) << boost::core::demangle(type.name());
    }

    const Screen& screen = Screen::Get();
    EXPECT_EQ(screen.targetFrameRate, 120);
    EXPECT_EQ(screen.vSyncCount, 0);
    EXPECT_FALSE(screen.allowedRotations.portraitUpsideDown);
    EXPECT_TRUE(screen.allowedRotations.portrait);
    EXPECT_TRUE(screen.allowedRotations.landscapeLeft);
    EXPECT_TRUE(screen.allowedRotations.landscapeRight);
}

}  // namespace
}  // namespace Kuvo3
