// The engine's own content server, attacked as any program on the device could attack it: its port is found from
// the process, and what is sent is refused or cut before it costs the server its memory or its workers.

#include "scene/library/library_server.h"

#include <fstream>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "scene/library/guarded_http_server.h"
#include "support/raw_http_client.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LibraryServerAbuse : public testing::Test {
protected:
    LibraryServerAbuse() {
        const std::set<int> before = ListeningPorts(getpid());
        server.emplace(folder / "library", folder / "store");
        for (const int port : ListeningPorts(getpid())) {
            if (!before.contains(port)) ports.push_back(port);
        }
        const std::string& address = server->Address();
        root = address.substr(address.rfind('/'));
    }

    /// The status that answers `head`, sent alone.
    int Answer(const std::string& head) {
        RawHttpClient client(ports.at(0));
        client.Send(head);
        return client.Status(3s);
    }

    platform::TemporaryFolder folder;
    std::optional<LibraryServer> server;
    std::vector<int> ports;
    std::string root;  ///< The secret path, which only the tests that play the engine's own client use.
};

TEST_F(LibraryServerAbuse, ListensOnOnePortOfItsOwn) {
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_THAT(server->Address(), testing::StartsWith(fmt::format("http://127.0.0.1:{}/", ports[0])));
    EXPECT_EQ(root.size(), 33u);
}

TEST_F(LibraryServerAbuse, ABodyIsRefusedBeforeItIsReadUnlessItsRouteTakesIt) {
    const auto post = [&](const std::string& path, const std::string& headers) {
        return fmt::format("POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\n{}\r\n", path, headers);
    };
    const std::string upload = root + "/test-api/uploadSD", form = root + "/assets/get-assets-tree";
    const struct {
        std::string head;
        int status;
    } cases[] = {
        // Without the secret, nothing is read, however much is announced.
        {post("/", "Content-Length: 1610612736\r\n"), 404},
        {post("/0123456789abcdef0123456789abcdef/test-api/uploadSD", "Content-Length: 1000\r\n"), 404},
        {post("/", "Transfer-Encoding: chunked\r\n"), 404},
        {post("/", ""), 404},
        {fmt::format("PUT {}/file HTTP/1.1\r\nContent-Length: 10\r\n\r\n", root), 404},
        {post(root + "/file", "Content-Length: 10\r\n"), 404},
        // On a route that takes a body, only one of a stated length within its limit, as it is.
        {post(upload, "Content-Length: 300000000\r\n"), 413},
        {post(form, "Content-Length: 20000000\r\n"), 413},
        {post(form, "Content-Length: 99999999999999999999999\r\n"), 413},
        {post(upload, "Transfer-Encoding: chunked\r\n"), 411},
        {post(upload, ""), 411},
        {post(upload, "Content-Length: 10\r\nContent-Encoding: gzip\r\n"), 415},
        {post(upload, "Content-Length: ten\r\n"), 400},
        {post(upload, "Content-Length: 10\r\nContent-Length: 12\r\n"), 400},
        {post(form, "Content-Length: 0\r\nContent-Length: 500\r\n"), 400},
        {post(upload, "Content-Length: 200000000\r\nExpect: 100-continue\r\n"), 100},
        {post(form, "Content-Length: 20000000\r\nExpect: 100-continue\r\n"), 413},
    };
    for (const auto& [head, status] : cases) EXPECT_EQ(Answer(head), status) << head;
    // And an ordinary request still has its answer.
    EXPECT_EQ(Answer(fmt::format("GET {}/android/res.json HTTP/1.1\r\n\r\n", root)), 200);
}

TEST_F(LibraryServerAbuse, AHeadThatNeverEndsIsCutAtItsLimit) {
    RawHttpClient client(ports.at(0));
    client.Send("GET / HTTP/1.1\r\n");
    const std::string line = "X-Filler: " + std::string(1000, 'x') + "\r\n";
    // What the system holds for the socket is taken at once, so the server's refusal shows when that is full.
    size_t sent = 0;
    while (sent < size_t{256} << 20 && client.Send(line)) sent += line.size();
    EXPECT_LT(sent, size_t{32} << 20) << "the server read on past the limit of a head";
    EXPECT_TRUE(client.Ends(3s));
}

