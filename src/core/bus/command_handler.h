#pragma once

#include <memory>

#include "core/prelude.h"
#include "messages/Command.pb.h"

namespace Kuvo3 {

/// What a command carries, unpacked once for all of its handlers.
class Payload {
public:
    explicit Payload(const Any& packed) : packed_(packed) {}

    const Any& Packed() const { return packed_; }

    /// Throws when the payload is absent, damaged or of another type.
    template <class Message>
    const Message& As() const {
        return static_cast<const Message&>(Unpacked(Message::default_instance()));
    }

private:
    const google::protobuf::Message& Unpacked(const google::protobuf::Message& prototype) const;

    const Any& packed_;
    mutable std::unique_ptr<google::protobuf::Message> unpacked_;
};

using CommandHandler = Listener<const Payload&>;

/// Wraps a member function that takes the command's message: by reference, or by value to fill it in and send it
/// back. It may also take the packed `Any`, or nothing.
template <class Owner, class Class, class... Parameter>
CommandHandler MakeCommandHandler(Owner* owner, void (Class::*handler)(Parameter...)) {
    return {owner, handler, [owner, handler]([[maybe_unused]] const Payload& payload) {
                if constexpr ((std::same_as<Parameter, const Any&> || ...)) {
                    (owner->*handler)(payload.Packed());
                } else {
                    (owner->*handler)(payload.As<std::remove_cvref_t<Parameter>>()...);
                }
            }};
}

template <class Owner, class Class, class... Parameter>
CommandHandler MakeCommandHandler(Owner* owner, void (Class::*handler)(Parameter...) const) {
    return {owner, handler, [owner, handler]([[maybe_unused]] const Payload& payload) {
                (owner->*handler)(payload.As<std::remove_cvref_t<Parameter>>()...);
            }};
}

/// Adds the handler to the world's command bus.
void ListenForCommand(pb::Command::Method method, CommandHandler handler);

/// The name that the schema gives a method, or its number when it has none.
std::string MethodName(int method);

}  // namespace Kuvo3
