#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/bus/command_handler.h"
#include "core/prelude.h"
#include "messages/Command.pb.h"

namespace Kuvo3 {

struct NativeConfig {
    /// The package identifier of the host application.
    static constexpr std::string_view bundleID = "com.kuvoart.create";
};

/// The engine's end of its exchange with the host: one serialized `Command` per call, in either direction. Commands
/// from the editor and from services enter through the same queue as the host's, so all share one order.
class NativeBridge final : public Component {
public:
    using Receiver = std::function<void(std::string_view bytes)>;

    /// Names the function that takes the engine's outgoing commands, on the main thread.
    static void ConnectHost(Receiver receiver);

    /// The bytes of the host's commands that the queue holds before a frame runs them. A host that sends faster than
    /// frames run is refused past it, rather than growing the engine's memory without end; a single command is taken
    /// whatever its size while the queue is empty.
    static constexpr size_t kQueueLimit = size_t{256} << 20;

    /// Queues a command of the engine's own, the editor's among them, for a later frame. Any thread. Throws, and queues
    /// nothing, when the bytes are no `Command`.
    static void RecvProtocal(std::string_view bytes);
    /// The same for a command that comes from the host, which its handlers see as `CommandSource::Host` and the watcher
    /// of the queue does not see. Throws, too, when the queue would pass `kQueueLimit`.
    static void RecvHostProtocal(std::string_view bytes);

    /// Sees each command that the engine queues for itself, the editor's among them, as it is queued and on the thread
    /// that queues it. One watcher per engine; an empty one stops it.
    static void WatchQueue(std::function<void(const pb::Command&)> watcher);
    /// Sees each command that is handed to the host, right after the host: for a front end that stands in for the
    /// host. One watcher per engine; an empty one stops it.
    static void WatchSent(Receiver watcher);

    /// Hands a command to the host. A failure is logged and the command dropped.
    static void SendProtocal(std::string_view bytes);

    static int GetCMDCount();

    struct Inbound {
        pb::Command command;
        CommandSource source = CommandSource::Engine;
    };
    /// Takes the queued commands up to and including the first barrier: a command whose work must have begun, or been
    /// drawn, before the ones behind it run.
    static std::vector<Inbound> TakeCommands();
    /// The same, without their sources.
    static std::vector<pb::Command> GetCommands();

    /// Hands the memory that a large burst of commands held back to the system, once the queue is empty and the batch
    /// that took them has run.
    static void GiveBackAfterBurst();

    /// A text from the host, which is only logged.
    void m2e3d(std::string_view text) const;

private:
    void OnDestroy() override;
};

}  // namespace Kuvo3