TEST_F(LibraryServerAbuse, SlowClientsCannotHoldEveryWorker) {
    // Each sends a line of its head now and then, and never the end of it.
    std::vector<std::unique_ptr<RawHttpClient>> slow;
    for (int i = 0; i < GuardedHttpServer::kWorkers + 8; ++i) {
        slow.push_back(std::make_unique<RawHttpClient>(ports.at(0)));
        slow.back()->Send("GET / HTTP/1.1\r\n");
    }
    std::atomic<bool> isOver = false;
    std::thread trickle([&] {
        for (int line = 0; !isOver && line < 100; ++line) {
            for (const auto& client : slow) client->Send(fmt::format("X-Line-{}: 1\r\n", line));
            std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(300ms);
    const Clock::time_point asked = Clock::now();
    const int status = Answer("GET / HTTP/1.1\r\n\r\n");
    const Clock::duration waited = Clock::now() - asked;
    isOver = true;
    trickle.join();
    EXPECT_EQ(status, 404);
    EXPECT_LT(waited, GuardedHttpServer::kGrace + 2s);
}

// Connections that hang up unheard, more of them than may wait, while slow clients hold every worker: nobody reads an
// answer to them, and they must not turn away the real request that comes after them.
TEST_F(LibraryServerAbuse, ConnectionsThatHangUpLeaveRoomForARealRequest) {
    std::vector<std::unique_ptr<RawHttpClient>> slow;
    for (int i = 0; i < GuardedHttpServer::kWorkers; ++i) {
        slow.push_back(std::make_unique<RawHttpClient>(ports.at(0)));
        slow.back()->Send("GET / HTTP/1.1\r\n");
    }
    std::this_thread::sleep_for(200ms);
    for (size_t i = 0; i < 2 * GuardedHttpServer::kQueueLimit; ++i) RawHttpClient{ports.at(0)};
    std::this_thread::sleep_for(200ms);
    const Clock::time_point asked = Clock::now();
    EXPECT_EQ(Answer("GET / HTTP/1.1\r\n\r\n"), 404);
    EXPECT_LT(Clock::now() - asked, GuardedHttpServer::kGrace + 2s);
}

TEST_F(LibraryServerAbuse, ARequestThatTricklesInIsCutWhenItsTimeIsUp) {
    RawHttpClient client(ports.at(0));
    const Clock::time_point start = Clock::now();
    client.Send("GET / HTTP/1.1\r\n");
    bool isOpen = true;
    for (int line = 0; isOpen && Clock::now() - start < GuardedHttpServer::kArrivalLimit + 3s; ++line) {
        std::this_thread::sleep_for(200ms);
        isOpen = client.Send(fmt::format("X-Line-{}: 1\r\n", line)) && !client.Ends(1ms);
    }
    EXPECT_FALSE(isOpen);
    EXPECT_GT(Clock::now() - start, GuardedHttpServer::kArrivalLimit - 1s);
    EXPECT_LT(Clock::now() - start, GuardedHttpServer::kArrivalLimit + 2s);
}

/// The most that the process has held in RAM since `ResetPeakResident`, in bytes.
int64_t PeakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) << 10;
    }
    return 0;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

/// An upload of a save as the engine's client sends a large one: a form in parts, its data last.
struct SaveUpload {
    static constexpr std::string_view kBoundary = "kuvo3-upload-boundary";

    std::string Head(const std::string& root, size_t dataSize) const {
        return fmt::format(
            "POST {}/test-api/uploadSD HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
            "boundary={}\r\nContent-Length: {}\r\n\r\n{}",
            root, kBoundary, before.size() + dataSize + after.size(), before);
    }

    std::string before = fmt::format(
        "--{0}\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\nuser_big\r\n--{0}\r\nContent-Disposition: "
        "form-data; name=\"name\"\r\n\r\nbig\r\n--{0}\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n",
        kBoundary);
    std::string after = fmt::format("\r\n--{}--\r\n", kBoundary);
};

// The largest save that the limit allows, sent at a pace that takes it past the time a request has to arrive, as on a
// slow or a loaded device: it is kept whole, and the server's memory stays within a few of its buffers.
TEST_F(LibraryServerAbuse, TheLargestUploadArrivesPastTheArrivalTimeWithinASmallMemory) {
    constexpr size_t kData = 250'000'000, kPiece = 1 << 20;
    const SaveUpload upload;
    const std::string piece(kPiece, 'A');
    RawHttpClient client(ports.at(0));
    ResetPeakResident();
    const int64_t before = PeakResident();
    const Clock::time_point start = Clock::now();
    const Clock::duration pace = GuardedHttpServer::kArrivalLimit + 2s;
    ASSERT_TRUE(client.Send(upload.Head(root, kData)));
    for (size_t sent = 0; sent < kData; sent += kPiece) {
        ASSERT_TRUE(client.Send(std::string_view(piece).substr(0, std::min(kPiece, kData - sent)))) << sent;
        std::this_thread::sleep_until(start + pace * (sent + kPiece) / kData);
    }
    ASSERT_TRUE(client.Send(upload.after));
    EXPECT_EQ(client.Status(30s), 200);
    EXPECT_GT(Clock::now() - start, GuardedHttpServer::kArrivalLimit);
    EXPECT_LT(PeakResident() - before, int64_t{24} << 20) << "the upload was held in memory";

    std::vector<fs::path> saves;
    for (const auto& entry : fs::recursive_directory_iterator(folder / "store" / "saves")) {
        if (entry.is_regular_file()) saves.push_back(entry.path());
    }
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(fs::file_size(saves[0]), kData + std::string_view(R"({"data":"","name":"big","uid":"user_big"})").size());
    const std::string_view tail = R"(AAAA","name":"big","uid":"user_big"})";
    std::ifstream saved(saves[0], std::ios::binary);
    saved.seekg(-static_cast<std::streamoff>(tail.size()), std::ios::end);
    std::string end(tail.size(), '\0');
    saved.read(end.data(), static_cast<std::streamsize>(end.size()));
    EXPECT_EQ(end, tail);
}

TEST_F(LibraryServerAbuse, AnUploadThatStopsIsCutAfterItsStallAndLeavesNoSave) {
    const SaveUpload upload;
    RawHttpClient client(ports.at(0));
    ASSERT_TRUE(client.Send(upload.Head(root, 100'000'000)));
    // Moving for longer than a request has to arrive, then stopping.
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < GuardedHttpServer::kArrivalLimit + 1s) {
        ASSERT_TRUE(client.Send(std::string(64 << 10, 'A')));
        std::this_thread::sleep_for(200ms);
    }
    const Clock::time_point stopped = Clock::now();
    EXPECT_TRUE(
        client.Ends(std::chrono::duration_cast<std::chrono::milliseconds>(GuardedHttpServer::kStallLimit + 3s)));
    EXPECT_GT(Clock::now() - stopped, GuardedHttpServer::kStallLimit - 1s);
    for (const auto& entry : fs::recursive_directory_iterator(folder / "store")) {
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

}  // namespace
}  // namespace Kuvo3
