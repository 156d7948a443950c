/*
 * Carries one request through a libcurl easy handle, from its options to the single answer given
 * to the order's completion. Begin either answers at once, for a local file or a failure, or sets
 * up the handle and adds it to the shared multi handle. While that is driven, libcurl hands
 * headers and body to Receive, which gathers them in the response. Finish then turns libcurl's
 * result into a success or a failure, and reads or refreshes the cache.
 */
#include "platform/net/transfer.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/io/files.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr size_t kMaxBodySize = size_t{2} << 30;
constexpr size_t kMaxHeaders = 1000;

// Zero or less gives 0, which sets no limit of its own. A tiny positive time must not round down
// to that: 0.0004 seconds is 0.4 ms and becomes 1.
long Milliseconds(double seconds) {
    constexpr double kLongest = 2'000'000'000;  // libcurl keeps time-outs in 32 bits.
    return seconds > 0 ? static_cast<long>(std::clamp(seconds * 1000, 1.0, kLongest)) : 0;
}

// One long value is enough to switch the whole form: 256 characters are still URL-encoded, 257 are
// not. An empty form gives false.
bool NeedsMultipart(const HttpFields& form) {
    constexpr int kLongestUrlEncodedValue = 256;
    return std::ranges::any_of(
        form, [&](const auto& field) { return CharacterCount(field.second) > kLongestUrlEncodedValue; });
}

bool IsLoopback(std::string_view url) {
    // Without "://" the position is clamped to the end, which leaves an empty text that matches
    // neither prefix.
    const std::string_view host = url.substr(std::min(url.find("://"), url.size()));
    return host.starts_with("://127.0.0.1") || host.starts_with("://localhost");
}

}  // namespace

Transfer::Transfer(TransferOrder order, CURLM* multi)
    : order_(std::move(order)), response_{.url = order_.request.url}, multi_(multi) {}

// The easy handle must leave the multi handle before it is cleaned up, and the form and header
// list must outlive it, because libcurl only borrows them. The pointers may still be null when
// Begin ended early; libcurl's cleanup functions accept that.
Transfer::~Transfer() {
    if (curl_) Curl().curl_multi_remove_handle(multi_, curl_);
    Curl().curl_easy_cleanup(curl_);
    Curl().curl_mime_free(multipart_);
    Curl().curl_slist_free_all(headers_);
}

// The value goes through a variadic C function that converts nothing, so its type must be the one
// the option expects. That is why numbers are written as 1L and not 1.
template <class Value>
void Transfer::Set(CURLoption option, Value value) {
    if (const CURLcode code = Curl().curl_easy_setopt(curl_, option, value))
        throw Error("{}", Curl().curl_easy_strerror(code));
}

// libcurl writes through the pointer, so Value must match the type of the info exactly. If the
// query fails, the result stays zero.
template <class Value>
Value Transfer::Info(CURLINFO info) const {
    Value value{};
    Curl().curl_easy_getinfo(curl_, info, &value);
    return value;
}

// Exceptions must not pass through libcurl's C frames. The message is kept in the response and the
// error value makes libcurl end the transfer, after which Finish reports that message.
template <void (Transfer::*receive)(std::string_view)>
size_t Transfer::Receive(char* data, size_t, size_t size, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    try {
        (transfer->*receive)({data, size});
        return size;
    } catch (const std::exception& failure) {
        transfer->response_.error = failure.what();
        return CURL_WRITEFUNC_ERROR;
    }
}

// Whenever this returns false, the completion has been called. SetBody must come before
// SetHeaders, since it may drop a Content-Type header, and the cache is searched before both
// because SetHeaders sends what it found.
bool Transfer::Begin() try {
    const HttpRequest& request = order_.request;
    if (request.allowFiles && request.url.starts_with(kFileScheme)) {
        order_.completed({.state = HttpState::Finished,
                          .url = request.url,
                          .status = 200,
                          .body = ReadFile(request.url.substr(kFileScheme.size()))});
        return false;
    }
    curl_ = Curl().curl_easy_init();
    if (UsesCache()) cached_ = order_.cache.Find(request.url);
    SetConnection();
    if (request.method == HttpRequest::Method::Post) SetBody();
    SetHeaders();
    if (const CURLMcode code = Curl().curl_multi_add_handle(multi_, curl_))
        throw Error("{}", Curl().curl_multi_strerror(code));
    return true;
} catch (const std::exception& failure) {
    Fail(HttpState::Error, failure.what());
    return false;
}

void Transfer::SetConnection() {
    const HttpRequest& request = order_.request;
    // File names in a library have spaces, which libcurl refuses.
    Set(CURLOPT_URL, ReplaceAll(request.url, " ", "%20").c_str());
    // The first option limits the address itself, the second the redirects, so libcurl never opens
    // a file address; Begin alone reads those.
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, 10L);
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (IsLoopback(request.url)) Set(CURLOPT_NOPROXY, "127.0.0.1,localhost");
    // Signals for time-outs would affect the whole process, which does not suit a transfer on a
    // thread of its own.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_TCP_KEEPALIVE, 1L);
    Set(CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
    Set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeoutSeconds));
    // libcurl keeps this pointer and the two to this object below, so a Transfer must stay at one
    // address while its handle lives.
    Set(CURLOPT_ERRORBUFFER, curlError_);
    Set(CURLOPT_HEADERFUNCTION, &Receive<&Transfer::ReceiveHeader>);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Receive<&Transfer::ReceiveBody>);
    Set(CURLOPT_WRITEDATA, this);
}

