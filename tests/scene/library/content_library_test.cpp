

#include "actor/asset/package_records.h"
#include "common/models/data_model.h"
#include "common/tools/platform_tools.h"
#include "core/bus/command_handler.h"
#include "core/bus/native_bridge.h"
#include "core/bus/native_bridge_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/library/add_library_item.h"
#include "scene/library/lab_assets_tools.h"
#include "support/engine_stand_in_server.h"
#include "support/engine_test.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace LabAssetsTools;
using namespace testing;
using Texts = std::vector<std::string>;

/// Notes the requests with which the library adds items.
class Eavesdropper final : public Component {
public:
    std::vector<pb::SceneOperation> sceneOperations;
    std::vector<int64_t> frames;  ///< The frame in which each was heard.
    void OnSceneOperation(const pb::SceneOperation& request) {
        sceneOperations.push_back(request);
        frames.push_back(Clock::Frame());
    }
};

class LibraryTest : public EngineTest {
protected:
    LibraryTest() {
        for (const auto& key : {UIEvent::IMMEDIATE_COMMAND, UIEvent::IMPORTEN_COMMAND}) {
            EventManager::AddEventListener(key, [this](const std::string& text) { shown.push_back(text); });
        }
    }

    /// Replies take real time, so this counts no frames.
    void Await(const std::function<bool()>& condition) {
        // The deadline is taken from the steady clock, as frames can pass far quicker than a reply
        // arrives. A reply that stays away ends in an exception after 30 seconds instead of a
        // hang, and the short sleep keeps the loop from spinning.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) throw Error("No reply came");
            RunFrames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    Texts AwaitErrors() {
        Texts errors;
        // TakeErrors hands each error out once, so its result is stored while the condition is
        // tested; calling it again after the wait would lose what ended the wait.
        Await([&] { return !(errors = TakeErrors()).empty(); });
        return errors;
    }
    void AwaitFailedDownload() {
        // Removing the message while testing for it makes each wait need a failure of its own: one
        // left from an earlier download can't satisfy the next.
        Await([&] { return std::erase(shown, "下载失败") > 0; });
    }
    /// The path of the cached file.
    std::string Fetch(const std::string& fullPath) {
        std::string file;
        AddLabAssets(fullPath, [&](const auto&, const std::string& path, const auto&) { file = path; });
        Await([&] { return !file.empty(); });
        return file;
    }
    Bytes Icon(const std::string& path) {
        // An empty image is a valid answer, given when there is no icon, so an optional tells it
        // from no answer yet.
        std::optional<Bytes> icon;
        GetIcon(path, [&](const auto&, const Bytes& png) { icon = png; });
        Await([&] { return icon.has_value(); });
        return *icon;
    }

    Texts shown;
};

// ---- Against the engine's own server

class OwnLibraryServer : public LibraryTest {
protected:
    std::string Post(const std::string& api, HttpFields form) {
        std::optional<std::string> reply;
        LabServerTools::LabServerReqN(api, std::move(form), [&](const std::string& text) { reply = text; });
        Await([&] { return reply.has_value(); });
        return *reply;
    }
    int StatusOf(const std::string& url) {
        int status = -1;
        SendHttp(HttpRequest::Get(url), [&](const HttpResponse& response) { status = response.status; });
        Await([&] { return status >= 0; });
        return status;
    }
};

TEST_F(OwnLibraryServer, IsListedNamedAndAddedWithoutAnyServerBeingSet) {
    Init();
    const AssetsCom& assets = *World::Com<AssetsCom>();
    Await([&] {
        return assets.GetAsset("basic_mat") && assets.GetAsset("basic_tex") && assets.GetAsset("basic_shader") &&
               !GetNameById("pro_chair").empty();
    });
    EXPECT_EQ(GetNameById("pro_chair"), "椅子");
    EXPECT_EQ(GetRelativePathById("quad_1_1"), "quad/base/quad_1_1");
    EXPECT_FALSE(GetAssets("engine"));
    const auto props = GetAssets("pro");
    ASSERT_TRUE(props);
    for (const LabAssetsItem& item : *props) EXPECT_NE(item.displayName, item.id);

    AddLabAssets("pro/pro_chair");
    AddLabAssets("quad/base/quad_1_1");
    const auto added = [] {
        Texts ids;
        for (const auto& object : Ring::Get().Collect<ArchiveBase>()) ids.push_back(object->id);
        return ids;
    };
    Await([&] { return added().size() == 2; });
    EXPECT_THAT(added(), UnorderedElementsAre("pro_chair", "quad_1_1"));

    EXPECT_GT(DecodeImage(Icon("icon/pro/pro_chair.png")).width, 0);
    EXPECT_THAT(Icon("icon/pro/unknown.png"), IsEmpty());
}

TEST_F(OwnLibraryServer, ServesNothingOutsideItsFolderOrItsSecretPath) {
    const std::string base = LabServerTools::BaseAddress();
    EXPECT_THAT(base, StartsWith("http://127.0.0.1:"));
    EXPECT_EQ(StatusOf(base + "/file?name=pro/pro_box.kvb"), 200);
    EXPECT_EQ(StatusOf(base + "/file?name=../CMakeCache.txt"), 404);
    EXPECT_EQ(StatusOf(base + "/file?name=/etc/passwd"), 404);
    // Cutting the base at its last slash drops the secret folder: the same request that was
    // answered with 200 above now has to give 404.
    EXPECT_EQ(StatusOf(base.substr(0, base.rfind('/')) + "/file?name=pro/pro_box.kvb"), 404);

    // The download area lists the library's packages, each in a folder that holds no folders, and serves them.
    std::string list;
    SendHttp(HttpRequest::Get(base + "/android/res.json"),
             [&](const HttpResponse& response) { list = response.Text(); });
    Await([&] { return !list.empty(); });
    const Json records = ParseJson(list, "the resource list");
    Texts uris;
    for (const Json& record : records) uris.push_back(record.at("uri").get<std::string>());
    EXPECT_THAT(uris,
                testing::IsSupersetOf({"ch/ch_mannequin.kvb", "pro/pro_box.kvb", "shader/basic/basic_shader.kvb"}));
    for (const std::string& uri : uris) {
        // For ch/ch_mannequin.kvb the folder is ch. Another entry ch/x.kvb is fine, as x.kvb holds
        // no slash; ch/sub/x.kvb would fail, because ch would then hold both packages and a
        // folder.
        const std::string folder = uri.substr(0, uri.rfind('/'));
        for (const std::string& other : uris)
            EXPECT_FALSE(other.starts_with(folder + "/") &&
                         other.substr(folder.size() + 1).find('/') != std::string::npos)
                << uri << " and " << other;
    }
    EXPECT_EQ(StatusOf(base + "/android/pro/pro_box.kvb"), 200);
    EXPECT_EQ(StatusOf(base + "/android/../../CMakeCache.txt"), 404);
    // %2e is the URL encoding of a dot, so this is the path above in another spelling, and it has
    // to meet the same refusal.
    EXPECT_EQ(StatusOf(base + "/android/%2e%2e/%2e%2e/CMakeCache.txt"), 404);
    EXPECT_EQ(StatusOf(base + "/android/missing.zip"), 404);
}

TEST_F(OwnLibraryServer, KeepsSavedItemsAndStagingTypes) {
    const auto saved = [&](const std::string& uid) {
        std::optional<std::vector<LabServerTools::SaveData>> items;
        LabServerTools::DownloadAllSD(uid, "", [&](auto all) { items = all; });
        Await([&] { return items.has_value(); });
        return *items;
    };
    // The byte 0xFB can't occur in UTF-8, so content treated as UTF-8 text on the way would not
    // come back equal.
    const Bytes content(5000, 0xFB);
    WriteFile(dataFolder / "a.scene", content);
    // The name looks like a path out of the folder, but it is a key here: it must come back
    // unchanged, and the deletion finds the item by it.
    LabServerTools::UploadSD("me", "../场景", dataFolder / "a.scene");
    Await([&] { return !saved("me").empty(); });
    EXPECT_THAT(saved("me"), ElementsAre(FieldsAre("me", "../场景", content)));
    EXPECT_THAT(saved("you"), IsEmpty());
    Post("test-api/delSD", {{"uid", "me"}, {"name", "../场景"}});
    EXPECT_THAT(saved("me"), IsEmpty());

    // The table starts from the library's own templates.
    std::string types;
    // The text is cleared before each request, so that the wait ends with the reply to this
    // request and not with the one before. GetPreposingType can be passed as it stands, because it
    // takes the callback directly.
    const auto edit = [&](auto send) {
        types.clear();
        send([&](const std::string& reply) { types = reply; });
        Await([&] { return !types.empty(); });
    };
    edit([](auto done) { SetPreposingType("comic", "a", "One", done); });
    edit([](auto done) { SetPreposingType("comic", "b", "Two", done); });
    edit([](auto done) { DelPreposingType("comic", "a", done); });
    edit(GetPreposingType);
    const Json reply = ParseJson(types, "the staging types");
    // Of a and b, set in turn, a was deleted again, so b is left alone in its group, beside the
    // templates that were there from the start.
    EXPECT_EQ(reply["data"]["comic"], Json({{"b", "Two"}}));
    EXPECT_EQ(reply["data"]["Actor"], Json({{"preposing/pre/prepose_figures.kvm", "人偶与素体"}}));
    EXPECT_EQ(reply["data"]["Animal"], Json({{"preposing/pre/prepose_cat.kvm", "猫"}}));
}

TEST_F(OwnLibraryServer, ASaveOfSomeMegabytesStillArrivesWithinTheServersLimits) {
    // 3 << 20 is 3,145,728 bytes. The pattern keeps the low byte of (i * 7919) >> 3, for example
    // 221 at i = 1 and 187 at i = 2, and repeats only after 2048 bytes, so content shifted by
    // fewer bytes would not compare equal.
    Bytes content(3 << 20);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7919 >> 3);
    WriteFile(dataFolder / "large.scene", content);
    LabServerTools::UploadSD("me", "large", dataFolder / "large.scene");
    // Listed once it has been kept.
    std::vector<LabServerTools::SaveData> saved;
    Await([&] {
        std::optional<std::vector<LabServerTools::SaveData>> items;
        LabServerTools::DownloadAllSD("me", "", [&](auto all) { items = all; });
        Await([&] { return items.has_value(); });
        saved = *items;
        return !saved.empty();
    });
    ASSERT_EQ(saved.size(), 1u);
    const Bytes& back = saved[0].data;
    EXPECT_TRUE(back == content);
}

