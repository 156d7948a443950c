#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/runtime/routine.h"

// The HTTP client. Transfers run on a thread that starts with the first request; everything here is for the main
// thread, and every callback runs there. Certificates are verified, and redirects lead only to HTTP and HTTPS.

namespace platform {

/// Names and values in order: headers, form fields or the entries of a query.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

/// Percent-escapes every byte but letters, digits and "-._~".
std::string EscapeUrl(std::string_view text);

/// "a=1&b=2", with names and values escaped.
std::string EncodeQuery(const HttpFields& fields);

struct HttpRequest {
    enum class Method { Get, Post };

    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url, std::string contentType, std::string body);

    Method method = Method::Get;
    std::string url;
    HttpFields headers;
    std::string body;

    /// Unless empty, replaces the body and its content type. It is URL-encoded, or multipart when a value is longer
    /// than 256 characters.
    HttpFields form;

    double timeoutSeconds = 60;  ///< For the whole transfer, in real time. 0 is no limit.
    double connectTimeoutSeconds = 20;

    /// Keeps the reply to a GET in the data folder, and asks the server next time whether it has changed. If not,
    /// the response has the status 304 and the kept body.
    bool useCache = true;

    /// Lets "file://" followed by a plain path read that file. Leave it off for an address that came from outside.
    bool allowFiles = false;
};

enum class HttpState { Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

/// The name of the enumerator, such as "Finished".
std::string_view ToString(HttpState state);

struct HttpResponse {
    /// A whole reply arrived with a status of 200 to 299, or 304.
    bool IsSuccess() const { return state == HttpState::Finished && (status / 100 == 2 || status == 304); }

    std::string_view Text() const { return AsText(body); }

    /// The first header of this name in any case, or the empty text.
    std::string Header(std::string_view name) const;

    HttpState state = HttpState::Error;  ///< `Finished` for every whole reply, whatever its status.
    std::string url;                     ///< As requested.
    int status = 0;                      ///< 0 without a whole reply, and then the body is empty too.
    std::string statusMessage;
    HttpFields headers;
    Bytes body;
    std::string error;  ///< What went wrong, for a person; empty on success.
    bool isFromCache = false;
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

/// Told how much of a successful reply has come. The two are equal once only, at the end.
using HttpProgress = std::function<void(int64_t received, int64_t total)>;

namespace detail {
struct PendingHttpCall;
}

/// Names a sent request. It may be dropped, or kept beyond the request's end.
class HttpCall {
public:
    HttpCall() = default;
    explicit HttpCall(std::weak_ptr<detail::PendingHttpCall> call) : call_(std::move(call)) {}

    /// False from the moment that the completion is called.
    bool IsRunning() const;

    /// Ends a running request, and calls its completion with `Aborted` before returning.
    void Abort() const;

    friend bool operator==(const HttpCall& a, const HttpCall& b) {
        return !a.call_.owner_before(b.call_) && !b.call_.owner_before(a.call_);
    }

private:
    std::weak_ptr<detail::PendingHttpCall> call_;
};

/// Calls `completed` exactly once, in a later frame or from `Abort`, unless the engine ends first. Every failure,
/// a malformed address included, is reported there. `progress` hears the bytes received so far as they come, and the
/// whole just before a success; on a stepped clock only the whole.
HttpCall SendHttp(HttpRequest request, HttpCompletion completed, HttpProgress progress = {});

/// A request for a routine to await. It is aborted when it goes out of scope, so stopping the routine stops it.
///
///     HttpFetch fetch(HttpRequest::Get(url));
///     const HttpResponse response = co_await fetch;
class HttpFetch {
public:
    explicit HttpFetch(HttpRequest request, HttpProgress progress = {});
    ~HttpFetch() { call_.Abort(); }
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    struct Awaiter {
        bool await_ready() const noexcept { return response->has_value(); }
        void await_suspend(Routine::Handle routine) const;
        HttpResponse await_resume() const { return std::move(**response); }

        std::optional<HttpResponse>* response;
    };
    Awaiter operator co_await() { return {&response_}; }

private:
    std::optional<HttpResponse> response_;
    HttpCall call_;
};

}  // namespace platform
