// The content server's resource list, as the download manager reads it into the data model.

#include <gmock/gmock.h>

#include "common/models/data_model.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "support/engine_test.h"
#include "ui/managers/download_manager.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;
using testing::SizeIs;

using ResourceList = Kuvo3::EngineTest;

TEST_F(ResourceList, TheResourceListIsFiledByUrlAndByFolder) {
    const fs::path list = DataFolder() / "res.json";
    WriteFile(list, R"([
        {"uri": "ch/girl/girl_01.kvb", "display_name": "少女", "name": "girl", "id": "1"},
        {"uri": "ch/girl/girl_02.v2.kvb", "display_name": "", "name": "girl2", "id": "2"},
        {"uri": "prop/chair.kvb", "display_name": "椅子", "name": "chair", "id": "3"},
        {"uri": "prop/chair.kvb", "display_name": "新椅子", "name": "chair", "id": "4"}
    ])");
    DownloadManager::LoadResConfig(list);

    const DataModel& model = DataModel::Instance();
    ASSERT_THAT(*model.resList, SizeIs(4));
    EXPECT_EQ(model.resList->at(1).file_name, "girl_02.v2");
    EXPECT_EQ(model.resList->at(1).url, "ch/girl/girl_02.v2");
    EXPECT_THAT(model.resDict->folders.at("ch").folders.at("girl").list, SizeIs(2));
    EXPECT_THAT(model.resDict->folders.at("prop").list, SizeIs(2));
    // A later record of the same address replaces the earlier one.
    EXPECT_EQ(model.uriDict.at("prop/chair").id, "4");
    EXPECT_THAT(model.uriDict, SizeIs(3));
}

}  // namespace
}  // namespace KuvoLab