// ---- Against a stand-in, which says whatever a test wants

class ContentLibrary : public LibraryTest {
protected:
    ContentLibrary() { PlatformTools::SetKuvoTestServerAddr(address); }

    void Answer(const std::string& path, std::string body, int status = 200) {
        server_.Answer(path, {std::move(body), status});
    }
    /// For every package and icon alike.
    void Offer(const std::string& md5, std::string content, int status = 200) {
        const std::string offer = ToText({{"data", {{"md5", md5}, {"url", address + "/file"}}}});
        Answer("/assets/get-assets", offer);
        Answer("/assets/get-icon", offer);
        Answer("/file", std::move(content), status);
    }
    std::vector<StandInServer::Request> Requests(const std::string& path) const { return server_.Requests(path); }
    // These are the names for which an offer was asked, in order. They also include packages then
    // taken from the cache, so whether a file was loaded has to be counted by the requests for
    // /file.
    Texts FetchedNames() const {
        Texts names;
        for (const auto& request : Requests("/assets/get-assets")) names.push_back(request.Param("name"));
        return names;
    }
    // Puts the tree straight into the tables in place of a download, replacing any earlier one.
    // The folder pro becomes the key kuvolab/android/pro/, the form that a downloaded tree uses.
    static void SetTree(std::initializer_list<std::pair<std::string, Texts>> folders) {
        auto& tree = GetTables().assetsTree.emplace();
        for (const auto& [folder, names] : folders) tree["kuvolab/android/" + folder + "/"] = names;
    }

