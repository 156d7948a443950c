/*
 * Runs a real HTTP server on the loopback interface and sends it requests through the platform's
 * client, checking replies, failures, progress, aborting, timeouts, caching and use from a
 * routine. The server answers on its own threads, while the client's callbacks arrive as the test
 * runs frames, so most tests send a request and then pump frames until the call ends. A gate
 * shared with the server holds back the second half of one reply, which lets a test act while a
 * transfer is under way. The response cache is also tested directly, without a server.
 */
#include "platform/net/http.h"

#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/io/files.h"
#include "platform/net/response_cache.h"
#include "platform/runtime/worker.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using namespace std::literals;
using httplib::Request;
using httplib::Response;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

/// Runs a server on a free loopback port for as long as it lives.
class Serving {
public:
    explicit Serving(httplib::Server& server) : server_(server), port_(server.bind_to_any_port("127.0.0.1")) {
        // One request per connection, so no idle connection keeps a server thread busy when the
        // server is stopped.
        server.set_keep_alive_max_count(1);
        thread_ = std::jthread([&server] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    // Stopping makes the listening call return, after which the thread member joins as it is
    // destroyed. The constructor waits until the server runs because a stop before that would have
    // no effect. The server is held by reference and must outlive this object.
    ~Serving() { server_.stop(); }

    std::string Url(std::string_view path, std::string_view scheme = "http") const {
        return fmt::format("{}://127.0.0.1:{}{}", scheme, port_, path);
    }

private:
    httplib::Server& server_;
    int port_;
    std::jthread thread_;
};

class Http : public RuntimeTest {
protected:
    Http() {
        server.Get("/hello there", [](const Request&, Response& out) { out.set_content("hello", "text/plain"); });
        server.Get("/go", [](const Request& in, Response& out) { out.set_redirect(in.get_param_value("to")); });
        server.Get("/versioned", [this](const Request& in, Response& out) {
            const std::string tag = std::to_string(version);
            out.set_header("ETag", tag);
            out.status = in.get_header_value("If-None-Match") == tag ? 304 : 200;
            if (out.status == 200) out.set_content("version " + tag, "text/plain");
        });
        // Sends half of its reply, and the rest only once the gate is open.
        server.Get("/halves", [this](const Request&, Response& out) {
            // The reply is announced as 10 bytes. The first call, at offset 0, writes five at
            // once; the next, at offset 5, blocks until the gate is open.
            out.set_content_provider(10, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) isGateOpen.wait(false);
                return sink.write("12345", 5);
            });
        });
        server.Post("/echo", [](const Request& in, Response& out) {
            // Cuts parameters such as the multipart boundary, which varies, off the type. Of a
            // multipart form only the field "data" is echoed.
            const std::string type = in.get_header_value("Content-Type");
            const std::string body = in.is_multipart_form_data() ? in.get_file_value("data").content : in.body;
            out.set_content(type.substr(0, type.find(';')) + '|' + body, "text/plain");
        });
        // Starts the server only after the routes are registered, so none is added while it is
        // serving.
        serving.emplace(server);
    }
    // A handler still waiting at the gate would keep the server from shutting down. This body runs
    // before the members are destroyed, so the handler is released first.
    ~Http() override { OpenGate(); }

    void OpenGate() {
        isGateOpen = true;
        isGateOpen.notify_all();
    }

    // Completion is delivered by frames, so waiting alone would never end. Gives up after 20,000
    // rounds of at least 1 ms, some 20 seconds; the failed assertion leaves only this helper, and
    // the calling test goes on.
    void RunUntil(const std::function<bool()>& isDone) {
        for (int i = 0; i < 20'000 && !isDone(); ++i) {
            std::this_thread::sleep_for(1ms);
            RunFrames();
        }
        ASSERT_TRUE(isDone());
    }

    HttpRequest Get(std::string_view path) { return HttpRequest::Get(serving->Url(path)); }

    HttpResponse Ask(HttpRequest request) {
        HttpResponse response;
        const HttpCall call = SendHttp(std::move(request), [&](const HttpResponse& arrived) { response = arrived; });
        // Even a request that cannot succeed must not complete inside SendHttp itself.
        EXPECT_TRUE(call.IsRunning());
        RunUntil([&] { return !call.IsRunning(); });
        return response;
    }

    std::atomic<int> version = 1;
    std::atomic<bool> isGateOpen = false;
    httplib::Server server;
    // Declared after the server and the gate, so it is destroyed before them and its thread ends
    // while both still exist.
    std::optional<Serving> serving;
};

