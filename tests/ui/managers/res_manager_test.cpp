/*
 * Checks how the resource manager saves files, loads registered resources and takes assets out of
 * downloaded packages, above all how each way of failing is made known. Depending on the call, a
 * failure is thrown, logged, shown as a tip or passed to an error callback, and the tests pin down
 * which of these happens. The download tests run against a local server with one good and one
 * broken package and turn the two callbacks into flags that they wait for.
 */
#include "ui/managers/res_manager.h"

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/package_writer.h"
#include "platform/assets/resources.h"
#include "platform/canvas/sprite_atlas.h"
#include "platform/io/files.h"
#include "scene/library/library_server.h"
#include "support/engine_test.h"
#include "ui/managers/net_manager.h"
#include "ui/managers/res_manager_bundles.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

/// The resource manager's static operations, with the tips that reach the feedback line written down.
class EditorResources : public EngineTest {
protected:
    EditorResources() {
        EventManager::AddEventListener(UIEvent::SHOW_TIPS, [this](const std::string& tip) { tips.push_back(tip); });
    }

    static std::string Text(const fs::path& file) { return ReadTextFile(file); }

    std::vector<std::string> tips;
};

TEST_F(EditorResources, SavingReplacesAFileWholeAndAFailedWriteKeepsTheOldOne) {
    const fs::path file = dataFolder / "Save/deep/user.dat";
    ResManager::SaveFile(file, AsBytes("a much longer first version"), {});
    // The second text is shorter on purpose. Writing over the old bytes without cutting the file
    // would leave "shorth longer first version".
    ResManager::SaveFile(file, AsBytes("short"), {});
    EXPECT_EQ(Text(file), "short");

    // The failure is set up for the next write to this file name, so it has to be set again before
    // each save that should fail.
    FailNextWrite("user.dat");
    EXPECT_THROW(ResManager::SaveFile(file, AsBytes("lost"), {}), std::exception);
    EXPECT_EQ(Text(file), "short");

    FailNextWrite("user.dat");
    // Unlike the call above, this one does not throw. The caller learns nothing, and the failure
    // is found only as one logged error.
    ResManager::SaveFileAsync(file, "{\"lost\": true}", {});
    EXPECT_EQ(Text(file), "short");
    EXPECT_EQ(TakeErrors().size(), 1u);
    ResManager::SaveFileAsync(file, "{\"名\": 1}", {});
    EXPECT_EQ(Text(file), "{\"名\": 1}");
    EXPECT_THAT(tips, IsEmpty());
}

TEST_F(EditorResources, ANamedFileStaysInItsFolderAndEveryFailureIsTold) {
    const fs::path folder = dataFolder / "Save/new";
    ResManager::SaveFile(folder, "a.txt", AsBytes("one"));
    EXPECT_EQ(Text(folder / "a.txt"), "one");

    FailNextWrite("a.txt");
    // The form with a folder and a name does not throw either, but it both logs an error and posts
    // a tip with the name it was given.
    ResManager::SaveFile(folder, "a.txt", AsBytes("two"));
    EXPECT_EQ(Text(folder / "a.txt"), "one");

    // Joined to the folder this would be "Save/escaped.txt", one level above "Save/new", so it is
    // refused and told like a failed write.
    ResManager::SaveFile(folder, "../escaped.txt", AsBytes("out"));
    EXPECT_FALSE(fs::exists(dataFolder / "Save/escaped.txt"));

    // A folder that cannot be made: a file is in its way.
    WriteFile(dataFolder / "blocked", "file");
    ResManager::SaveFile(dataFolder / "blocked/inner", "b.txt", AsBytes("never"));
    EXPECT_FALSE(fs::exists(dataFolder / "blocked/inner"));

    EXPECT_THAT(tips, ElementsAre("文件保存出错:a.txt", "文件保存出错:../escaped.txt", "文件保存出错:b.txt"));
    EXPECT_EQ(TakeErrors().size(), 3u);
}

TEST_F(EditorResources, AMissingResourceIsQuietAndABrokenOneIsTold) {
    EXPECT_FALSE(ResManager::LoadResources("ui/none/none"));
    EXPECT_FALSE(ResManager::LoadResources<SpriteAtlas>("Sprite/UI/none"));
    EXPECT_THAT(tips, IsEmpty());

    // The functions throw when the resource is loaded, not when it is registered. One name serves
    // both, since resources are kept apart by type.
    Resources::Register<ObjectTemplate>("test/broken", []() -> Shared<ObjectTemplate> { throw Error("broken"); });
    Resources::Register<SpriteAtlas>("test/broken", []() -> Shared<SpriteAtlas> { throw Error("broken"); });
    EXPECT_FALSE(ResManager::LoadResources("test/broken"));
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_FALSE(ResManager::LoadResources<SpriteAtlas>("test/broken"));
    // Both kinds show the tip, but only the template's failure is logged as an error.
    EXPECT_THAT(TakeErrors(), IsEmpty());
    EXPECT_THAT(tips, ElementsAre("资源加载出错", "资源加载出错"));
}

