#include "platform/net/http.h"

#include <array>
#include <atomic>
#include <unordered_set>

#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/net/transfer_thread.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/worker.h"

namespace platform {

/// The main thread's half of a request. The callbacks stay here, so the network thread never destroys what they hold.
struct detail::PendingHttpCall {
    uint64_t transfer = 0;
    std::string url;
    HttpCompletion completed;
    HttpProgress progress;
    bool isRunning = true;
};

namespace {

using Call = detail::PendingHttpCall;

struct HttpClient {
    // A callback may hold the last reference to something that aborts its request when it is destroyed.
    ~HttpClient() {
        for (const auto& call : calls) call->isRunning = false;
    }

    std::unordered_set<std::shared_ptr<Call>> calls;
    TransferThread transfers;
};

void Complete(const std::shared_ptr<Call>& call, const HttpResponse& response) {
    if (!call || !std::exchange(call->isRunning, false)) return;
    EngineLocal<HttpClient>().calls.erase(call);
    if (call->completed) Guarded([&] { call->completed(response); });
}

void ReportProgress(const std::shared_ptr<Call>& call, int64_t received, int64_t total) {
    if (call && call->isRunning && call->progress) Guarded([&] { call->progress(received, total); });
}

/// Passes on the latest count, with at most one message on its way to the main thread.
HttpProgress RelayProgress(std::weak_ptr<Call> call) {
    constexpr int64_t kDelivered = -1;
    return [call, latest = std::make_shared<std::atomic<int64_t>>(kDelivered)](int64_t received, int64_t total) {
        if (latest->exchange(received) != kDelivered) return;
        PostToMainThread([=] { ReportProgress(call.lock(), latest->exchange(int64_t{kDelivered}), total); });
    };
}

std::function<void(HttpResponse)> RelayCompletion(std::weak_ptr<Call> call) {
    // The network thread lets the work go with the transfer: after posting its answer, or on dropping it unanswered.
    return [call, work = std::make_shared<BackgroundWork>()](HttpResponse arrived) {
        work->Post([call, response = std::move(arrived)] {
            const int64_t size = std::ssize(response.body);
            if (response.IsSuccess()) ReportProgress(call.lock(), size, size);
            Complete(call.lock(), response);
        });
    };
}

}  // namespace

std::string EscapeUrl(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const bool isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             Contains("-._~", std::string_view(&c, 1));
        escaped += isPlain ? std::string(1, c) : fmt::format("%{:02X}", static_cast<uint8_t>(c));
    }
    return escaped;
}

std::string EncodeQuery(const HttpFields& fields) {
    std::vector<std::string> entries;
    for (const auto& [name, value] : fields) entries.push_back(EscapeUrl(name) + '=' + EscapeUrl(value));
    return Join(entries, "&");
}

HttpRequest HttpRequest::Get(std::string url) { return {.url = std::move(url)}; }

HttpRequest HttpRequest::Post(std::string url, std::string contentType, std::string body) {
    return {Method::Post, std::move(url), {{"Content-Type", std::move(contentType)}}, std::move(body)};
}

std::string_view ToString(HttpState state) {
    constexpr std::array kNames = {"Finished", "Error", "Aborted", "ConnectionTimedOut", "TimedOut"};
    return At(kNames, static_cast<int>(state));
}

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool HttpCall::IsRunning() const {
    const auto call = call_.lock();
    return call && call->isRunning;
}

void HttpCall::Abort() const {
    if (!IsRunning()) return;
    const auto call = call_.lock();
    EngineLocal<HttpClient>().transfers.Cancel(call->transfer);
    Complete(call, {.state = HttpState::Aborted, .url = call->url, .error = "The request was aborted"});
}

HttpCall SendHttp(HttpRequest request, HttpCompletion completed, HttpProgress progress) {
    // Asked for first, so that a temporary data folder outlasts the thread that writes into it.
    ResponseCache cache(DataFolder() / "http_cache");
    HttpClient& client = EngineLocal<HttpClient>();
    const auto call = std::make_shared<Call>(Call{0, request.url, std::move(completed), std::move(progress)});
    // On a stepped clock the next frame waits for the whole answer, so the counts on the way would only tell how the
    // bytes happened to arrive: a run there hears of the whole, as the answer comes.
    const bool relaysProgress = call->progress && !Clock::IsStepped();
    call->transfer = client.transfers.Start({.request = std::move(request),
                                             .cache = std::move(cache),
                                             .progress = relaysProgress ? RelayProgress(call) : nullptr,
                                             .completed = RelayCompletion(call)});
    client.calls.insert(call);
    return HttpCall(call);
}

HttpFetch::HttpFetch(HttpRequest request, HttpProgress progress)
    : call_(SendHttp(
          std::move(request), [this](const HttpResponse& response) { response_ = response; }, std::move(progress))) {}

void HttpFetch::Awaiter::await_suspend(Routine::Handle routine) const {
    Wait{.isOver = [awaited = response] { return awaited->has_value(); }}.await_suspend(routine);
}

}  // namespace platform
