/*
 * Sends GET requests and form posts as routines that wait for the reply and then hand it to the
 * caller's callbacks. A normal GET starts its routine at once; a listed one joins a queue that a
 * single serving routine empties, taking at most one request per fixed step. The queue, the
 * serving routine's handle and the in-flight count are shared state: serving a request raises the
 * count, and its fetch lowers it once the callback has returned.
 */
#include "ui/managers/net_manager.h"

#include "common/models/game_model.h"
#include "common/tools/log_tools.h"
#include "platform/net/http.h"

namespace KuvoLab {

// `Fetch` calls this after the success callback. A caller may still hold the request, so emptying
// the callbacks here frees what they captured without waiting for that last owner.
void BaseRequest::Destroy() {
    _path.clear();
    _del = nullptr;
    _error = nullptr;
    _getData.reset();
    _coro = {};
}

Ref<NetManager> NetManager::GetInstance() { return GameModel::GetController<NetManager>(); }

std::shared_ptr<BaseRequest> NetManager::StartGet(std::string url, BaseRequest::ResponseDelegate del,
                                                  BaseRequest::ErrorDelegate error, NETWORK_TYPE mode,
                                                  BaseRequest::Query getData) {
    auto request = std::make_shared<BaseRequest>(std::move(url), std::move(del), std::move(error), std::move(getData));
    request->mode = mode;
    if (mode == NETWORK_TYPE::NORMAL) {
        request->_coro = StartRoutine(Fetch(request));
    } else {
        // Queued first: the list's first step runs at once, and an empty list ends it.
        requestList.push_back(request);
        // A list that is still running finds the new request by itself. Starting a second one
        // would take two requests per step from the same queue.
        if (!listCoro.IsRunning()) listCoro = StartRoutine(ServeList());
    }
    return request;
}

Routine NetManager::ServeList() {
    for (;;) {
        if (requestList.empty()) {
            // Requests still in flight are not waited for; their ends count below zero.
            currRequest = 0;
            co_return;
        }
        if (currRequest <= MAX_THREAD) {
            const std::shared_ptr<BaseRequest> next = requestList.front();
            requestList.pop_front();
            // The fetch is started, not awaited, so the list can take its next request while this
            // reply is still pending.
            if (!next->isDie) next->_coro = StartRoutine(Fetch(next));
            ++currRequest;
        }
        co_await NextFixedStep();
    }
}

void NetManager::Post(std::string url, BaseRequest::ResponseDelegate del, BaseRequest::ErrorDelegate error,
                      std::map<std::string, std::string> postData) {
    netCoro = StartRoutine(Send(std::move(url), std::move(del), std::move(error), std::move(postData)));
}

Routine NetManager::Send(std::string url, BaseRequest::ResponseDelegate del, BaseRequest::ErrorDelegate error,
                         std::map<std::string, std::string> postData) {
    HttpRequest request = HttpRequest::Post(url, "application/x-www-form-urlencoded", {});
    // Map keys are const, so the key is copied while the value can be moved.
    for (auto& [key, value] : postData) request.form.emplace_back(key, std::move(value));
    HttpFetch fetch(std::move(request));
    const HttpResponse response = co_await fetch;
    if (!response.IsSuccess()) {
        // An empty error text means there is just a status to report, for example "HTTP 404".
        LogTools::Log(response.error.empty() ? fmt::format("HTTP {}", response.status) : response.error);
        if (error) error(response);
        co_return;
    }
    if (del) del(response);
}

// The pointer is taken by value so that the routine's own frame keeps the request alive across the
// wait, even if the caller drops it.
Routine NetManager::Fetch(std::shared_ptr<BaseRequest> request) {
    std::string address = request->_path;
    if (request->_getData) {
        HttpFields query;
        for (const auto& [key, value] : *request->_getData) query.emplace_back(key, value);
        // Fields follow the map's sorted key order, not the order in which the caller added them.
        address += "?" + EncodeQuery(query);
    }
    HttpFetch fetch(HttpRequest::Get(address));
    const HttpResponse response = co_await fetch;
    const bool listed = request->mode == NETWORK_TYPE::LIST;
    if (!response.IsSuccess()) {
        LogTools::Log(fmt::format(
            "{}\n{}", response.error.empty() ? fmt::format("HTTP {}", response.status) : response.error, address));
        if (request->_error) request->_error(response);
        if (listed) --currRequest;
        co_return;
    }
    if (request->_del) request->_del(response);
    request->Destroy();
    if (listed) --currRequest;
}

}  // namespace KuvoLab