TEST_F(EditorResources, SpritesAreFoundInLowerCaseAndEachAtlasIsLoadedOnce) {
    int loads = 0;
    const Shared<Sprite> play = MakeShared<Sprite>();
    // The counter is captured by reference, so it shows how often the atlas is really built.
    // `play` is kept outside to check that the very same sprite comes back.
    Resources::Register<SpriteAtlas>("Sprite/UI/icons", [&loads, play] {
        ++loads;
        auto atlas = MakeShared<SpriteAtlas>();
        atlas->Add("play", play);
        atlas->Add("Stop", MakeShared<Sprite>());
        return atlas;
    });
    EXPECT_EQ(ResManager::GetSpriteFromPacker("Icons", "PLAY"), play);
    EXPECT_EQ(ResManager::GetSpriteFromPacker("icons", "play"), play);
    // "Icons" and "icons" lead to the same stored atlas, so the second request must not build it
    // again.
    EXPECT_EQ(loads, 1);

    (void)log.TakeLines();
    // The request is turned into "stop", while the atlas holds the sprite as "Stop", so a name
    // stored with a capital cannot be found this way.
    EXPECT_FALSE(ResManager::GetSpriteFromPacker("ICONS", "Stop")) << "the atlas is asked in lower case";
    EXPECT_FALSE(ResManager::GetSpriteFromPacker("missing", "x"));
    EXPECT_THAT(log.TakeLines(), ElementsAre("图集:icons中sprite:stop;不存在", "图集:missing中sprite:x;不存在"));
    EXPECT_THAT(tips, IsEmpty());
}

/// The request and resource managers registered as start-up registers them, and a server with one package, "pack",
/// that holds the text "read.txt".
class PackageDownloads : public EditorResources {
protected:
    PackageDownloads() : library(dataFolder / "served"), server(library, dataFolder / "store") {
        PackageWriter pack("pack");
        pack.AddText("read.txt", "hello");
        pack.Save(WithFolderCreated(library / "pack.kvb"));
        // The server can deliver this file, but it cannot be opened as a package, so the failure
        // comes after the download and not during it.
        WriteFile(library / "broken.kvb", "not a package");
        const Ref<SceneObject> client = SceneObject::Create("client");
        GameModel& game = GameModel::Instance();
        game.SetController<NetManager>(client->AddComponent<NetManager>());
        game.SetController<ResManager>(client->AddComponent<ResManager>());
    }

    std::string Address(const std::string& file) const { return server.Address() + "/file?name=" + file; }

    /// Downloads and waits for either callback.
    template <class T>
    void Download(const std::string& file, const std::string& resName) {
        // The error callback holds this local by reference, so the function has to wait until one
        // of the two callbacks has run.
        bool failed = false;
        // Reset for each call, or a second download in the same test would end its wait on the
        // first one's result.
        delivered = false;
        ResManager::GetBundle<T>(
            Address(file), resName, NETWORK_TYPE::NORMAL,
            [this](Shared<Package> p, Shared<Resource> a) {
                bundle = std::move(p);
                asset = std::move(a);
                delivered = true;
            },
            [&failed] { failed = true; }, true);
        RunUntil([&] { return delivered || failed; }, "the download");
        errored = failed;
    }

    // Has to stay above the server, which is constructed from it: members are initialised in the
    // order of their declaration.
    fs::path library;
    LibraryServer server;
    bool delivered = false, errored = false;
    Shared<Package> bundle;
    Shared<Resource> asset;
};

TEST_F(PackageDownloads, AnAssetIsTakenOutOfADownloadedPackage) {
    // The package was given "read.txt", so the name asked for is matched without regard to case or
    // ending.
    Download<DataFile>("pack.kvb", "READ");
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(bundle) << "only the asset is handed over";
    ASSERT_TRUE(asset.As<DataFile>());
    EXPECT_EQ(AsText(asset.As<DataFile>()->bytes), "hello");

    Download<DataFile>("pack.kvb", "unknown");
    EXPECT_TRUE(delivered);
    // An unknown name still counts as delivered. The callback overwrites the asset left by the
    // first download with null, and the error callback stays silent.
    EXPECT_FALSE(asset);
}

TEST_F(PackageDownloads, AWholePackageIsHandedOverOpen) {
    Download<Package>("pack.kvb", "");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetName(), "pack");
    EXPECT_TRUE(bundle->Read("read").has_value());
}

TEST_F(PackageDownloads, AnAssetRequestIsHandedOverOnceItIsDone) {
    const auto request = MakeShared<ResManager::AssetRequest>();
    int calls = 0;
    ResManager::GetInstance()->StartRoutine(
        ResManager::LoadBundle(request, [&](Shared<Package>, Shared<Resource> a) { ++calls, asset = std::move(a); }));
    // The routine keeps waiting while the request is not done, so these frames must pass without a
    // call.
    RunFrames(3);
    EXPECT_EQ(calls, 0);
    // The asset is set before the flag, because the routine reads it as soon as it sees the
    // request done. The two frames that follow also show that it is handed over only once.
    request->asset = MakeShared<DataFile>("read");
    request->isDone = true;
    RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asset, request->asset);
}

TEST_F(PackageDownloads, FailuresAreLoggedAndReported) {
    Download<DataFile>("missing.kvb", "read");
    EXPECT_TRUE(errored);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::StartsWith("下载出错")));

    // This download succeeds and the opening fails. Both stages end in the same error callback, so
    // only the start of the logged line tells them apart.
    Download<DataFile>("broken.kvb", "read");
    EXPECT_TRUE(errored);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::StartsWith("加载bundle失败")));

    EXPECT_FALSE(ResManager::GetInstance()->GetRes<DataFile>("", "read", NETWORK_TYPE::NORMAL, false, {}, {}));
}

}  // namespace
}  // namespace Kuvo3
