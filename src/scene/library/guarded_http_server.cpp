#include "scene/library/guarded_http_server.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <ranges>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/scoped.h"

namespace Kuvo3 {
namespace {

using namespace std::chrono_literals;
using Clock = GuardedHttpServer::Clock;

void IpAndPort(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

/// Methods whose body the server reads whenever one is announced.
bool ReadsBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

/// Answers a connection that finds no room with 503, without reading it, and closes it.
void Refuse(socket_t socket) {
    constexpr std::string_view kBusy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const ssize_t sent = send(socket, kBusy.data(), kBusy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

}  // namespace

/// Keeps the connections that wait for a worker, at most `kQueueLimit` of them, and serves them on `kWorkers` threads.
///
/// The library hands over each connection as a task, which runs at once, on the thread that accepts, and gives the
/// socket to `Admit`; so the workers know the sockets that wait, and can see which of them have sent something.
class GuardedHttpServer::Workers final : public httplib::TaskQueue {
public:
    explicit Workers(GuardedHttpServer& server) : server_(server) {
        for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~Workers() override {
        if (!threads_.empty() && threads_.front().joinable()) shutdown();
    }

    void enqueue(std::function<void()> task) override { task(); }

    /// Queues a connection just accepted, or refuses it when there is no room.
    void Admit(socket_t socket) {
        {
            const std::scoped_lock guard(mutex_);
            if (isShutDown_) {
                ::close(socket);
                return;
            }
            if (queue_.size() >= kQueueLimit) DropGone();
            if (queue_.size() >= kQueueLimit) {
                const std::vector<Client> clients = Clients();
                const auto silent = std::ranges::find(clients, Client::Silent);
                if (silent == clients.end()) {
                    Refuse(socket);
                    return;
                }
                const auto waiting = queue_.begin() + (silent - clients.begin());
                Refuse(waiting->socket);
                queue_.erase(waiting);
            }
            queue_.push_back({socket, Clock::now()});
            server_.waiting_ = static_cast<int>(queue_.size());
        }
        ready_.notify_one();
    }

    /// Closes what still waits: the server has stopped. The server counts as running until the workers have ended, so
    /// they are told, or those that wait for a slow client would wait out its time.
    void shutdown() override {
        {
            const std::scoped_lock guard(mutex_);
            isShutDown_ = true;
            server_.isStopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        for (const Waiting& waiting : queue_) ::close(waiting.socket);
        queue_.clear();
        server_.waiting_ = 0;
        server_.workers_ = nullptr;
    }

private:
    struct Waiting {
        socket_t socket;
        Clock::time_point accepted;
    };

    /// What the client of a waiting connection has done: sent nothing yet, sent something, or hung up before sending.
    enum class Client { Silent, Sent, Gone };

    /// The clients of the waiting connections, in the queue's order. Under the lock.
    std::vector<Client> Clients() const {
        std::vector<pollfd> entries;
        entries.reserve(queue_.size());
        for (const Waiting& waiting : queue_) {
            entries.push_back({.fd = waiting.socket, .events = POLLIN | POLLRDHUP, .revents = 0});
        }
        if (poll(entries.data(), entries.size(), 0) < 0) return std::vector<Client>(queue_.size(), Client::Silent);
        std::vector<Client> clients;
        clients.reserve(entries.size());
        for (const pollfd& entry : entries) {
            char first = 0;
            const bool hungUp =
                (entry.revents & (POLLHUP | POLLERR)) ||
                ((entry.revents & POLLRDHUP) && recv(entry.fd, &first, 1, MSG_PEEK | MSG_DONTWAIT) == 0);
            clients.push_back(hungUp ? Client::Gone : entry.revents ? Client::Sent : Client::Silent);
        }
        return clients;
    }

    /// Closes the waiting connections whose clients hung up without a word: nobody reads an answer to them, and a
    /// flood of such connections would otherwise fill the queue and turn real clients away. Under the lock.
    void DropGone() {
        const std::vector<Client> clients = Clients();
        for (size_t i = clients.size(); i-- > 0;) {
            if (clients[i] != Client::Gone) continue;
            ::close(queue_[i].socket);
            queue_.erase(queue_.begin() + static_cast<ptrdiff_t>(i));
        }
    }

    void Work() {
        while (true) {
            Waiting next;
            {
                std::unique_lock guard(mutex_);
                ready_.wait(guard, [this] { return !queue_.empty() || isShutDown_; });
                if (isShutDown_) return;
                // A client that has spoken, or gone, takes no worker's time waiting.
                const std::vector<Client> clients = Clients();
                const auto spoken =
                    std::ranges::find_if(clients, [](Client client) { return client != Client::Silent; });
                const auto taken = queue_.begin() + (spoken == clients.end() ? 0 : spoken - clients.begin());
                next = *taken;
                queue_.erase(taken);
                server_.waiting_ = static_cast<int>(queue_.size());
            }
            server_.Serve(next.socket, next.accepted);
        }
    }

    GuardedHttpServer& server_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Waiting> queue_;
    bool isShutDown_ = false;
    std::vector<std::thread> threads_;
};

/// One client's socket, read within the limits of its request.
class GuardedHttpServer::Connection final : public httplib::Stream {
public:
    Connection(const GuardedHttpServer& server, socket_t socket, Clock::time_point accepted)
        : server_(server), socket_(socket), accepted_(accepted), deadline_(accepted + kArrivalLimit) {}

    /// Lets the body of `length` bytes follow the head.
    void AllowBody(size_t length) {
        budget_ = kHeadLimit + length;
        isInBody_ = true;
    }

    bool is_readable() const override { return Await(POLLIN, deadline_); }
    bool is_writable() const override { return Await(POLLOUT, deadline_ + (kExchangeLimit - kArrivalLimit)); }

    ssize_t read(char* ptr, size_t size) override {
        if (next_ < filled_) return Take(ptr, size);
        if (received_ >= budget_ || !is_readable()) return -1;
        // The head is read a byte at a time and the body in small pieces, so both go through a buffer, which takes
        // what the socket holds in one call.
        const bool isSmall = size < buffer_.size();
        const size_t wanted = std::min(budget_ - received_, isSmall ? buffer_.size() : size);
        ssize_t count = 0;
        do {
            count = recv(socket_, isSmall ? buffer_.data() : ptr, wanted, 0);
        } while (count < 0 && errno == EINTR);
        if (count <= 0) return count;
        received_ += count;
        // A body that keeps arriving may take longer than the head's time; one that stops for as long is cut.
        if (isInBody_) deadline_ = std::max(deadline_, Clock::now() + kStallLimit);
        if (!isSmall) return count;
        next_ = 0;
        filled_ = count;
        return Take(ptr, size);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return send(socket_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) IpAndPort(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) IpAndPort(address, ip, port);
    }
    socket_t socket() const override { return socket_; }

private:
    ssize_t Take(char* ptr, size_t size) {
        const size_t count = std::min(size, filled_ - next_);
        std::copy_n(buffer_.data() + next_, count, ptr);
        next_ += count;
        return static_cast<ssize_t>(count);
    }

    /// Whether the socket is ready before `deadline`. False as soon as the server stops, and at once when a client
    /// waits for a worker and this one has had its time.
    bool Await(short events, Clock::time_point deadline) const {
        while (true) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline || !server_.is_running() || server_.isStopping_) return false;
            const bool givesWay = server_.Waiting() > 0 && now - accepted_ > kGrace;
            // In slices, so that a stop or a client in the queue is noticed.
            const auto slice =
                givesWay ? 0ms : std::min(50ms, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
            pollfd entry{.fd = socket_, .events = events, .revents = 0};
            const int ready = poll(&entry, 1, static_cast<int>(slice.count()));
            if (ready > 0) return true;
            if ((ready < 0 && errno != EINTR) || givesWay) return false;
        }
    }

    const GuardedHttpServer& server_;
    const socket_t socket_;
    const Clock::time_point accepted_;
    Clock::time_point deadline_;  ///< Of the next byte.
    bool isInBody_ = false;
    size_t budget_ = kHeadLimit;
    size_t received_ = 0;
    std::vector<char> buffer_ = std::vector<char>(kReadBuffer);
    size_t next_ = 0, filled_ = 0;
};

thread_local GuardedHttpServer::Connection* GuardedHttpServer::serving_ = nullptr;

GuardedHttpServer::GuardedHttpServer() {
    new_task_queue = [this] {
        auto* workers = new Workers(*this);
        workers_ = workers;
        isStopping_ = false;
        return workers;
    };
    set_keep_alive_max_count(1);
    // A client that asks before it sends its body is answered as the body would be.
    set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
        const int refusal = Admit(request);
        if (!refusal) return 100;
        response.status = refusal;
        return refusal;
    });
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        const int refusal = Admit(request);
        if (!refusal) return HandlerResponse::Unhandled;
        response.status = refusal;
        return HandlerResponse::Handled;
    });
}

GuardedHttpServer::~GuardedHttpServer() = default;

void GuardedHttpServer::AcceptBodies(const std::string& path, size_t limit) {
    bodyLimits_[path] = limit;
    // The library's own bound as well, for whatever might pass the routes.
    set_payload_max_length(std::ranges::max(bodyLimits_ | std::views::values));
}

int GuardedHttpServer::Admit(const httplib::Request& request) const {
    if (!ReadsBody(request.method)) return 0;  // A body of any other method is never read.
    const auto route = bodyLimits_.find(request.path);
    const bool takesBody = request.method == "POST" && route != bodyLimits_.end();
    const std::string stated = request.get_header_value("Content-Length");
    if (request.has_header("Transfer-Encoding") || stated.empty()) return takesBody ? 411 : 404;
    // Two lengths leave it open where the body ends, and so where another request would begin.
    if (request.get_header_value_count("Content-Length") > 1) return 400;

    size_t length = 0;
    const auto [end, fault] = std::from_chars(stated.data(), stated.data() + stated.size(), length);
    if (fault == std::errc::result_out_of_range) return takesBody ? 413 : 404;
    if (fault != std::errc() || end != stated.data() + stated.size()) return 400;
    if (length == 0) return 0;
    if (!takesBody) return 404;
    if (length > route->second) return 413;
    const std::string encoding = request.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") return 415;
    if (serving_) serving_->AllowBody(length);
    return 0;
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    Workers* workers = workers_;
    if (!workers) {
        ::close(sock);
        return false;
    }
    workers->Admit(sock);
    return true;
}

void GuardedHttpServer::Serve(socket_t sock, Clock::time_point accepted) {
    {
        Connection connection(*this, sock, accepted);
        const platform::ScopedValue current(serving_, &connection);
        bool isClosed = false;
        process_request(connection, /*close_connection=*/true, isClosed, nullptr);
    }
    // Closed with a refused body still coming, the socket would be reset, and the client might lose the answer
    // before it reads it; so what follows is taken for a moment and dropped.
    ::shutdown(sock, SHUT_WR);
    char ignored[4096];
    const Clock::time_point until = Clock::now() + 100ms;
    for (size_t drained = 0; drained < kHeadLimit && Clock::now() < until;) {
        pollfd entry{.fd = sock, .events = POLLIN, .revents = 0};
        if (poll(&entry, 1, 20) <= 0) break;
        const ssize_t count = recv(sock, ignored, sizeof(ignored), 0);
        if (count <= 0) break;
        drained += count;
    }
    ::close(sock);
}

}  // namespace Kuvo3
