/*
 * Runs an httplib server on a thread of its own and answers from a table of replies by path. The
 * handler and the test's calls run on different threads and share the replies and the recorded
 * requests, so both sides take `lock_`. Replies can thus be changed while the server runs, and
 * count from the next request on.
 */
#include "support/engine_stand_in_server.h"

#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

namespace Kuvo3 {

class StandInServer::Impl {
public:
    explicit Impl(Reply otherwise) : otherwise_(std::move(otherwise)) {
        const auto answer = [this](const httplib::Request& in, httplib::Response& out) {
            const std::scoped_lock guard(lock_);
            Request kept{.method = in.method, .path = in.path, .body = in.body};
            for (const auto& [name, value] : in.params) kept.params.emplace(name, value);
            for (const auto& [name, value] : in.headers) kept.headers.emplace(name, value);
            // A form sent as multipart carries its fields as files.
            for (const auto& [name, field] : in.files) kept.params.emplace(name, field.content);
            // Recorded before the response goes out, so a client that has its answer finds its
            // request in `Requests`.
            requests_.push_back(std::move(kept));
            // The path comes without its query: a reply set for "/a" also answers "/a?x=1", whose
            // x is in `params`.
            const auto own = replies_.find(in.path);
            const Reply& reply = own != replies_.end() ? own->second : otherwise_;
            out.status = reply.status;
            out.set_content(reply.body, reply.type);
        };
        server_.Get(".*", answer).Post(".*", answer).set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port is known when the constructor builds
        // the address. The wait below matters too: `stop` does nothing on a server that is not yet
        // running, and joining the thread would then hang.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::jthread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~Impl() { server_.stop(); }

    int port_ = 0;
    mutable std::mutex lock_;
    Reply otherwise_;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;

private:
    httplib::Server server_;
    // Declared last so that it is destroyed, and joined, first, while the server and the records
    // its handler uses still exist.
    std::jthread thread_;
};

std::string StandInServer::Request::Param(const std::string& name) const {
    const auto found = params.find(name);
    return found != params.end() ? found->second : std::string();
}

std::string StandInServer::Request::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        // Ignores case but compares whole names: "content-type" finds "Content-Type", "Content"
        // does not.
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            return value;
        }
    }
    return {};
}

StandInServer::StandInServer(Reply otherwise)
    : impl_(std::make_unique<Impl>(std::move(otherwise))), address_(fmt::format("http://127.0.0.1:{}", impl_->port_)) {}

StandInServer::StandInServer() : StandInServer(Reply{.body = "", .status = 404}) {}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it.
StandInServer::~StandInServer() = default;

void StandInServer::Answer(const std::string& path, Reply reply) {
    const std::scoped_lock guard(impl_->lock_);
    impl_->replies_[path] = std::move(reply);
}

void StandInServer::AnswerOtherwise(Reply reply) {
    const std::scoped_lock guard(impl_->lock_);
    impl_->otherwise_ = std::move(reply);
}

// Returns a copy, which later requests do not change.
std::vector<StandInServer::Request> StandInServer::Requests(const std::string& path) const {
    const std::scoped_lock guard(impl_->lock_);
    std::vector<Request> found = impl_->requests_;
    if (!path.empty()) std::erase_if(found, [&](const Request& request) { return request.path != path; });
    return found;
}

}  // namespace Kuvo3
