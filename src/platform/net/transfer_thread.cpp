/*
 * Runs all transfers on one thread around a single libcurl multi handle. Start and Cancel only put
 * work into a locked inbox and wake the thread. Each round, it takes the inbox, begins and cancels
 * transfers, lets libcurl move data and finishes those that ended, then sleeps until there is more
 * to do.
 */
#include "platform/net/transfer_thread.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/error.h"
#include "platform/net/transfer.h"

namespace platform {
namespace {

CURLM* CreateMulti() {
    static const CURLcode started = Curl().curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = started == CURLE_OK ? Curl().curl_multi_init() : nullptr;
    if (!multi) throw Error("The HTTP client cannot start");
    return multi;
}

}  // namespace

class TransferThread::Loop {
public:
    // The stop is requested before the wake-up, so the woken loop sees it. The thread is the last
    // member and hence destroyed first: it is joined while all that it uses still exists.
    ~Loop() {
        thread_.request_stop();
        Curl().curl_multi_wakeup(multi_.get());
    }

    uint64_t Start(TransferOrder order) {
        const std::scoped_lock guard(lock_);
        inbox_.orders.emplace_back(++lastNumber_, std::move(order));
        Curl().curl_multi_wakeup(multi_.get());
        return lastNumber_;
    }

    void Cancel(uint64_t transfer) {
        const std::scoped_lock guard(lock_);
        inbox_.cancelled.push_back(transfer);
        Curl().curl_multi_wakeup(multi_.get());
    }

private:
    struct Inbox {
        std::vector<std::pair<uint64_t, TransferOrder>> orders;
        std::vector<uint64_t> cancelled;
    };

    void Run(const std::stop_token& stop) {
        constexpr int kLongestSleepMs = 60'000;
        while (!stop.stop_requested()) {
            Guarded([this] {
                ServeInbox();
                int active = 0;
                Curl().curl_multi_perform(multi_.get(), &active);
                FinishEnded();
            });
            // A wake-up sent before this call is remembered and ends it at once, so an order
            // placed after the inbox was served does not wait.
            Curl().curl_multi_poll(multi_.get(), nullptr, 0, kLongestSleepMs, nullptr);
        }
        // Transfers detach from the multi handle when destroyed, so they must go before it does.
        running_.clear();
    }

    void ServeInbox() {
        std::unique_lock guard(lock_);
        // The inbox is emptied in one step, so that Begin, which may read a file or call a
        // completion, runs without the lock.
        Inbox inbox = std::exchange(inbox_, {});
        guard.unlock();
        for (auto& [number, order] : inbox.orders) {
            auto transfer = std::make_unique<Transfer>(std::move(order), multi_.get());
            if (transfer->Begin()) running_.emplace(number, std::move(transfer));
        }
        // Cancelling after the starts catches a request that was sent and cancelled within one
        // round. Numbers already finished erase nothing.
        for (const uint64_t number : inbox.cancelled) running_.erase(number);
    }

    void FinishEnded() {
        int left = 0;
        while (const CURLMsg* message = Curl().curl_multi_info_read(multi_.get(), &left)) {
            const auto ended = std::ranges::find(running_, message->easy_handle,
                                                 [](const auto& entry) { return entry.second->Handle(); });
            if (message->msg != CURLMSG_DONE || ended == running_.end()) continue;
            // The transfer leaves the map first but lives until the statement ends, so it is
            // dropped even if Finish throws, and the message is read before its handle is removed.
            running_.extract(ended).mapped()->Finish(message->data.result);
        }
    }

    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_{CreateMulti(), Curl().curl_multi_cleanup};
    std::mutex lock_;
    Inbox inbox_;
    uint64_t lastNumber_ = 0;
    std::map<uint64_t, std::unique_ptr<Transfer>> running_;  ///< Touched only by the thread.
    std::jthread thread_{[this](const std::stop_token& stop) { Run(stop); }};
};

TransferThread::TransferThread() : loop_(std::make_unique<Loop>()) {}
TransferThread::~TransferThread() = default;

uint64_t TransferThread::Start(TransferOrder order) { return loop_->Start(std::move(order)); }
void TransferThread::Cancel(uint64_t transfer) { loop_->Cancel(transfer); }

}  // namespace platform