    // Has to stay ahead of address, which is initialised from it; both are ready by the time the
    // constructor's body hands the address to PlatformTools.
    StandInServer server_;
    const std::string address = server_.Address();
};

TEST_F(LibraryTest, TheDownloadAreasListShowsTheRecordsOfAFolderOrElseTheFoldersBelowIt) {
    KuvoLab::ResFolder tree;
    tree.folders["ch"].list = {{"ch/ch_a.kvb", "甲", "ch_a", "1", "ch_a", "ch/ch_a"},
                               {"ch/ch_b.kvb", "", "ch_b", "2", "ch_b", "ch/ch_b"}};
    KuvoLab::DataModel::Instance().resDict = tree;
    // Hides the fixture's shown within this test. An absent list is written as no texts, the same
    // as an empty one, so absence is checked separately below.
    const auto shown = [](const std::optional<std::vector<LabAssetsItem>>& items) {
        Texts texts;
        for (const LabAssetsItem& item : items.value_or(std::vector<LabAssetsItem>())) {
            texts.push_back(fmt::format("{} {} {} {}", item.id, item.displayName, item.fullPath, item.isTail));
        }
        return texts;
    };
    EXPECT_THAT(shown(GetAssetsOld("ch")), ElementsAre("ch_a 甲 ch/ch_a.kvb true", "ch_b ch_b ch/ch_b.kvb true"));
    EXPECT_THAT(shown(GetAssetsOld("anim_ch", true)), Contains("anim_walk 走路 anim_ch/anim_walk false"));
    EXPECT_FALSE(GetAssetsOld("nothing/here"));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("错误的资源路径 : nothing")));
    // The model is reached through a shared instance, so the tree would otherwise stay for tests
    // that follow in this process.
    KuvoLab::DataModel::Instance().resDict.reset();
}

