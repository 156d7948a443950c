// Downloads from the server's resource area: progress then success, failures of status and of connection, the cache
// copy kept inside the cache folder, a second download of an address aborting the first, and the list asked for
// twice fetched once.

#include <gmock/gmock.h>

#include "common/models/data_model.h"
#include "common/models/game_model.h"
#include "common/tools/path_tools.h"
#include "common/tools/platform_tools.h"
#include "core/bus/native_bridge.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/event_param.h"
#include "core/events/model_event.h"
#include "core/events/render_events.h"
#include "core/events/ui_event.h"
#include "messages/Resources.pb.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/net/http.h"
#include "scene/library/lab_assets_tools.h"
#include "support/engine_stand_in_server.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"
#include "ui/managers/download_manager.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;

// Each test scripts the server's replies by path and then downloads by a short uri, which the
// manager asks for under "/android/": "gone.kvb" is answered by "/android/gone.kvb". Cached copies
// are looked up by the same short uri through PathTools::GetFileCache.
class ResourceAreaDownloads : public Kuvo3::EngineTest {
protected:
    ResourceAreaDownloads() {
        // The address is set before the manager exists, so no request of its own can go elsewhere.
        PlatformTools::SetKuvoTestServerAddr(server.Address());
        manager = SceneObject::Create("downloads")->AddComponent<DownloadManager>();
    }
    /// Runs a download of `uri` to its end; the failed flag and the body that arrived.
    std::pair<bool, std::string> Fetch(std::string_view uri, bool isCache) {
        // Empty means that neither callback has come yet. The callbacks write to this local by
        // reference, so the wait below has to see one of them before the function returns. A
        // success gives the body, as in {false, "1.4.2"}; a failure gives the status as text, as
        // in {true, "404"}.
        std::optional<std::pair<bool, std::string>> result;
        manager->DownloadUri(
            uri, [&result](const HttpResponse& reply) { result = std::make_pair(false, std::string(reply.Text())); },
            [&result](const HttpResponse& reply) { result = std::make_pair(true, std::to_string(reply.status)); },
            [this](int64_t received, int64_t expected) { progress.emplace_back(received, expected); }, isCache);
        RunUntil([&result] { return result.has_value(); }, "the download's end");
        return *result;
    }

    // Declared first and so destroyed last: the server outlives the manager's reference and the
    // progress list.
    Kuvo3::StandInServer server;
    Ref<DownloadManager> manager;
    // Pairs of received and expected bytes. Fetch only appends, so the pairs of several downloads
    // in one test follow one another.
    std::vector<std::pair<int64_t, int64_t>> progress;
};

TEST_F(ResourceAreaDownloads, AResourceArrivesWithProgressAndIsCachedUnderItsPath) {
    server.Answer("/android/versionLab.txt", {"1.4.2"});
    EXPECT_EQ(Fetch("versionLab.txt", false), std::make_pair(false, std::string("1.4.2")));
    EXPECT_FALSE(progress.empty());
    // The last report covers the whole body: "1.4.2" is 5 bytes.
    EXPECT_EQ(progress.back().first, 5);
    EXPECT_FALSE(fs::exists(PathTools::GetFileCache("versionLab.txt"))) << "nothing is kept without caching";

    server.Answer("/android/ch/girl.kvb", {"package"});
    // Packages already read are kept under the path of their cached file. Only the key's presence
    // is checked, so a null package is enough to show that replacing the file drops the entry.
    DataModel::Instance().bundleList[PathTools::GetFileCache("ch/girl.kvb")] = nullptr;
    EXPECT_FALSE(Fetch("ch/girl.kvb", true).first);
    EXPECT_EQ(ReadTextFile(PathTools::GetFileCache("ch/girl.kvb")), "package");
    EXPECT_FALSE(DataModel::Instance().bundleList.contains(PathTools::GetFileCache("ch/girl.kvb")))
        << "the package read from the replaced file is let go";
}

TEST_F(ResourceAreaDownloads, FailuresReachTheFailureCallbackAndLeaveTheCacheAlone) {
    server.Answer("/android/gone.kvb", {"missing", 404});
    EXPECT_EQ(Fetch("gone.kvb", true), std::make_pair(true, std::string("404")));
    EXPECT_FALSE(fs::exists(PathTools::GetFileCache("gone.kvb")));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("下载失败404")));

    // Everything after the last colon is replaced, so "host:5000" becomes "host:1", a port where
    // no server is expected. A connection that never opens has no HTTP status, which is why the
    // next check expects "0" and not a code such as 404.
    PlatformTools::SetKuvoTestServerAddr(server.Address().substr(0, server.Address().rfind(':')) + ":1");
    EXPECT_EQ(Fetch("any.kvb", true), std::make_pair(true, std::string("0")));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("any.kvb")));
}

