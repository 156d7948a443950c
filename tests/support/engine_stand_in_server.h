#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kuvo3 {

/// An HTTP server on a free loopback port that answers what a test tells it to, for as long as it lives, and keeps
/// every request it was sent. A path without an answer gets the default one.
class StandInServer {
public:
    struct Reply {
        std::string body;
        int status = 200;
        std::string type = "text/plain";
    };
    /// What arrived, as the test looks at it.
    struct Request {
        std::string method, path, body;
        std::multimap<std::string, std::string> params, headers;

        /// The first value of that field or header, or the empty text.
        std::string Param(const std::string& name) const;
        std::string Header(const std::string& name) const;
    };

    /// Answers every path with `otherwise` until told more; with a bare 404 by default.
    explicit StandInServer(Reply otherwise);
    StandInServer();
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    /// "http://127.0.0.1:port", without a slash at the end.
    const std::string& Address() const { return address_; }

    void Answer(const std::string& path, Reply reply);
    /// The answer of every path that has none of its own.
    void AnswerOtherwise(Reply reply);

    /// The requests to that path, oldest first; all of them for an empty path.
    std::vector<Request> Requests(const std::string& path = {}) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    std::string address_;
};

}  // namespace Kuvo3