TEST_F(ContentLibrary, DownloadsOnlyWhatHasChangedOrIsGone) {
    const fs::path file = dataFolder / "kuvolab_file_cache/pro/a/x.kvb";
    Offer("m1", "first");
    EXPECT_EQ(Fetch("pro/a/x"), file);
    EXPECT_THAT(FetchedNames(), ElementsAre("kuvolab/android/pro/a/x.kvb"));
    EXPECT_EQ(ReadTextFile(file), "first");
    EXPECT_EQ(ReadTextFile(dataFolder / "assets-md5.json"), R"({"pro/a/x":"m1"})");
    EXPECT_THAT(shown, Contains("下载资源完成"));

    // As after a restart.
    GetTables() = {};
    Init();
    EXPECT_THAT(AwaitErrors(), ElementsAre("[assets/get-assets-tree] Req Failed : 404"));
    Fetch("pro/a/x");
    EXPECT_THAT(Requests("/file"), SizeIs(1));

    fs::remove(file);
    EXPECT_EQ(ReadTextFile(Fetch("pro/a/x")), "first");
    Offer("m2", "second");
    EXPECT_EQ(ReadTextFile(Fetch("pro/a/x")), "second");
    // A new digest promises new content, but the HTTP status 304 means not modified: the kept copy
    // stays valid and is handed on.
    Offer("m3", "", 304);
    EXPECT_EQ(ReadTextFile(Fetch("pro/a/x")), "second");
}

// A kept copy that was cut short or overwritten is no longer what was offered, whatever the digest record says: it is
// fetched again, before and after a restart, and never handed on as it is.
TEST_F(ContentLibrary, ACopyCutShortOrOverwrittenIsFetchedAgain) {
    Offer("m1", "first");
    const fs::path file = Fetch("pro/a/x");
    size_t fetches = 1;
    for (const bool restart : {false, true}) {
        // One copy is too short, two bytes in place of five, and the other is ten bytes of
        // different content, so neither the file's presence nor its being long enough is proof.
        for (const std::string_view damaged : {std::string_view("fi"), std::string_view("\xff\x01 garbage")}) {
            SCOPED_TRACE(testing::Message() << restart << " " << damaged.size());
            if (restart) {
                GetTables() = {};
                Init();
                AwaitErrors();
            }
            WriteFile(file, damaged);
            EXPECT_EQ(ReadTextFile(Fetch("pro/a/x")), "first");
            EXPECT_THAT(Requests("/file"), SizeIs(++fetches));
        }
    }
    // The copy as it was written is taken from the cache.
    Fetch("pro/a/x");
    EXPECT_THAT(Requests("/file"), SizeIs(fetches));
}

TEST_F(ContentLibrary, AFailedDownloadLeavesTheCacheAsItWas) {
    Offer("m1", "first");
    const fs::path file = Fetch("pro/a/x");
    const auto fetchInVain = [&](const std::string& path) {
        AddLabAssets(path, [](auto&&...) { ADD_FAILURE() << "A failed download was handed on"; });
        AwaitFailedDownload();
    };

    // Four failures follow: a 404 for the file, a 304 for a package of which no copy exists, a
    // write that fails, and a path that leads out of the cache folder.
    Offer("m2", "no such file", 404);
    fetchInVain("pro/a/x");
    Offer("m2", "", 304);
    fetchInVain("pro/a/never_seen");
    Offer("m2", "second");
    FailNextWrite("x.kvb");
    fetchInVain("pro/a/x");
    fetchInVain("pro/../../escaped");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("x.kvb"), HasSubstr("escaped")));

    EXPECT_EQ(ReadTextFile(file), "first");
    // One file in the folder means that no half-written file was left beside the old copy. The
    // record must stay at m1 as well, or the old content would pass for m2.
    EXPECT_THAT(ListFolder(file.parent_path()), SizeIs(1));
    EXPECT_FALSE(fs::exists(dataFolder / "escaped.kvb"));
    EXPECT_EQ(ReadTextFile(dataFolder / "assets-md5.json"), R"({"pro/a/x":"m1"})");

    Answer("/assets/get-assets", "<html>");
    AddLabAssets("pro/a/x");
    EXPECT_THAT(AwaitErrors(), ElementsAre("资源无效 [pro/a/x] Failed: <html>"));
}

