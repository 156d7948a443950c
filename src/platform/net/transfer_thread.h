#pragma once

#include <memory>

#include "platform/net/http.h"
#include "platform/net/response_cache.h"

namespace platform {

/// One request as the network thread sees it. The functions are called, and destroyed, on that thread.
struct TransferOrder {
    HttpRequest request;
    ResponseCache cache;
    HttpProgress progress;  ///< Optional. Only while less than a known total has come.
    std::function<void(HttpResponse)> completed;
};

/// The thread on which all transfers run side by side. Its destructor drops those that are left.
class TransferThread {
public:
    TransferThread();
    ~TransferThread();

    /// Gives the number by which the transfer is cancelled.
    uint64_t Start(TransferOrder order);

    /// Drops the transfer without completing it, unless it ends first.
    void Cancel(uint64_t transfer);

private:
    class Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace platform
