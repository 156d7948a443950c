#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/models/base_manager.h"

namespace platform {
struct HttpResponse;
}

namespace KuvoLab {

/// How a GET is run: at once, or in a list served one request after another.
enum class NETWORK_TYPE { NORMAL = 0, LIST = 1 };

/// One GET of the request manager.
struct BaseRequest {
    using ResponseDelegate = std::function<void(const HttpResponse&)>;
    using ErrorDelegate = std::function<void(const HttpResponse&)>;

    using Query = std::optional<std::map<std::string, std::string>>;

    BaseRequest(std::string path, ResponseDelegate del, ErrorDelegate error, Query getData)
        : _path(std::move(path)), _del(std::move(del)), _error(std::move(error)), _getData(std::move(getData)) {}

    std::string _path;
    ResponseDelegate _del;
    ErrorDelegate _error;
    Query _getData;  ///< None for no query text; an empty one gives a lone "?".
    RoutineHandle _coro;
    NETWORK_TYPE mode = NETWORK_TYPE::NORMAL;
    bool isDie = false;  ///< A queued request that is dropped instead of sent.

    /// Drops the address, the callbacks, the query and the routine.
    void Destroy();
};

/// Runs the editor's web requests as routines of its own.
class NetManager final : public BaseManager {
public:
    /// At most this many list requests are counted in flight before the list waits.
    static constexpr int MAX_THREAD = 8;

    /// The registered manager, or none.
    static Ref<NetManager> GetInstance();

    /// A GET: `del` gets the reply of a success; an error is logged with the address and goes to `error`.
    std::shared_ptr<BaseRequest> Get(std::string url, NETWORK_TYPE mode, BaseRequest::ResponseDelegate del,
                                     BaseRequest::ErrorDelegate error = {}, BaseRequest::Query getData = {}) {
        return StartGet(std::move(url), std::move(del), std::move(error), mode, std::move(getData));
    }
    std::shared_ptr<BaseRequest> Get(std::string url, BaseRequest::ResponseDelegate del,
                                     BaseRequest::ErrorDelegate error = {}, BaseRequest::Query getData = {}) {
        return StartGet(std::move(url), std::move(del), std::move(error), NETWORK_TYPE::NORMAL, std::move(getData));
    }
    /// Makes the request and starts it (`NORMAL`) or queues it (`LIST`).
    std::shared_ptr<BaseRequest> StartGet(std::string url, BaseRequest::ResponseDelegate del,
                                          BaseRequest::ErrorDelegate error, NETWORK_TYPE mode,
                                          BaseRequest::Query getData);

    /// Posts a form of one field per entry of `postData`. Any number may be in flight; each calls its own callbacks.
    void Post(std::string url, BaseRequest::ResponseDelegate del, BaseRequest::ErrorDelegate error = {},
              std::map<std::string, std::string> postData = {});

    int InFlight() const { return currRequest; }

private:
    Routine Fetch(std::shared_ptr<BaseRequest> request);
    Routine ServeList();
    Routine Send(std::string url, BaseRequest::ResponseDelegate del, BaseRequest::ErrorDelegate error,
                 std::map<std::string, std::string> postData);

    std::deque<std::shared_ptr<BaseRequest>> requestList;
    RoutineHandle listCoro;
    int currRequest = 0;
    RoutineHandle netCoro;  ///< The latest post.
};

}  // namespace KuvoLab
