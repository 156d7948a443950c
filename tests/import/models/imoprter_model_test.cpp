#include "import/models/imoprter_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/models/importer_manager.h"
#include "platform/model_import/model_files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class ImporterLists : public EngineTest {
protected:
    fs::path Item(const std::string& item, const std::string& file) {
        const fs::path path = fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / item / file;
        platform::test::Write(path, "model");
        return path;
    }

    static std::vector<std::string> FileNames(const std::vector<ImportAsset>& assets) {
        std::vector<std::string> names;
        for (const ImportAsset& asset : assets) names.push_back(asset.fileName);
        std::ranges::sort(names);
        return names;
    }

    ImoprterModel& model = ImoprterModel::Instance();
};

TEST_F(ImporterLists, AnItemIsItsFileNamedLikeItsFolderElseItsFirstSupportedFile) {
    Item("robot", "other.fbx");
    Item("robot", "robot.fbx");
    Item("parts", "parts/a.obj");
    Item("shout", "ROBOT.FBX");
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, true)), ElementsAre("ROBOT.FBX", "robot.fbx"));
    // A folder without a supported file is skipped, and stays.
    EXPECT_TRUE(fs::is_directory(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "parts"));
    EXPECT_EQ(model.FindMatchingFile(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "shout")->filename(),
              "ROBOT.FBX");
    EXPECT_FALSE(model.FindMatchingFile("/nowhere"));
}

TEST_F(ImporterLists, DeletingByNameRemovesTheItemAndAnUnknownNameChangesNothing) {
    Item("robot", "robot.fbx");
    Item("crate", "crate.fbx");
    model.GetAssets(IMPORT_ASSET_TYPE::prop, true);
    ImporterManager::DeleteAssetWithName(IMPORT_ASSET_TYPE::prop, "nothing.fbx");
    ImporterManager::DeleteAssetWithName(IMPORT_ASSET_TYPE::prop, "robot.fbx");
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, false)), ElementsAre("crate.fbx"));
    EXPECT_FALSE(fs::exists(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "robot"));

    ImporterManager::LoadAssetWithName(IMPORT_ASSET_TYPE::prop, "nothing.fbx");
    EXPECT_THAT(TakeErrors(), ElementsAre("导入失败"));
    // Props in the importer's own list are not loaded by their kind.
    ImporterManager::LoadAssetWithName(IMPORT_ASSET_TYPE::prop, "crate.fbx");
    RunFrames(5);
    EXPECT_EQ(Ask<pb::GetProjectInfo>().prop(), 0);
}

}  // namespace
}  // namespace Kuvo3