TEST_F(ResourceAreaDownloads, A304KeepsTheCopyButWithoutOneFailsAndAFailedWriteKeepsTheEarlierCopy) {
    // The same 304 reply is used twice, and the cache decides what it means. Here no copy exists,
    // so there is nothing that the reply could confirm, and the download fails without leaving an
    // empty file behind.
    server.Answer("/android/same.kvb", {"", 304});
    EXPECT_EQ(Fetch("same.kvb", true), std::make_pair(true, std::string("304"))) << "an empty reply is no resource";
    EXPECT_FALSE(fs::exists(PathTools::GetFileCache("same.kvb")));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("304")));

    // With a copy on disk the 304 now counts as success, and the copy's text must stay as it was
    // rather than be overwritten by the empty body.
    WriteFile(WithFolderCreated(PathTools::GetFileCache("same.kvb")), std::string_view("kept"));
    EXPECT_FALSE(Fetch("same.kvb", true).first);
    EXPECT_EQ(ReadTextFile(PathTools::GetFileCache("same.kvb")), "kept");

    server.Answer("/android/same.kvb", {"newer"});
    // The new body arrives whole and only its writing fails. The download must then report a
    // failure and the old text must survive, so the file cannot have been emptied before the
    // write. The failure is used up by this one write: the last fetch succeeds and brings "newer".
    FailNextWrite("same.kvb");
    EXPECT_TRUE(Fetch("same.kvb", true).first);
    EXPECT_EQ(ReadTextFile(PathTools::GetFileCache("same.kvb")), "kept");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("下载失败")));
    EXPECT_FALSE(Fetch("same.kvb", true).first);
    EXPECT_EQ(ReadTextFile(PathTools::GetFileCache("same.kvb")), "newer");
}

TEST_F(ResourceAreaDownloads, TheBasicShaderCheckTellsWhetherThePackageCameAndHasItRead) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                   [&tips](const std::string& tip) { tips.push_back(tip); });
    int reads = 0;
    EventManager::AddEventListener(SHADER_EVENT::LOAD_BASIC_SHADER, [&reads] { ++reads; });
    // No reply has been scripted for the shader package yet, so this first check has to fail: one
    // tip, and no order to read the shaders.
    manager->UpdateBasicShader();
    RunUntil([&tips] { return !tips.empty(); }, "the tip");
    EXPECT_THAT(tips, testing::ElementsAre("shader更新失败"));
    EXPECT_EQ(reads, 0);
    // Drops the errors of the failed check, which are not examined here.
    TakeErrors();

    server.Answer("/android/shader/basic/basic_shader.kvb", {"shaders"});
    manager->UpdateBasicShader();
    // The wait is on the reads and not on the tips, because the failure's tip is still in the list
    // and would end a wait for "any tip" at once.
    RunUntil([&reads] { return reads == 1; }, "the shaders' reading");
    EXPECT_EQ(tips.back(), "内置资源刷新完毕");
    EXPECT_EQ(ReadTextFile(PathTools::GetFileCache("shader/basic/basic_shader.kvb")), "shaders");
}

TEST_F(ResourceAreaDownloads, TheOlderWayAddsAFigureOfTheListFromTheCacheAndOnlyAFigure) {
    // The static calls below are not handed a manager, so this fixture's own is registered with
    // GameModel.
    GameModel::Instance().SetController<DownloadManager>(manager);
    // The tables are static. Emptied, they make the first call meet a list that has not come,
    // which ends in an error.
    LabAssetsTools::GetTables().assetsMap.clear();
    LabAssetsTools::AddLabAssetsOld("ch/girl.kvb");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("资源列表未下载完成")));

    server.Answer("/android/ch/girl.kvb", {"figure"});
    server.Answer("/android/pro/box.kvb", {"prop"});
    LabAssetsTools::InitAssetsMap({{"ch/girl", {"ch/girl.kvb", "", "girl", "1", "girl", "ch/girl"}},
                                   {"pro/box", {"pro/box.kvb", "", "box", "2", "box", "pro/box"}}});
    std::vector<pb::AddActor> added;
    // Keeps only the AddActor commands out of all that pass through the queue, so the additions
    // can be seen without a real package.
    NativeBridge::WatchQueue([&added](const pb::Command& command) {
        if (command.main() == pb::Command::AddActor) added.push_back(Unpack<pb::AddActor>(command.details()));
    });
    LabAssetsTools::AddLabAssetsOld("pro/box.kvb");
    // The cached file proves that the prop's download did go through. The two frames after it give
    // a wrong addition time to appear before the list is checked to be empty.
    RunUntil([] { return fs::exists(PathTools::GetFileCache("pro/box.kvb")); }, "the prop in the cache");
    RunFrames(2);
    EXPECT_TRUE(added.empty()) << "only figures are added";
    LabAssetsTools::AddLabAssetsOld("ch/girl.kvb");
    RunUntil([&added] { return !added.empty(); }, "the figure's addition");
    EXPECT_EQ(added.front().id(), "girl");
    // The figure is added from its cached copy, not from the server's address.
    EXPECT_EQ(added.front().path(), PathTools::GetFileCache("ch/girl.kvb"));
    // The watcher refers to a local of this test, so it is taken off before that local is gone.
    NativeBridge::WatchQueue({});
    TakeErrors();  // The figure is no real package.
}

