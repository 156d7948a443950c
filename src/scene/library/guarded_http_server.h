#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <string>

#include <httplib.h>

namespace Kuvo3 {

/// An HTTP server that any program on the device may reach, so that no client can take more than its share.
///
/// One request per connection. A request has to arrive within `kArrivalLimit` of its connection, or, for a body that
/// takes longer, keep arriving: a body whose bytes stop for `kStallLimit` is cut. Its answer has to be taken within
/// `kExchangeLimit` less `kArrivalLimit` of the last byte read. The socket is read `kReadBuffer` bytes at a time at
/// most, whatever the size of the body, so a connection holds no more than that beside what its route keeps. While a
/// connection waits for a worker, one that has taken longer than `kGrace` and has to wait for its client gives way. At
/// most `kQueueLimit` connections wait, and a worker takes one whose client has sent something before one that is
/// silent; past the limit, those whose clients hung up unheard are closed, then the oldest silent connection to make
/// room, or when every one has sent something, the newcomer is answered 503 and closed. So a flood of connections holds
/// neither memory nor descriptors beyond that, and a real request still finds a worker.
///
/// A body is read only on a route that takes one, only when its length is stated and within that route's limit, and
/// only as it is sent: never compressed or in chunks. The rest is refused before the body is read: 404 off the routes,
/// 411 without a length, 413 when too long, 415 when compressed, and 400 with two lengths.
class GuardedHttpServer : public httplib::Server {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kWorkers = 16;
    static constexpr size_t kHeadLimit = 64 << 10;  ///< Request line and headers.
    static constexpr Clock::duration kArrivalLimit = std::chrono::seconds(10);
    static constexpr Clock::duration kExchangeLimit = std::chrono::seconds(60);
    static constexpr Clock::duration kStallLimit = std::chrono::seconds(10);
    static constexpr size_t kReadBuffer = 64 << 10;
    static constexpr Clock::duration kGrace = std::chrono::seconds(2);
    /// Far more than the engine's own client ever keeps open at once.
    static constexpr size_t kQueueLimit = 64;

    GuardedHttpServer();
    ~GuardedHttpServer() override;

    /// Lets POST requests to `path` carry a body of up to `limit` bytes. Every other route takes none.
    void AcceptBodies(const std::string& path, size_t limit);

    /// Connections that wait for a worker.
    int Waiting() const { return waiting_; }

private:
    class Workers;
    class Connection;

    /// Called on the thread that accepts connections: hands the socket to the workers.
    bool process_and_close_socket(socket_t sock) override;
    /// Serves one connection on a worker, and closes it.
    void Serve(socket_t sock, Clock::time_point accepted);
    /// 0 when the request may go on to be read, else the status that refuses it.
    int Admit(const httplib::Request& request) const;

    static thread_local Connection* serving_;  ///< The connection that this worker reads.

    std::map<std::string, size_t> bodyLimits_;
    std::atomic<int> waiting_ = 0;
    std::atomic<Workers*> workers_ = nullptr;  ///< While the server listens.
    std::atomic<bool> isStopping_ = false;     ///< Once it has stopped listening.
};

}  // namespace Kuvo3