TEST_F(Http, TellsRepliesFromFailures) {
    // The server decodes %2520 once to %20 and sends that as the redirect target, which the client
    // must follow to "/hello there".
    const HttpResponse found = Ask(Get("/go?to=/hello%2520there"));
    EXPECT_TRUE(found.IsSuccess());
    EXPECT_EQ(found.Text(), "hello");
    EXPECT_EQ(found.Header("content-type"), "text/plain");
    // Only the final reply's headers are kept, not those of the redirect.
    EXPECT_EQ(found.Header("Location"), "");

    const HttpResponse missing = Ask(Get("/missing"));
    // A 404 is still a reply that arrived, so the state is Finished and only the error text tells
    // it from success.
    EXPECT_EQ(missing.state, HttpState::Finished);
    EXPECT_EQ(missing.error, "HTTP 404 Not Found");

    HttpRequest smuggling = Get("/hello there");
    smuggling.headers = {{"A", "b\r\nC: d"}};
    // A port where no server is expected, an empty address and a header value with a line break,
    // which would start a second header, all end without a reply.
    for (const auto& request : {HttpRequest::Get("http://127.0.0.1:1/"), HttpRequest::Get(""), smuggling}) {
        const HttpResponse failed = Ask(request);
        EXPECT_EQ(failed.state, HttpState::Error) << request.url;
        EXPECT_NE(failed.error, "");
    }
}

TEST_F(Http, PostsRawBodiesAndBothKindsOfForm) {
    HttpRequest request = HttpRequest::Post(serving->Url("/echo"), "application/json", "");
    EXPECT_EQ(Ask(request).Text(), "application/json|");
    // The s suffix keeps the zero byte, so the body is three bytes long; a plain literal would end
    // after the "a".
    request.body = "a\0b"s;
    EXPECT_EQ(Ask(request).Text(), "application/json|a\0b"sv);

    // A form takes the place of the body and content type set above. Spaces become %20 and é its
    // two UTF-8 bytes, %C3%A9.
    request.form = {{"z", "a b&é"}, {"data", std::string(256, 'x')}};
    EXPECT_EQ(Ask(request).Text(), "application/x-www-form-urlencoded|z=a%20b%26%C3%A9&data=" + std::string(256, 'x'));
    // At 256 characters the value still went out URL-encoded; one more switches the request to
    // multipart.
    request.form[1].second += 'x';
    EXPECT_EQ(Ask(request).Text(), "multipart/form-data|" + std::string(257, 'x'));
}

TEST_F(Http, ReportsProgressOnTheMainThread) {
    std::vector<std::pair<int64_t, int64_t>> reports;
    const auto mainThread = std::this_thread::get_id();
    const HttpCall call = SendHttp(Get("/halves"), {}, [&](int64_t received, int64_t total) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        reports.emplace_back(received, total);
        // Opening the gate only from the first report keeps the halves from arriving together, so
        // exactly 5 and then 10 of 10 bytes are reported.
        OpenGate();
    });
    RunUntil([&] { return !call.IsRunning(); });
    EXPECT_THAT(reports, ElementsAre(Pair(5, 10), Pair(10, 10)));
}

TEST_F(Http, AbortCompletesAtOnceAndOnlyOnce) {
    std::vector<HttpState> states;
    HttpCall call;
    const auto abortMidway = [&](int64_t, int64_t) {
        call.Abort();
        // The completion callback has already run by the time Abort returns.
        EXPECT_EQ(states.size(), 1u);
    };
    call = SendHttp(
        Get("/halves"), [&](const HttpResponse& response) { states.push_back(response.state); }, abortMidway);
    RunUntil([&] { return !call.IsRunning(); });
    OpenGate();
    // Neither the rest of the reply nor a second Abort may call back again. The full request that
    // follows gives a late callback time to show up.
    call.Abort();
    EXPECT_TRUE(Ask(Get("/halves")).IsSuccess());
    EXPECT_THAT(states, ElementsAre(HttpState::Aborted));
}

TEST_F(Http, TimesOutWithoutHandingOverHalfAReply) {
    HttpRequest request = Get("/halves");
    request.timeoutSeconds = 0.3;
    const HttpResponse response = Ask(request);
    EXPECT_EQ(response.state, HttpState::TimedOut);
    // Five bytes had arrived before the gate held the reply back; they must not be passed off as a
    // body.
    EXPECT_EQ(response.Text(), "");

    OpenGate();
    // More than five days: a very long timeout must work like any other and not fail the request.
    request.timeoutSeconds = 462'340;
    EXPECT_TRUE(Ask(request).IsSuccess());
}

TEST_F(Http, CacheIsCheckedWithTheServerAndCanBeSwitchedOff) {
    HttpRequest request = Get("/versioned");
    EXPECT_FALSE(Ask(request).isFromCache);
    const HttpResponse again = Ask(request);
    // The second request offers the stored tag "1", the server answers 304 without a body, and the
    // caller sees the stored text as a success.
    EXPECT_TRUE(again.isFromCache && again.IsSuccess());
    EXPECT_EQ(again.Text(), "version 1");

    version = 2;
    EXPECT_EQ(Ask(request).Text(), "version 2");
    request.useCache = false;
    EXPECT_EQ(Ask(request).status, 200);
}