TEST_F(ResourceAreaDownloads, OnlyAZipIsHandedToTheModelLoader) {
    manager->BindEvent();
    std::vector<std::string> loads;
    EventManager::AddEventListener(MODEL_EVENT::LOAD_MODEL, [&loads](Kuvo3::EventParam& param) {
        // The cast throws on any other type, so besides the values this also holds the event to
        // its form: an int first, then the path as a std::string.
        ASSERT_TRUE(param.data);
        loads.push_back(
            fmt::format("{} {}", std::any_cast<int>(param.data->at(0)), std::any_cast<std::string>(param.data->at(1))));
    });
    // All three share one path ending in ".zip", so it is the given type and not the file's name
    // that decides. Of the three posts only the zip's may become a load, hence the single entry
    // expected.
    for (const RES_TYPE type : {RES_TYPE::actor, RES_TYPE::zip, RES_TYPE::texture}) {
        EventManager::Post(DOWNLOAD_EVENT::IMPORT_RES, type, std::string("/cache/pack.zip"));
    }
    EXPECT_THAT(loads, testing::ElementsAre("1 /cache/pack.zip"));
}

TEST_F(ResourceAreaDownloads, AnAddressOutsideTheCacheIsRefused) {
    // Every path gets an answer, so the failure below cannot come from a resource that the server
    // lacks; the refusal has to be the manager's own.
    server.AnswerOtherwise({"escaped"});
    EXPECT_TRUE(Fetch("../../outside.txt", true).first);
    // Both the data folder and the one above it are searched for the file that the two steps up
    // could have put there.
    EXPECT_FALSE(fs::exists(DataFolder() / "outside.txt"));
    EXPECT_FALSE(fs::exists(DataFolder().parent_path() / "outside.txt"));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("out of the cache")));
}

TEST_F(ResourceAreaDownloads, ASecondDownloadOfAnAddressAbortsTheFirstWhichSaysSo) {
    server.Answer("/android/slow.txt", {"body"});
    std::vector<std::string> heard;
    // Builds a callback that notes whose it is, which of the two it is and how the request ended,
    // as in "first failed Aborted". The labels are copied into it, since it runs long after this
    // call has returned.
    const auto said = [&heard](std::string who, std::string what) {
        return [&heard, who, what](const HttpResponse& response) {
            heard.push_back(fmt::format("{} {} {}", who, what, ToString(response.state)));
        };
    };
    manager->DownloadUri("slow.txt", said("first", "done"), said("first", "failed"));
    // Downloads under way are known by their full address, so the uri is turned into one before
    // asking.
    EXPECT_TRUE(manager->IsDownloading(DownloadManager::UriAddress("slow.txt")));
    manager->DownloadUri("slow.txt", said("second", "done"), said("second", "failed"));
    RunUntil([&heard] { return heard.size() == 2; }, "both downloads' ends");
    // Two entries end the wait, but a late third could still come, such as the first download also
    // reporting success. These frames give it time to show.
    RunFrames(10);
    EXPECT_THAT(heard, testing::ElementsAre("first failed Aborted", "second done Finished"));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("下载失败Aborted")));
    EXPECT_FALSE(manager->IsDownloading(DownloadManager::UriAddress("slow.txt")));
}

TEST_F(ResourceAreaDownloads, TheListAskedForAgainWhileOnItsWayIsFetchedOnce) {
    server.Answer("/android/res.json", {R"([{"uri":"ch/girl.kvb","display_name":"","name":"girl","id":"1"}])"});
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                   [&tips](std::string tip) { tips.push_back(std::move(tip)); });
    manager->UpdateRes();
    manager->UpdateRes();
    // The list is optional and is tested for presence before its size is read; it counts as read
    // when its single row is there.
    RunUntil([] { return DataModel::Instance().resList && DataModel::Instance().resList->size() == 1; },
             "the list read");
    // Time for a second request to reach the server, so that the count of one is not merely taken
    // too early.
    RunFrames(10);
    EXPECT_EQ(server.Requests("/android/res.json").size(), 1u);
    EXPECT_THAT(tips, testing::IsEmpty()) << "no failure is told of a list that came";
}

}  // namespace
}  // namespace KuvoLab
