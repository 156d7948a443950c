#include "core/bus/native_bridge.h"

#include <deque>
#include <mutex>

#include "core/bus/command_handler.h"
#include "messages/unpack.h"
#include "platform/base/engine_local.h"

namespace Kuvo3 {
namespace {

constexpr pb::Command::Method checkList[] = {pb::Command::LoadAsset, pb::Command::LoadKuvoScene,
                                             pb::Command::OpenPainting, pb::Command::PreposingOperation,
                                             pb::Command::SetQuality};

// The only state that host threads touch.
std::mutex queueLock;
std::deque<pb::Command> cmdList;
std::function<void(const pb::Command&)> queueWatcher;

struct Host {
    NativeBridge::Receiver receiver, watcher;
};

void Enqueue(std::string_view bytes, bool fromHost) {
    auto command = Parse<pb::Command>(bytes);
    if (IsLogEnabled()) Log("Recv Cmd Method:  {}", MethodName(command.main()));
    std::function<void(const pb::Command&)> watcher;
    {
        const std::scoped_lock guard(queueLock);
        if (!fromHost) watcher = queueWatcher;
        cmdList.push_back(command);
    }
    // Outside the lock, since a watcher may well queue something itself.
    if (watcher) watcher(command);
}

bool IsBarrier(const pb::Command& command) {
    return std::ranges::find(checkList, command.main()) != std::end(checkList);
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

std::vector<pb::Command> NativeBridge::GetCommands() {
    const std::scoped_lock guard(queueLock);
    auto end = std::ranges::find_if(cmdList, IsBarrier);
    if (end != cmdList.end()) ++end;
    std::vector<pb::Command> batch(std::move_iterator(cmdList.begin()), std::move_iterator(end));
    cmdList.erase(cmdList.begin(), end);
    return batch;
}

void NativeBridge::m2e3d(std::string_view text) const { Log("m2e3d:{}", text); }

void NativeBridge::OnDestroy() {
    // Later than the other services' destruction, any of which might still queue a command for the next engine to find.
    AtRuntimeEnd([] {
        const std::scoped_lock guard(queueLock);
        cmdList.clear();
        queueWatcher = nullptr;
    });
}

}  // namespace Kuvo3
