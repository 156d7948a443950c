#include "core/bus/native_bridge.h"

#include <deque>
#include <mutex>

#include <malloc.h>

#include "core/bus/command_handler.h"
#include "messages/unpack.h"
#include "platform/base/engine_local.h"

namespace Kuvo3 {
namespace {

constexpr pb::Command::Method checkList[] = {pb::Command::LoadAsset, pb::Command::LoadKuvoScene,
                                             pb::Command::OpenPainting, pb::Command::PreposingOperation,
                                             pb::Command::SetQuality};

struct Queued {
    NativeBridge::Inbound inbound;
    size_t bytes = 0;  ///< Of the command as it came.
};

// The only state that host threads touch.
std::mutex queueLock;
std::deque<Queued> cmdList;
size_t queuedBytes = 0;
size_t burstBytes = 0;  ///< Queued since the memory was last given back.
std::function<void(const pb::Command&)> queueWatcher;

/// After a burst of this many bytes has been run, the memory that held it is handed back to the system.
constexpr size_t kBurstBytes = size_t{32} << 20;

struct Host {
    NativeBridge::Receiver receiver, watcher;
};

void Enqueue(std::string_view bytes, bool fromHost) {
    auto command = Parse<pb::Command>(bytes);
    if (IsLogEnabled()) Log("Recv Cmd Method:  {}", MethodName(command.main()));
    std::function<void(const pb::Command&)> watcher;
    {
        const std::scoped_lock guard(queueLock);
        // Only the host is held to the bound: the engine's own commands come from the frames that drain the queue.
        if (fromHost && !cmdList.empty() &&
            bytes.size() > NativeBridge::kQueueLimit - std::min(queuedBytes, NativeBridge::kQueueLimit)) {
            throw Error(
                "The command queue holds {} bytes that no frame has run yet, and {} more would pass its {}: run "
                "a frame, then send it again",
                queuedBytes, bytes.size(), NativeBridge::kQueueLimit);
        }
        if (!fromHost) watcher = queueWatcher;
        cmdList.push_back({{command, fromHost ? CommandSource::Host : CommandSource::Engine}, bytes.size()});
        queuedBytes += bytes.size();
        burstBytes += bytes.size();
    }
    // Outside the lock, since a watcher may well queue something itself.
    if (watcher) watcher(command);
}

bool IsBarrier(const Queued& queued) {
    return std::ranges::find(checkList, queued.inbound.command.main()) != std::end(checkList);
}

}  // namespace

void NativeBridge::ConnectHost(Receiver receiver) { EngineLocal<Host>().receiver = std::move(receiver); }

void NativeBridge::RecvProtocal(std::string_view bytes) { Enqueue(bytes, false); }

void NativeBridge::RecvHostProtocal(std::string_view bytes) { Enqueue(bytes, true); }

void NativeBridge::WatchQueue(std::function<void(const pb::Command&)> watcher) {
    const std::scoped_lock guard(queueLock);
    queueWatcher = std::move(watcher);
}

void NativeBridge::WatchSent(Receiver watcher) { EngineLocal<Host>().watcher = std::move(watcher); }

void NativeBridge::SendProtocal(std::string_view bytes) {
    Guarded([bytes] {
        const Receiver& receiver = EngineLocal<Host>().receiver;
        if (!receiver) throw Error("A command was dropped, because no host is connected");
        receiver(bytes);
    });
    if (const Receiver& watcher = EngineLocal<Host>().watcher) Guarded([&] { watcher(bytes); });
}

int NativeBridge::GetCMDCount() {
    const std::scoped_lock guard(queueLock);
    return static_cast<int>(cmdList.size());
}

std::vector<NativeBridge::Inbound> NativeBridge::TakeCommands() {
    const std::scoped_lock guard(queueLock);
    auto end = std::ranges::find_if(cmdList, IsBarrier);
    if (end != cmdList.end()) ++end;
    std::vector<Inbound> batch;
    batch.reserve(end - cmdList.begin());
    for (auto queued = cmdList.begin(); queued != end; ++queued) {
        batch.push_back(std::move(queued->inbound));
        queuedBytes -= queued->bytes;
    }
    cmdList.erase(cmdList.begin(), end);
    if (cmdList.empty()) cmdList.shrink_to_fit();
    return batch;
}

std::vector<pb::Command> NativeBridge::GetCommands() {
    std::vector<pb::Command> commands;
    for (Inbound& inbound : TakeCommands()) commands.push_back(std::move(inbound.command));
    return commands;
}

void NativeBridge::GiveBackAfterBurst() {
    {
        const std::scoped_lock guard(queueLock);
        if (!cmdList.empty() || burstBytes < kBurstBytes) return;
        burstBytes = 0;
    }
    // Thousands of small commands leave their memory scattered through the heap, where the allocator keeps it for
    // the process however much of it is free.
    malloc_trim(0);
}

void NativeBridge::m2e3d(std::string_view text) const { Log("m2e3d:{}", text); }

void NativeBridge::OnDestroy() {
    // Later than the other services' destruction, any of which might still queue a command for the next engine to find.
    AtRuntimeEnd([] {
        const std::scoped_lock guard(queueLock);
        cmdList.clear();
        queuedBytes = burstBytes = 0;
        queueWatcher = nullptr;
    });
}

}  // namespace Kuvo3
