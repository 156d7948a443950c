// The content server of a running editor, attacked from outside as any program on the device could attack it: its
// port is found from the process's sockets, never from its log. Every request goes to 127.0.0.1, and the attack
// ends by itself.

#include <fstream>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scene/library/guarded_http_server.h"
#include "support/raw_http_client.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// The editor, playing the steps that it is given one by one on its standard input, its log kept in a file.
class Editor {
public:
    Editor(const std::filesystem::path& data, const std::filesystem::path& log) {
        std::vector<std::string> words = {KUVO3_PROGRAM, "run", "--editor", "--data", data.string(), "-"};
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        int steps[2];
        if (pipe2(steps, O_CLOEXEC) != 0) throw platform::Error("No pipe");
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const int logged = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(steps[0], STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(logged, STDERR_FILENO);
            execv(KUVO3_PROGRAM, arguments.data());
            _exit(127);
        }
        close(steps[0]);
        close(quiet);
        close(logged);
        steps_ = steps[1];
    }
    ~Editor() {
        if (steps_ >= 0) close(steps_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t Pid() const { return pid_; }

    void Play(std::string_view step) {
        const std::string line = std::string(step) + "\n";
        if (write(steps_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            throw platform::Error("The editor takes no more steps");
        }
    }

    /// Ends the steps and waits for the editor to end; its exit status.
    int Finish() {
        close(std::exchange(steps_, -1));
        int status = 0;
        waitpid(std::exchange(pid_, 0), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// Resident memory in bytes.
    size_t Memory() const {
        std::ifstream status(fmt::format("/proc/{}/status", pid_));
        for (std::string key; status >> key;) {
            if (size_t kilobytes = 0; key == "VmRSS:" && status >> kilobytes) return kilobytes << 10;
        }
        return 0;
    }

    /// Open file descriptors.
    size_t Descriptors() const {
        std::error_code unreadable;
        const std::filesystem::directory_iterator entries(fmt::format("/proc/{}/fd", pid_), unreadable);
        return unreadable ? 0 : static_cast<size_t>(std::distance(entries, {}));
    }

private:
    pid_t pid_ = 0;
    int steps_ = -1;
};

TEST(LibraryServerAttack, ARunningEditorsServerKeepsItsMemoryItsWorkersAndItsSecret) {
    const platform::TemporaryFolder folder;
    const std::filesystem::path log = folder / "log.txt";
    Editor editor(folder / "data", log);
    // The editor asks its library for the tree as it starts, and so starts the server.
    std::set<int> ports;
    for (const Clock::time_point until = Clock::now() + 60s; ports.empty() && Clock::now() < until;) {
        editor.Play(R"({"frames": 10})");
        std::this_thread::sleep_for(100ms);
        ports = ListeningPorts(editor.Pid());
    }
    ASSERT_EQ(ports.size(), 1u);
    const int port = *ports.begin();
    editor.Play(R"({"frames": 60})");
    std::this_thread::sleep_for(1s);

    // Four bodies of 1.5 GB announced, and the first 16 MB of each sent, off any route.
    const size_t before = editor.Memory();
    std::vector<std::thread> senders;
    std::vector<int> statuses(4);
    for (int& status : statuses) {
        senders.emplace_back([port, &status] {
            RawHttpClient client(port);
            client.Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1610612736\r\n\r\n");
            const std::string piece(1 << 20, 'x');
            for (int i = 0; i < 16 && client.Send(piece); ++i) {
            }
            status = client.Status(3s);
        });
    }
    for (std::thread& sender : senders) sender.join();
    EXPECT_THAT(statuses, testing::Each(testing::AnyOf(404, 0)));
    EXPECT_LT(editor.Memory(), before + (32 << 20));

    // Thousands of connections that send nothing, made as fast as the system lets them be.
    {
        rlimit descriptors{};
        getrlimit(RLIMIT_NOFILE, &descriptors);
        descriptors.rlim_cur = std::min<rlim_t>(descriptors.rlim_max, 8192);
        setrlimit(RLIMIT_NOFILE, &descriptors);
        const size_t held = editor.Descriptors();
        std::vector<int> flood;
        const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        while (flood.size() < std::min<size_t>(3000, descriptors.rlim_cur - 200)) {
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ASSERT_GE(socket, 0);
            connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
            flood.push_back(socket);
        }
        std::this_thread::sleep_for(1s);
        // Each connection that the engine holds costs it a descriptor, and a process has few of them.
        EXPECT_LT(editor.Descriptors(), held + GuardedHttpServer::kWorkers + GuardedHttpServer::kQueueLimit + 16);
        const Clock::time_point asked = Clock::now();
        RawHttpClient ordinary(port);
        ordinary.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(ordinary.Status(20s), 404);
        const Clock::duration waited = Clock::now() - asked;
        EXPECT_LT(waited, GuardedHttpServer::kGrace + 2s);
        for (const int socket : flood) close(socket);
    }

    // More slow clients than there are workers, each sending a line of its head now and then.
    std::vector<std::unique_ptr<RawHttpClient>> slow;
    for (int i = 0; i < GuardedHttpServer::kWorkers + 8; ++i) {
        slow.push_back(std::make_unique<RawHttpClient>(port));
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
    RawHttpClient ordinary(port);
    ordinary.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const int status = ordinary.Status(20s);
    const Clock::duration waited = Clock::now() - asked;
    isOver = true;
    trickle.join();
    EXPECT_EQ(status, 404);
    EXPECT_LT(waited, GuardedHttpServer::kGrace + 2s);

    // The slow clients still hold their connections, and the editor ends without waiting out their time.
    const Clock::time_point ending = Clock::now();
    editor.Play(R"({"frames": 10})");
    EXPECT_EQ(editor.Finish(), 0);
    EXPECT_LT(Clock::now() - ending, GuardedHttpServer::kArrivalLimit / 2);
    // The log names the port, and never the path that opens the server.
    std::ifstream lines(log);
    const std::regex secret(fmt::format(R"(127\.0\.0\.1:{}/[0-9a-f]{{32}})", port));
    bool namesPort = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, secret)) << line;
        namesPort = namesPort || line.find(fmt::format("127.0.0.1:{}/(secret)", port)) != std::string::npos;
    }
    EXPECT_TRUE(namesPort);
}

}  // namespace
}  // namespace Kuvo3