TEST_F(ContentLibrary, AnIntactCopyServesWhileTheServerCannotBeReachedAndAFailureIsToldToWhoeverAsked) {
    Offer("m1", "first");
    const fs::path file = Fetch("pro/a/x");
    const std::string server = PlatformTools::GetKuvoTestServerAddr();
    PlatformTools::SetKuvoTestServerAddr("http://127.0.0.1:1");
    EXPECT_EQ(Fetch("pro/a/x"), file.string());
    AwaitErrors();  // The refused request is logged.

    bool failed = false;
    // Now there is neither an intact copy nor a server to replace it, so the last callback, the
    // one for failure, is the one that has to run.
    WriteFile(file, std::string_view("fi"));
    AddLabAssets(
        "pro/a/x", [](auto&&...) { ADD_FAILURE() << "A damaged copy was handed on"; }, [&] { failed = true; });
    Await([&] { return failed; });
    TakeErrors();

    // A server that answers is believed: it no longer offers the package.
    PlatformTools::SetKuvoTestServerAddr(server);
    Offer("m2", "", 404);
    failed = false;
    AddLabAssets(
        "pro/a/x", [](auto&&...) { ADD_FAILURE() << "A failed download was handed on"; }, [&] { failed = true; });
    Await([&] { return failed; });
    AwaitFailedDownload();
}

TEST_F(ContentLibrary, IconsHaveACacheOfTheirOwn) {
    Offer("m1", "picture");
    EXPECT_EQ(AsText(Icon("icon/a.png")), "picture");
    EXPECT_EQ(AsText(Icon("icon/a.png")), "picture");
    EXPECT_THAT(Requests("/file"), SizeIs(1));
    EXPECT_EQ(Requests("/assets/get-icon")[0].Param("name"), "kuvolab/icon/a.png");
    EXPECT_TRUE(fs::exists(dataFolder / "kuvolab_file_cache/icons/icon/a.png"));
    EXPECT_THAT(Icon("icon/a.jpg"), IsEmpty());

    // A path that leads out of the icon folder is turned down before this returns, with an error
    // and without any callback; hence no wait.
    GetIcon("../pro/x.kvb", [](auto&&...) { ADD_FAILURE(); });
    EXPECT_THAT(TakeErrors(), Contains("下载icon 失败 : ../pro/x.kvb"));
}

TEST_F(ContentLibrary, TheTreeIsListedAndSearched) {
    EXPECT_FALSE(GetAssets("ch"));
    EXPECT_THAT(TakeErrors(), ElementsAre("资源列表获取失败！！！"));

    Answer("/assets/get-assets-tree", R"({"data": {
        "kuvolab/ios/ch/a/": ["x.kvb", "apple.kvb"], "kuvolab/android/ch/a/": ["x.kvb"], "kuvolab/android/gone/": null,
        "kuvolab/android/pro/b/": ["x.kvb"], "kuvolab/android/preposing/p/": ["a.b.kvm", "c.kvb", "more"]}})");
    Answer("/assets/get-assets", "{}");
    Answer("/assets/assets-trans-r", R"({"x": "Ex"})");
    Answer("/test-api/get-pose-config", "{}");
    DownloadAssetsTree();
    size_t refusals = 0;
    // Errors are counted over the rounds, since TakeErrors hands each out once. Waiting for all
    // three keeps late ones from reaching the end of the test.
    Await([&] { return (refusals += TakeErrors().size()) == 3 && GetNameById("x") == "Ex"; });

    // In the preposing folder the .kvb entry is left out, a.b.kvm is listed by the part before its
    // first dot, and more, which has no extension, is not a tail.
    EXPECT_THAT(GetAssets("preposing/p").value(),
                ElementsAre(FieldsAre("a", "a", "preposing/p", "preposing/p/a", true),
                            FieldsAre("more", "more", "preposing/p", "preposing/p/more", false)));
    EXPECT_FALSE(GetAssets("gone"));
    // x lies in both ch/a and pro/b; naming the top folder picks between them. apple is listed
    // only under ios, and finds no path.
    EXPECT_EQ(GetRelativePathById("x"), "pro/b/x");
    EXPECT_EQ(GetRelativePathById("x", "ch"), "ch/a/x");
    EXPECT_EQ(GetRelativePathById("a.b", "preposing"), "preposing/p/a.b");
    EXPECT_EQ(GetRelativePathById("apple"), "");
    // The count spans both platforms: x.kvb stands once under ios and twice under android.
    EXPECT_EQ(GetTables().assetsTreeConut["x.kvb"], 3);
    EXPECT_EQ(GetTables().assetsTreeConut["apple.kvb"], 1);
}

