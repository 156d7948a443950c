/*
 * Runs the importer's asset lists against folders on disk: finding the model file of an item,
 * deleting items, loading them by name and taking in files the user picks. Most requests go in as
 * posted ImportEvents, with an import manager added by the fixture, and the outcome is read from
 * ImoprterModel, the file system, the logged errors or the scene. The model is a singleton, so a
 * test has its list built anew before relying on it.
 */
#include "import/models/imoprter_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/events/event_manager.h"
#include "importer_client.h"
#include "platform/device/desktop_device.h"
#include "platform/io/zip.h"
#include "platform/model_import/model_files.h"
#include "scene/props/archive_prop.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class ImporterLists : public EngineTest {
protected:
    // The item is the folder that stands for one asset, and the file may bring a subfolder of its
    // own, as parts/a.obj does. The content is no real model, which is enough for listing and
    // deleting but not for loading.
    fs::path Item(const std::string& item, const std::string& file) {
        const fs::path path = fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / item / file;
        platform::test::Write(path, "model");
        return path;
    }

    static std::vector<std::string> FileNames(const std::vector<ImportAsset>& assets) {
        std::vector<std::string> names;
        for (const ImportAsset& asset : assets) names.push_back(asset.fileName);
        // Sorting makes the expectations independent of directory order. Capitals sort before
        // small letters, so ROBOT.FBX comes ahead of robot.fbx.
        std::ranges::sort(names);
        return names;
    }

    ImoprterModel& model = ImoprterModel::Instance();
    Ref<ImporterManager> manager = test::AddImporterManager();
};

TEST_F(ImporterLists, AnItemIsItsFileNamedLikeItsFolderElseItsFirstSupportedFile) {
    Item("robot", "other.fbx");
    Item("robot", "robot.fbx");
    // A nested file with another name does not make its folder an asset. A nested file named like
    // its item does count, as body/robot.fbx from robot.zip shows further down.
    Item("parts", "parts/a.obj");
    // The name differs from the folder's and the extension is in capitals, so this item is found
    // only as a first supported file, matched without regard to case.
    Item("shout", "ROBOT.FBX");
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, true)), ElementsAre("ROBOT.FBX", "robot.fbx"));
    // A folder without a supported file is skipped, and stays.
    EXPECT_TRUE(fs::is_directory(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "parts"));
    EXPECT_EQ(model.FindMatchingFile(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "shout")->filename(),
              "ROBOT.FBX");
    // A folder that does not exist gives an empty result, not an exception.
    EXPECT_FALSE(model.FindMatchingFile("/nowhere"));
}

TEST_F(ImporterLists, DeletingByNameRemovesTheItemAndAnUnknownNameChangesNothing) {
    Item("robot", "robot.fbx");
    Item("crate", "crate.fbx");
    Item("barrel", "barrel.fbx");
    // The reads below pass false to see the list as the events leave it, so it has to be built
    // here first.
    EventManager::Post(ImportEvent::REFRESH_ASSETS, IMPORT_ASSET_TYPE::prop);
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, false)),
                ElementsAre("barrel.fbx", "crate.fbx", "robot.fbx"));

    EventManager::Post(ImportEvent::DELETE_ASSET_NAME, IMPORT_ASSET_TYPE::prop, std::string("nothing.fbx"));
    EventManager::Post(ImportEvent::DELETE_ASSET_NAME, IMPORT_ASSET_TYPE::prop, std::string("robot.fbx"));
    // DELETE_ASSET takes the whole record where DELETE_ASSET_NAME takes a file name, so the record
    // is first fetched from the list.
    ImportAsset barrel;
    model.GetAssetWithName(IMPORT_ASSET_TYPE::prop, "barrel.fbx", barrel);
    EventManager::Post(ImportEvent::DELETE_ASSET, IMPORT_ASSET_TYPE::prop, barrel);
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, false)), ElementsAre("crate.fbx"));
    EXPECT_FALSE(fs::exists(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "robot"));
    EXPECT_FALSE(fs::exists(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "barrel"));

    EventManager::Post(ImportEvent::LOAD_ASSETS_NAME, IMPORT_ASSET_TYPE::prop, std::string("nothing.fbx"));
    EXPECT_THAT(TakeErrors(), ElementsAre("导入失败"));
    // Props in the importer's own list are not loaded by their kind.
    EventManager::Post(ImportEvent::LOAD_ASSETS_NAME, IMPORT_ASSET_TYPE::prop, std::string("crate.fbx"));
    // A load may take several frames, so some have to pass before a prop count of 0 proves
    // anything.
    RunFrames(5);
    EXPECT_EQ(Ask<pb::GetProjectInfo>().prop(), 0);
}