TEST_F(Http, ReadsFilesOnlyWhenAllowedAndNeverByRedirect) {
    const TemporaryFolder folder;
    WriteFile(folder / "version", "1.2");
    HttpRequest request = HttpRequest::Get("file:///" + (folder / "version").string());
    EXPECT_EQ(Ask(request).state, HttpState::Error);
    request.allowFiles = true;
    EXPECT_EQ(Ask(request).Text(), "1.2");
    // Files are still allowed on this request, so the refusal is due to the redirect alone.
    request.url = serving->Url("/go?to=file://" + (folder / "version").string());
    EXPECT_EQ(Ask(request).state, HttpState::Error);
}

TEST_F(Http, RefusesACertificateThatNobodyVouchesFor) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    X509_set_pubkey(certificate.get(), key.get());
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    // The certificate is signed with its own key, so no known authority stands behind it. It is
    // valid for an hour from now, which rules out expiry as the cause. Signing comes last because
    // it covers the fields set before.
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    httplib::SSLServer impostor(certificate.get(), key.get());
    ASSERT_TRUE(impostor.is_valid());

    const Serving secure(impostor);
    EXPECT_THAT(Ask(HttpRequest::Get(secure.Url("/", "https"))).error, HasSubstr("certificate problem"));
}

struct Downloader : Component {
    // The request is taken by value so that it lives in the coroutine's own frame, beyond the call
    // that starts it.
    Routine Download(HttpRequest request) {
        HttpFetch fetch(std::move(request), [this](int64_t, int64_t) { ++reports; });
        const HttpResponse response = co_await fetch;
        text = response.Text();
    }

    std::string text;
    int reports = 0;
};

TEST_F(Http, RoutineAwaitsARequestAndTakesItAlongWhenStopped) {
    const auto downloader = SceneObject::Create("Downloader")->AddComponent<Downloader>();
    const RoutineHandle stopped = downloader->StartRoutine(downloader->Download(Get("/halves")));
    RunUntil([&] { return downloader->reports == 1; });
    stopped.Stop();
    OpenGate();

    const RoutineHandle routine = downloader->StartRoutine(downloader->Download(Get("/hello there")));
    RunUntil([&] { return !routine.IsRunning(); });
    EXPECT_EQ(downloader->text, "hello");
    // One report from the stopped download and one for "hello". Had the stopped request lived on,
    // its second half would have added a third.
    EXPECT_EQ(downloader->reports, 2);
}

// A harness that waits for the other threads before each frame gets every answer in the frame after its request.
TEST_F(Http, AWaitForBackgroundWorkEndsOnceEveryAnswerIsPostedOrDropped) {
    std::vector<HttpState> states;
    const auto note = [&](const HttpResponse& response) { states.push_back(response.state); };
    const HttpCall quick = SendHttp(Get("/hello there"), note);
    const HttpCall halves = SendHttp(Get("/halves"), note);
    EXPECT_FALSE(AwaitBackgroundWork(100ms));
    OpenGate();
    ASSERT_TRUE(AwaitBackgroundWork(10s));
    // The answers are waiting, but the calls count as running until a frame delivers them.
    EXPECT_TRUE(quick.IsRunning() && halves.IsRunning());
    RunFrames();
    EXPECT_THAT(states, ElementsAre(HttpState::Finished, HttpState::Finished));

    // An aborted request that its server never answers holds no one up.
    isGateOpen = false;
    const HttpCall aborted = SendHttp(Get("/halves"), note);
    EXPECT_FALSE(AwaitBackgroundWork(100ms));
    aborted.Abort();
    // The gate is still shut, so only the abort can have ended the wait. Its callback ran without
    // another frame.
    EXPECT_TRUE(AwaitBackgroundWork(10s));
    EXPECT_THAT(states, ElementsAre(HttpState::Finished, HttpState::Finished, HttpState::Aborted));
}

TEST(HttpCache, DropsTheOldestAndIgnoresDamagedEntries) {
    const TemporaryFolder folder;
    // Three bodies of 100 bytes exceed the limit of 250, so storing "c" pushes out "a". The pauses
    // give the entries distinct ages.
    const ResponseCache cache(folder.Path(), 250);
    for (const char* url : {"a", "b", "c"}) {
        cache.Store({.url = url, .headers = {{"ETag", "1"}}, .body = Bytes(100)});
        std::this_thread::sleep_for(15ms);
    }
    // A reply marked no-store must also leave no earlier entry for its address behind.
    cache.Store({.url = "b", .headers = {{"ETag", "2"}, {"Cache-Control", "no-store"}}});
    EXPECT_FALSE(cache.Find("a"));
    EXPECT_FALSE(cache.Find("b"));
    EXPECT_TRUE(cache.Find("c"));
    // Only the file of "c" is left to pick. At 50 bytes it can no longer hold the 100-byte body,
    // and the lookup must come back empty.
    std::filesystem::resize_file(ListFolder(folder.Path()).at(0).path, 50);
    EXPECT_FALSE(cache.Find("c"));
}

}  // namespace
}  // namespace platform