TEST_F(ContentLibrary, APresetIsLoadedOnceAndAfterWhatItUses) {
    const auto heard = SceneObject::Create("Eavesdropper")->AddComponent<Eavesdropper>();
    ListenForCommand(pb::Command::SceneOperation, MakeCommandHandler(&*heard, &Eavesdropper::OnSceneOperation));
    SetTree({{"pro", {"chair.kvb", "lamp.kvb"}}});
    Offer("m1", Msg<pb::DIYPreposing>(R"({"frames": [{}], "baseIds": [{"key": 0, "value": "chair"},
                                                                      {"key": 1, "value": "lamp"}]})")
                    .SerializeAsString());
    const std::string file = Fetch("scene/s");

    GetAssetsFromCache("scene/s");
    GetAssetsFromCache("scene/s");
    Await([&] { return !heard->sceneOperations.empty(); });
    EXPECT_TRUE(GetTables().loadDic["pro/chair"] && GetTables().loadDic["pro/lamp"]);
    RunSeconds(0.2);
    EXPECT_THAT(FetchedNames(), UnorderedElementsAre("kuvolab/android/scene/s.kvm", "kuvolab/android/pro/chair.kvb",
                                                     "kuvolab/android/pro/lamp.kvb"));
    ASSERT_THAT(heard->sceneOperations, SizeIs(1));
    EXPECT_EQ(heard->sceneOperations[0].opertype(), pb::SceneOperation::LoadScene);
    EXPECT_EQ(heard->sceneOperations[0].spath(), file);
    TakeErrors();  // The stand-in's packages are none.
}

TEST_F(ContentLibrary, EachKindOfItemQueuesTheCommandThatAHostWouldSend) {
    const auto queuedFor = [this](const std::string& fullPath) {
        // No server answer is set in this test: the path is formed from the name, and only the
        // colour preset has a file behind it.
        GetAssetsFromCache(fullPath);
        RunSeconds(0.2);
        return NativeBridge::GetCommands();
    };
    const auto file = [this](const std::string& name) { return (dataFolder / "kuvolab_file_cache" / name).string(); };
    WriteFile(WithFolderCreated(file("globalcolor/dusk.kvm")),
              Msg<pb::DIYPreposing>(R"({"frames": [{}]})").SerializeAsString());
    // The test reads the queue itself with GetCommands, so the bridge component is turned off for
    // it.
    World::Com<NativeBridgeCom>()->SetEnabled(false);

    const auto actor = Unpack<pb::AddActor>(queuedFor("ch/ann").at(0).details());
    EXPECT_EQ(actor.id(), "ann");
    EXPECT_EQ(actor.path(), file("ch/ann.kvb"));
    EXPECT_EQ(Unpack<pb::AddScene>(queuedFor("bg/room").at(0).details()).path(), file("bg/room.kvb"));
    EXPECT_EQ(Unpack<pb::PlayPose>(queuedFor("face/smile").at(0).details()).type(), pb::PlayPose::PoseFace);

    const auto colours = Unpack<pb::SceneOperation>(queuedFor("globalcolor/dusk").at(0).details());
    EXPECT_EQ(colours.opertype(), pb::SceneOperation::LoadGlobalColor);
    EXPECT_EQ(colours.spath(), file("globalcolor/dusk.kvm"));

    for (const char* onlyCached : {"bg/self/room", "drive/drive_ann"}) EXPECT_THAT(queuedFor(onlyCached), IsEmpty());
}

TEST_F(ContentLibrary, ScenesAndActorsFetchWhatTheyNeed) {
    SetTree(
        {{"pro", {"chair.kvb", "myQUAD.kvb"}}, {"drive", {"drive_default.kvb"}}, {"facialTex", {"facial_ann.kvb"}}});
    Offer("m1", "package");
    int done = 0;
    // None of these ids leads to a download, though myQUAD stands in the tree, so the callback
    // runs before the call returns: done is 1 without a wait.
    DownLoadAllAssetFromKuvoScene(Msg<pb::KuvoScene>(R"({"ids": ["1", "", "myQUAD", "unknown"]})"),
                                  [&](bool) { ++done; });
    EXPECT_EQ(done, 1);
    DownLoadAllAssetFromKuvoScene(Msg<pb::KuvoScene>(R"({"ids": ["chair", "chair"]})"), [&](bool) { ++done; });
    Await([&] { return done == 2; });
    // The tree has neither a drive of ann's own nor a cloth folder, so those steps are passed
    // over, and the common drive and the face remain.
    CheckActorExtLoad("ann", [&] { ++done; });
    Await([&] { return done == 3; });
    EXPECT_THAT(FetchedNames(), ElementsAre("kuvolab/android/pro/chair.kvb", "kuvolab/android/drive/drive_default.kvb",
                                            "kuvolab/android/facialTex/facial_ann.kvb"));
    TakeErrors();  // The stand-in's packages are none.
}