TEST_F(ImporterLists, AGenericModelLoadedByNameBecomesAPropThatRemembersItsFile) {
    const fs::path file = fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::fbx_generic)) / "box" / "box.fbx";
    fs::create_directories(file.parent_path());
    // This test really loads the model, so it needs a genuine FBX file in place of the placeholder
    // text.
    fs::copy_file("/usr/share/assimp/models/FBX/box.fbx", file);
    EventManager::Post(ImportEvent::REFRESH_ASSETS, IMPORT_ASSET_TYPE::fbx_generic);
    EventManager::Post(ImportEvent::LOAD_ASSETS_NAME, IMPORT_ASSET_TYPE::fbx_generic, std::string("box.fbx"));
    RunUntil([&] { return Ask<pb::GetProjectInfo>().prop() == 1; }, "the box to be added");
    const auto props = SceneObject::FindAll<ArchiveProp>();
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0]->importPath, file.string());
    EXPECT_TRUE(props[0]->isImported);
}

/// Files that the user picks for the importer's own lists.
class ImporterPicks : public ImporterLists {
protected:
    ImporterPicks() {
        fs::create_directories(picked);
        // The device outlives the fixture, so the destructor puts another picker back and later
        // tests do not meet this one's scripted answers.
        Device::Get().filePicker = chooser;
    }
    ~ImporterPicks() override { Device::Get().filePicker = std::make_shared<InboxFilePicker>(); }

    fs::path Zip(const std::string& name, const std::vector<std::string>& entries) {
        ZipWriter writer;
        // Entry names are passed on as given, which lets a test ask for one that climbs out of the
        // folder.
        for (const std::string& entry : entries) writer.AddFile(entry, std::string_view("model"));
        writer.Save(picked / name);
        return picked / name;
    }

    /// Has the user pick that file for a kind, as the editor's import button does.
    void Pick(IMPORT_ASSET_TYPE type, const fs::path& file) {
        // The answer has to be waiting before the event is posted, since handling the event is
        // what asks the picker.
        chooser->answers.push_back(file.string());
        EventManager::Post(ImportEvent::IMPORT_ASSET, type);
        RunFrames(2);
    }

    fs::path picked = dataFolder.Path() / "picked";
    std::shared_ptr<ScriptedFilePicker> chooser = std::make_shared<ScriptedFilePicker>();
};

TEST_F(ImporterPicks, AFileIsCopiedAndAnArchiveUnpackedIntoTheFolderNamedAfterIt) {
    platform::test::Write(picked / "crate.fbx", "first");
    Pick(IMPORT_ASSET_TYPE::prop, picked / "crate.fbx");
    // The archive's name gives the folder robot, and its entries keep their own subfolders below
    // that. Taken literally, ../evil.fbx would land beside the robot folder, directly in the
    // store.
    Pick(IMPORT_ASSET_TYPE::prop, Zip("robot.zip", {"body/robot.fbx", "../evil.fbx"}));
    const fs::path store = ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop);
    EXPECT_TRUE(fs::is_regular_file(store / "robot" / "body" / "robot.fbx"));
    EXPECT_FALSE(fs::exists(store / "evil.fbx")) << "an entry that climbs out is left out";
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, false)), ElementsAre("crate.fbx", "robot.fbx"))
        << "each import lists the kind again";
    ASSERT_FALSE(chooser->requests.empty());
    EXPECT_THAT(chooser->requests[0].types, ElementsAre("*/*", "zip", "vrm", "xps", "fbx", "obj"));

    // The same file again is written over; a pick of nothing changes nothing.
    platform::test::Write(picked / "crate.fbx", "second");
    Pick(IMPORT_ASSET_TYPE::prop, picked / "crate.fbx");
    Pick(IMPORT_ASSET_TYPE::prop, "");
    const Bytes kept = ReadFile(store / "crate" / "crate.fbx");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "second");
    EXPECT_THAT(FileNames(model.GetAssets(IMPORT_ASSET_TYPE::prop, true)), ElementsAre("crate.fbx", "robot.fbx"));
}

TEST_F(ImporterPicks, AFileWhoseNameIsNoFolderOfItsOwnIsRefused) {
    // Without its extension this name is a single dot, which means the store folder itself, so
    // a.fbx would spill in among the other items.
    Pick(IMPORT_ASSET_TYPE::prop, Zip("..zip", {"a.fbx"}));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("names no folder of its own")));
    EXPECT_FALSE(fs::exists(fs::path(ImoprterModel::GetPath(IMPORT_ASSET_TYPE::prop)) / "a.fbx"));
    // Looks one level higher too, where the entry would land if the name were taken as two dots.
    EXPECT_FALSE(fs::exists(dataFolder.Path() / "import" / "a.fbx"));
}

}  // namespace
}  // namespace Kuvo3
