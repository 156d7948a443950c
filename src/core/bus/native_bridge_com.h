#pragma once

#include <unordered_map>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// The command bus. Once per frame it takes a batch from the `NativeBridge` and hands each command to the handlers of
/// its method, in the order in which they were added. A handler that fails is logged, and the rest still run.
class NativeBridgeCom final : public ComSingleton<NativeBridgeCom> {
public:
    /// A handler that is added twice runs twice. It ends with its owner; services use `ComSingleton::Listen`.
    void AddCmdEventListener(pb::Command::Method method, CommandHandler handler);

    /// Takes out every equal handler.
    void RemoveCmdEventListener(pb::Command::Method method, const CommandHandler& handler);

private:
    void OnCreate() override;
    void Drain();

    std::unordered_map<int, Event<const Payload&>> events;
};

}  // namespace Kuvo3
