/*
 * Requests go from NetManager to a real HTTP server that runs in the same process, and each test
 * sets what the server received against the callbacks that ran. The server answers on its own
 * threads: the paths it saw are kept behind a mutex, and an atomic flag holds back the requests
 * under "/hold" until a test lets them go. With that flag a test can look at requests in the
 * middle of their flight. The last test takes the resource list through DownloadManager's events,
 * in rounds that build on the cached file left by the round before.
 */
#include "ui/managers/net_manager.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "common/models/data_model.h"
#include "common/tools/path_tools.h"
#include "common/tools/platform_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/io/files.h"
#include "platform/net/http.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"
#include "ui/managers/download_manager.h"

namespace KuvoLab {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::SizeIs;

/// A content server whose requests under "/hold" wait until they are let go.
class Requests : public Kuvo3::EngineTest {
protected:
    Requests() {
        const auto answer = [this](const httplib::Request& in, httplib::Response& out) {
            {
                // The lock covers only the noting of the path and is gone before the wait below.
                // Held any longer, one request under "/hold" would block every other request and
                // Paths() too.
                const std::scoped_lock guard(lock_);
                // The query is rebuilt from the parsed parameters, so an address ending in a lone
                // "?" is noted without it.
                paths_.push_back(in.path +
                                 (in.params.empty() ? "" : "?" + httplib::detail::params_to_query_str(in.params)));
            }
            if (in.path.starts_with("/hold")) {
                while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The list is served only when a test has set one; an empty text plays a server that
            // fails with 503.
            if (in.path == "/android/res.json" && !listing_.empty()) {
                out.set_content(listing_, "application/json");
            } else if (in.path == "/android/res.json") {
                out.status = 503;
            } else {
                out.set_content("ok", "text/plain");
            }
        };
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        // One request per connection, so no server thread stays tied to an idle connection.
        server_.set_keep_alive_max_count(1);
        // More threads than the twenty requests of the largest test. With fewer, the server itself
        // could hold requests back and hide how many the manager lets through at once.
        server_.new_task_queue = [] { return new httplib::ThreadPool(24); };
        address = fmt::format("http://127.0.0.1:{}", server_.bind_to_any_port("127.0.0.1"));
        // The port is bound before the thread starts, so the address is already known; the wait
        // below keeps a test from sending before the server runs.
        thread_ = std::jthread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
        net = SceneObject::Create("client")->AddComponent<NetManager>();
    }
    ~Requests() override {
        // Let go first: a handler still waiting under "/hold" would never return, and the server's
        // thread could not be joined.
        released_ = true;
        server_.stop();
    }

    std::vector<std::string> Paths() {
        const std::scoped_lock guard(lock_);
        return paths_;
    }

    std::string address;
    Ref<NetManager> net;
    std::atomic<bool> released_ = false;
    // The body of "/android/res.json"; empty means that the request fails.
    std::string listing_;

private:
    std::mutex lock_;
    std::vector<std::string> paths_;
    httplib::Server server_;
    // Declared last and so destroyed first: its join comes before the server, the paths and their
    // mutex go away.
    std::jthread thread_;
};

TEST_F(Requests, AListKeepsAtMostNineInFlightAndServesTheRestAfterwards) {
    int answered = 0;
    for (int each = 0; each < 20; ++each) {
        net->Get(fmt::format("{}/hold/{}", address, each), NETWORK_TYPE::LIST,
                 [&answered](const HttpResponse&) { ++answered; });
    }
    // A full second in which a tenth request could start. Of the 20 asked for, 9 are held by the
    // server and 11 still wait in the manager.
    RunSeconds(1);
    EXPECT_EQ(net->InFlight(), 9);
    EXPECT_EQ(answered, 0);

    released_ = true;
    RunUntil([&answered] { return answered == 20; }, "every answer");
    EXPECT_THAT(Paths(), SizeIs(20));
}

TEST_F(Requests, AnAbandonedRequestIsNotSentAndAQueryIsJoinedInOrder) {
    released_ = true;
    std::vector<std::string> answered;
    const auto note = [&answered](const HttpResponse& reply) { answered.push_back(reply.url); };
    net->Get(address + "/first", NETWORK_TYPE::LIST, note);
    // Marked as soon as the call returns, before a frame has run, so the request is given up while
    // it still waits to be sent.
    net->Get(address + "/dropped", NETWORK_TYPE::LIST, note)->isDie = true;
    net->Get(address + "/query", NETWORK_TYPE::NORMAL, note, {},
             std::map<std::string, std::string>{{"b", "1"}, {"a", "x y"}});
    // A query that is there but empty is a lone "?"; none at all adds nothing.
    net->Get(address + "/bare", NETWORK_TYPE::NORMAL, note, {}, std::map<std::string, std::string>{});
    RunUntil([&answered] { return answered.size() == 3; }, "three answers");
    // The three answers are in; this gives the dropped request time to reach the server if it were
    // sent after all.
    RunSeconds(0.5);
    // The paths are compared in no fixed order, since requests of the two network types may
    // overtake each other.
    EXPECT_THAT(Paths(), testing::UnorderedElementsAre("/first", "/query?a=x%20y&b=1", "/bare"));
    // A reply's url keeps the lone "?" that the server's notes leave out. The url with the encoded
    // query is not compared here.
    EXPECT_THAT(answered, testing::IsSupersetOf({address + "/first", address + "/bare?"}));
}

TEST_F(Requests, PostsInFlightTogetherEachCallTheirOwnCallbacks) {
    std::vector<std::string> answered, failed;
    net->Post(address + "/hold/a", [&answered](const HttpResponse& reply) { answered.push_back(reply.url); }, {},
              {{"k", "v"}});
    // Sent while the first is held, to a port where no server is expected, so it ends first
    // although it began last. Callbacks kept in one shared place would now mix: this failure would
    // miss its own list, or the later answer would run the success callback that fails the test.
    net->Post(
        address.substr(0, address.rfind(':')) + ":1/b", [](const HttpResponse&) { FAIL(); },
        [&failed](const HttpResponse& reply) { failed.push_back(reply.url); });
    RunUntil([&failed] { return !failed.empty(); }, "the failed post");
    EXPECT_TRUE(answered.empty()) << "the first is still held";
    released_ = true;
    RunUntil([&answered] { return !answered.empty(); }, "the first post's answer");
    EXPECT_THAT(answered, ElementsAre(address + "/hold/a"));
}

TEST_F(Requests, AFailedRequestGoesToItsErrorCallback) {
    bool failed = false;
    net->Get(
        address.substr(0, address.rfind(':')) + ":1/nothing", [](const HttpResponse&) { FAIL(); },
        [&failed](const HttpResponse&) { failed = true; });
    RunUntil([&failed] { return failed; }, "the error");
}

TEST_F(Requests, TheResourceListIsRefreshedFromTheServerOrElseFromTheCache) {
    released_ = true;
    PlatformTools::SetKuvoTestServerAddr(address);
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                   [&tips](const std::string& text) { tips.push_back(text); });
    const Ref<DownloadManager> downloads = SceneObject::Create("downloads")->AddComponent<DownloadManager>();
    downloads->BindEvent();