// A figure's drives, clothes and faces are made ready one after another, the common drives first, and the figure goes
// on within the answer of the last one, so that a command which it then queues runs in that same frame. Without a way
// to name what is missing, the first package that cannot be had stops the figure; with one, each is named in turn and
// the figure goes on.
TEST_F(ContentLibrary, AFiguresPackagesComeInTurnAndItGoesOnWithinTheLastAnswer) {
    const auto heard = SceneObject::Create("Eavesdropper")->AddComponent<Eavesdropper>();
    ListenForCommand(pb::Command::SceneOperation, MakeCommandHandler(&*heard, &Eavesdropper::OnSceneOperation));
    SetTree({{"drive", {"drive_default.kvb", "drive_ann.kvb", "drive_bob.kvb"}},
             {"cloth", {"cloth_ann.kvb", "cloth_bob.kvb"}},
             {"facialTex", {"facial_ann.kvb", "facial_bob.kvb"}}});
    Offer("m1", "package");
    std::optional<int64_t> goneOn;
    CheckActorExtLoad("ann", [&] {
        // The frame is noted at the moment the figure goes on, and the command is queued from the
        // same callback; the frame in which it is heard must equal it.
        goneOn = Clock::Frame();
        ProtocalTools::QueueProtocal(pb::Command::SceneOperation, pb::SceneOperation());
    });
    Await([&] { return !heard->frames.empty(); });
    const Texts ann = {"kuvolab/android/drive/drive_default.kvb", "kuvolab/android/drive/drive_ann.kvb",
                       "kuvolab/android/cloth/cloth_ann.kvb", "kuvolab/android/facialTex/facial_ann.kvb"};
    EXPECT_EQ(FetchedNames(), ann);
    ASSERT_TRUE(goneOn);
    EXPECT_THAT(heard->frames, ElementsAre(*goneOn));

    // The new digest m2 makes the kept common drive out of date, so even that has to be loaded
    // again and fails.
    Offer("m2", "", 404);
    bool stoppedWentOn = false;
    CheckActorExtLoad("bob", [&] { stoppedWentOn = true; });
    AwaitFailedDownload();
    Texts missing;
    bool wentOn = false;
    CheckActorExtLoad(
        "bob", [&] { wentOn = true; }, [&](const std::string& fullPath) { missing.push_back(fullPath); });
    Await([&] { return wentOn; });
    EXPECT_FALSE(stoppedWentOn);
    EXPECT_THAT(missing,
                ElementsAre("drive/drive_default", "drive/drive_bob", "cloth/cloth_bob", "facialTex/facial_bob"));
    // Drops ann's four requests. drive_default then stands twice: once from the run that stopped
    // at it and once from the run that went on.
    Texts fetched = FetchedNames();
    fetched.erase(fetched.begin(), fetched.begin() + ann.size());
    EXPECT_THAT(fetched,
                ElementsAre("kuvolab/android/drive/drive_default.kvb", "kuvolab/android/drive/drive_default.kvb",
                            "kuvolab/android/drive/drive_bob.kvb", "kuvolab/android/cloth/cloth_bob.kvb",
                            "kuvolab/android/facialTex/facial_bob.kvb"));
    TakeErrors();  // The stand-in's packages are none.
}

