#pragma once

#include "platform/net/curl_library.h"
#include "platform/net/transfer_thread.h"

namespace platform {

/// One request on its way through libcurl. It lives on the network thread; destroying it drops the connection.
class Transfer {
public:
    Transfer(TransferOrder order, CURLM* multi);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    /// False when the request needed no network, or could not be sent, and has been completed already.
    bool Begin();

    /// Completes the request with libcurl's verdict.
    void Finish(CURLcode result);

    CURL* Handle() const { return curl_; }

private:
    template <class Value>
    void Set(CURLoption option, Value value);
    template <class Value>
    Value Info(CURLINFO info) const;

    void SetConnection();
    void SetBody();
    void SetHeaders();
    void AddHeader(const std::string& name, const std::string& value);
    bool UsesCache() const;

    template <void (Transfer::*receive)(std::string_view)>
    static size_t Receive(char* data, size_t, size_t size, void* self);
    void ReceiveHeader(std::string_view line);
    void ReceiveBody(std::string_view data);
    void Fail(HttpState state, std::string error);

    TransferOrder order_;
    HttpResponse response_;
    std::optional<ResponseCache::Entry> cached_;
    CURLM* multi_;
    CURL* curl_ = nullptr;
    curl_slist* headers_ = nullptr;
    curl_mime* multipart_ = nullptr;
    char curlError_[CURL_ERROR_SIZE] = {};
};

}  // namespace platform
