#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/error.h"

namespace Kuvo3 {

/// The loopback ports on which a process listens, found as any program on the device could find them: from its open
/// sockets and the system's table of connections.
inline std::set<int> ListeningPorts(pid_t pid) {
    std::set<std::string> sockets;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid), failure)) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
        if (target.starts_with("socket:[")) sockets.insert(target.substr(8, target.size() - 9));
    }
    std::set<int> ports;
    std::ifstream table(fmt::format("/proc/{}/net/tcp", pid));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // 0A is a listening socket; 0100007F is 127.0.0.1.
        if (state == "0A" && local.starts_with("0100007F:") && sockets.contains(inode)) {
            ports.insert(std::stoi(local.substr(9), nullptr, 16));
        }
    }
    return ports;
}

/// One connection to a loopback port, that sends what it is given as it is given it.
class RawHttpClient {
public:
    explicit RawHttpClient(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        if (socket_ < 0 || connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            throw platform::Error("Cannot connect to port {}", port);
        }
    }
    ~RawHttpClient() { close(socket_); }
    RawHttpClient(const RawHttpClient&) = delete;

    /// False once the server has closed the connection.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(sent);
        }
        return true;
    }

    /// The status of the answer; 0 when the connection ends without one, -1 when nothing comes in time.
    int Status(std::chrono::milliseconds patience = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + patience;
        std::string head;
        while (head.find("\r\n") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{.fd = socket_, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) return -1;
            char buffer[512];
            const ssize_t count = recv(socket_, buffer, sizeof(buffer), 0);
            if (count <= 0) return 0;
            head.append(buffer, count);
        }
        int status = 0;
        std::sscanf(head.c_str(), "HTTP/1.%*d %d", &status);
        return status;
    }

    /// Whether the server ends the connection within `patience`, whatever it says first.
    bool Ends(std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{.fd = socket_, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[4096];
            if (recv(socket_, buffer, sizeof(buffer), 0) <= 0) return true;
        }
    }

private:
    int socket_;
};

}  // namespace Kuvo3