    // First round: the server answers 503 and no copy is cached, so the tip says that neither
    // source is there.
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    RunUntil([&tips] { return !tips.empty(); }, "a tip");
    EXPECT_THAT(tips, ElementsAre("服务器无法连接且本地无资源缓存"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("503")));

    listing_ = R"([{"uri": "ch/girl.kvb", "display_name": "少女", "name": "girl", "id": "1"}])";
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    RunUntil([] { return DataModel::Instance().resList.has_value(); }, "the list");
    // Rows are found by their uri without the extension: "ch/girl.kvb" is kept as "ch/girl".
    EXPECT_EQ(DataModel::Instance().uriDict.at("ch/girl").file_name, "girl");
    // The cached copy is the server's text unchanged, and the next round lives on it.
    EXPECT_EQ(ReadTextFile(PathTools::GetFileCache("res.json")), listing_);

    // Without the server, the cached list stands.
    listing_.clear();
    // Cleared so that the one row found afterwards must have been read from the cached file and is
    // not left over in memory.
    DataModel::Instance().resList.reset();
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    RunUntil([&tips] { return tips.size() == 2; }, "a second tip");
    EXPECT_EQ(tips.back(), "资源更新失败");
    EXPECT_THAT(*DataModel::Instance().resList, SizeIs(1));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("503")));

    // A list that breaks the folder rules, or a damaged cached copy, is never taken: the earlier list stands.
    for (const char* broken : {R"([{"uri": "ch/a.kvb"}, {"uri": "ch/b/c.kvb"}])", R"([{"uri": "noext/a"}])",
                               R"([{"uri": "ch.kvb"}])", "[{\"uri\": \"ch/a"}) {
        // Four ways to be wrong: a folder inside a folder, a name without an extension, no folder
        // at all, and JSON cut off in the middle. The first also holds a good row, which does not
        // save the list.
        listing_ = broken;
        EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
        // The question also takes the errors away, so each turn of the loop starts with none and
        // waits for a refusal of its own.
        RunUntil([this] { return !TakeErrors().empty(); }, "the list's refusal");
        EXPECT_EQ(DataModel::Instance().uriDict.begin()->first, "ch/girl") << broken;
    }
    listing_.clear();
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    // Two tips came before the loop, so a count of three also shows that the refusals raised
    // errors but no tips.
    RunUntil([&tips] { return tips.size() == 3; }, "a third tip");
    EXPECT_EQ(tips.back(), "服务器无法连接且本地无资源缓存") << "the damaged copy counts as none";
    TakeErrors();
}

}  // namespace
}  // namespace KuvoLab