// A figure is made ready alike whether the library adds it at the centre or a touch places it: its drives, clothes and
// faces are fetched before the figure is asked for.
TEST_F(ContentLibrary, AFigurePlacedByATouchIsMadeReadyAsOneAddedAtTheCentre) {
    SetTree({{"ch", {"ann.kvb"}},
             {"drive", {"drive_default.kvb", "drive_ann.kvb"}},
             {"cloth", {"cloth_ann.kvb"}},
             {"facialTex", {"facial_ann.kvb"}}});
    Offer("m1", "package");
    World::Com<NativeBridgeCom>()->SetEnabled(false);
    // What was fetched from the call until the figure was asked for, and how it was.
    const auto fetchedFirst = [this](const std::function<void()>& add) {
        const size_t before = FetchedNames().size();
        add();
        std::vector<pb::Command> commands;
        Await([&] { return !(commands = NativeBridge::GetCommands()).empty(); });
        Texts fetched = FetchedNames();
        fetched.erase(fetched.begin(), fetched.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(commands.front().main(), pb::Command::AddActor);
        return std::pair(fetched, Unpack<pb::AddActor>(commands.front().details()));
    };
    const auto [atCentre, centred] = fetchedFirst([] { AddLabAssets("ch/ann"); });
    const auto [atTouch, placed] = fetchedFirst([] { AddLibraryItemAt("ch/ann", {700, 1500}); });
    EXPECT_THAT(atCentre, ElementsAre("kuvolab/android/ch/ann.kvb", "kuvolab/android/drive/drive_default.kvb",
                                      "kuvolab/android/drive/drive_ann.kvb", "kuvolab/android/cloth/cloth_ann.kvb",
                                      "kuvolab/android/facialTex/facial_ann.kvb"));
    EXPECT_EQ(atTouch, atCentre);
    EXPECT_FALSE(centred.has_screenmessage());
    EXPECT_EQ(placed.screenmessage().screenpositionx(), 700);
    EXPECT_EQ(placed.screenmessage().screenpositiony(), 1500);
    EXPECT_EQ(placed.path(), centred.path());
    TakeErrors();  // The stand-in's packages are none.
}

TEST_F(ContentLibrary, ItemsBelongToTheModelsThatTheyAreBoundTo) {
    const std::string both = R"([{"bingding": ["ann", "door"]}])";
    // Each value is itself JSON text inside the JSON reply, so one unreadable value, broken,
    // doesn't spoil the reply as a whole.
    Answer("/test-api/get-pose-config", ToText({{"data",
                                                 {{"pose", {{"pose_a", both}, {"Hand_A", both}, {"pose_free", "[{}]"}}},
                                                  {"anim", {{"swing", both}}},
                                                  {"face", {{"smile", both}, {"broken", "[{"}, {"late", both}}}}}}));
    LoadServerConfig();
    EXPECT_THAT(AwaitErrors(), ElementsAre(HasSubstr("broken")));

    const auto select = [](pb::NodeType type, const std::string& id) {
        const auto object = SceneObject::Create(id)->AddComponent<ArchiveBase>();
        object->nodeType = type;
        object->Init(id, type);
        Ring::Get().AddGoComponent<SelectedTarget>(Ring::Get().AddGoEntity(object->GetObject(), type));
    };
    EXPECT_FALSE(IsCurSelectAnim("swing"));
    select(pb::Prop, "door");
    EXPECT_TRUE(IsCurSelectAnim("swing"));
    // door is bound to pose_a too, yet the selected prop takes no poses, while the animation above
    // does count for it.
    EXPECT_FALSE(IsCurSelectPose("pose_a"));
    select(pb::Actor, "ann");
    // Hand_A comes with the poses but is known as a hand, and under its name in lower case.
    EXPECT_TRUE(IsCurSelectPose("pose_a") && IsCurSelectHand("hand_a") && IsCurSelectFace("smile"));
    // late is bound like smile, but comes after the unreadable entry and is not taken in.
    EXPECT_FALSE(IsCurSelectPose("pose_free") || IsCurSelectHand("Hand_A") || IsCurSelectFace("late"));
}

TEST_F(ContentLibrary, ALongValueTurnsTheFormMultipart) {
    Answer("/api", "");
    Texts types;
    // The limit is 256 characters: that many still go URL-encoded, and one more makes the form
    // multipart. A form without fields is sent as JSON.
    for (const HttpFields& form :
         {HttpFields{}, HttpFields{{"v", std::string(256, 'a')}}, HttpFields{{"v", std::string(257, 'a')}}}) {
        bool isAnswered = false;
        LabServerTools::LabServerReqN("api", form, [&](const auto&) { isAnswered = true; });
        Await([&] { return isAnswered; });
        types.push_back(Requests("/api").back().Header("Content-Type"));
    }
    EXPECT_THAT(
        types, ElementsAre("application/json", "application/x-www-form-urlencoded", StartsWith("multipart/form-data")));
}

TEST_F(ContentLibrary, TheUserHearsOfProgressAndFailure) {
    const HttpProgress progress = LabServerTools::ShowProgress("at ", "done");
    // Six reports give two texts. A total of 0 gives no percentage, 0% and 99.5% show nothing, 50%
    // is shown once though it comes twice, and 100% shows the closing text.
    for (const auto& [received, total] : {std::pair{5, 0}, {0, 100}, {50, 100}, {50, 100}, {995, 1000}, {100, 100}}) {
        progress(received, total);
    }
    LabServerTools::LabAIServerReq(address + "/paint", "{}", [](const auto&) { ADD_FAILURE(); });
    EXPECT_THAT(AwaitErrors(), ElementsAre("AI Req Failed : 404"));
    EXPECT_THAT(shown, ElementsAre("at 50%", "done", "AI图片生成失败"));
}

}  // namespace
}  // namespace Kuvo3
