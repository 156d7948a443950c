/*
 * Unpacks a command's message on first use and keeps it for the handlers that follow, and passes
 * new handlers on to the world's command bus.
 */
#include "core/bus/command_handler.h"

#include "core/bus/native_bridge_com.h"
#include "messages/unpack.h"

namespace Kuvo3 {

const google::protobuf::Message& Payload::Unpacked(const google::protobuf::Message& prototype) const {
    // The types must match exactly. Asking for another type replaces the kept message, which ends
    // the references handed out for the earlier one.
    if (!unpacked_ || typeid(*unpacked_.get()) != typeid(prototype)) {
        std::unique_ptr<google::protobuf::Message> message(prototype.New());
        UnpackInto(packed_, *message);
        // Stored only after unpacking has succeeded, so a throw leaves the earlier message in
        // place.
        unpacked_ = std::move(message);
    }
    return *unpacked_;
}

void ListenForCommand(pb::Command::Method method, CommandHandler handler) {
    // The bus must already be in the world, which is why `Init` adds it first.
    World::Com<NativeBridgeCom>()->AddCmdEventListener(method, std::move(handler));
}

std::string MethodName(int method) {
    return pb::Command::Method_IsValid(method) ? pb::Command::Method_Name(method) : std::to_string(method);
}

}  // namespace Kuvo3