void Transfer::SetBody() {
    HttpRequest& request = order_.request;
    if (!request.form.empty()) {
        // Without the header, libcurl states the type of either kind of form.
        std::erase_if(request.headers, [](const auto& h) { return EqualsIgnoringCase(h.first, "Content-Type"); });
    }
    if (NeedsMultipart(request.form)) {
        multipart_ = Curl().curl_mime_init(curl_);
        for (const auto& [name, value] : request.form) {
            curl_mimepart* part = Curl().curl_mime_addpart(multipart_);
            if (Curl().curl_mime_name(part, name.c_str()) || Curl().curl_mime_data(part, value.data(), value.size())) {
                throw Error("The form field {} cannot be sent", name);
            }
        }
        return Set(CURLOPT_MIMEPOST, multipart_);
    }
    if (!request.form.empty()) request.body = EncodeQuery(request.form);
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // libcurl does not copy these bytes. They must stay in the order, unchanged, until the
    // transfer ends; the size set before lets them contain zeros.
    Set(CURLOPT_POSTFIELDS, request.body.data());
}

void Transfer::SetHeaders() {
    for (const auto& [name, value] : order_.request.headers) AddHeader(name, value);
    // An empty value keeps a header out. This one would make an upload wait for leave that many servers never give.
    AddHeader("Expect", "");
    // An entry may hold only one of the two validators; the empty one is then left out by the same
    // rule.
    if (cached_) {
        AddHeader("If-None-Match", cached_->entityTag);
        AddHeader("If-Modified-Since", cached_->lastModified);
    }
    Set(CURLOPT_HTTPHEADER, headers_);
}

void Transfer::AddHeader(const std::string& name, const std::string& value) {
    const std::string line = name + ": " + value;
    // A line break would end the header early and turn the rest of the value into further header
    // lines.
    if (line.find_first_of("\r\n") != std::string::npos) throw Error("The header {} has a line break", name);
    // On failure the old list is left intact, so the member is replaced only after the check and
    // the destructor can still free it.
    curl_slist* longer = Curl().curl_slist_append(headers_, line.c_str());
    if (!longer) throw std::bad_alloc();
    headers_ = longer;
}

bool Transfer::UsesCache() const {
    return order_.request.useCache && order_.request.method == HttpRequest::Method::Get;
}

void Transfer::ReceiveHeader(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // Each redirect starts again with a line like "HTTP/1.1 404 Not Found".
        response_.headers.clear();
        // In "HTTP/1.1 404 Not Found" the second space is at 12, and the text from there is
        // trimmed to "Not Found". Without a second space the message is empty.
        const size_t message = line.find(' ', line.find(' ') + 1);
        response_.statusMessage = Trim(line.substr(std::min(message, line.size())));
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        if (response_.headers.size() == kMaxHeaders) throw Error("The reply has too many headers");
        response_.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
}

void Transfer::ReceiveBody(std::string_view data) {
    Bytes& body = response_.body;
    if (body.size() + data.size() > kMaxBodySize) throw Error("The reply is larger than {} bytes", kMaxBodySize);
    body.insert(body.end(), data.begin(), data.end());

    const auto total = Info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
    // An unknown length is -1, so nothing is reported then. The last piece makes both counts equal
    // and is left to the completion, and bodies of error replies are not counted.
    if (order_.progress && std::ssize(body) < total && Info<long>(CURLINFO_RESPONSE_CODE) / 100 == 2) {
        order_.progress(std::ssize(body), total);
    }
}

// The order of the checks matters: after a failure in Receive libcurl only knows that writing
// failed, so the kept message goes before its own.
void Transfer::Finish(CURLcode result) {
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // Bytes of a request went out only if a connection was made, which tells the two time-outs
        // apart.
        const bool wasSent = Info<long>(CURLINFO_REQUEST_SIZE) > 0;
        return Fail(wasSent ? HttpState::TimedOut : HttpState::ConnectionTimedOut, Curl().curl_easy_strerror(result));
    }
    if (!response_.error.empty()) return Fail(HttpState::Error, response_.error);
    if (result != CURLE_OK) return Fail(HttpState::Error, *curlError_ ? curlError_ : Curl().curl_easy_strerror(result));

    response_.state = HttpState::Finished;
    response_.status = static_cast<int>(Info<long>(CURLINFO_RESPONSE_CODE));
    // The server sent no body with a 304, so the kept one takes its place. The entry on disk is
    // not written again.
    if (response_.status == 304 && cached_) {
        response_.body = std::move(cached_->body);
        response_.isFromCache = true;
    }
    if (response_.status == 200 && UsesCache()) order_.cache.Store(response_);
    if (!response_.IsSuccess()) {
        response_.error = TrimEnd(fmt::format("HTTP {} {}", response_.status, response_.statusMessage));
    }
    order_.completed(std::move(response_));
}

// Builds a fresh response, so status, headers and any part of a body that had arrived are left
// out.
void Transfer::Fail(HttpState state, std::string error) {
    order_.completed({.state = state, .url = order_.request.url, .error = std::move(error)});
}

}  // namespace platform
