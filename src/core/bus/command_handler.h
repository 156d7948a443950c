#pragma once

#include <memory>

#include "core/prelude.h"
#include "messages/Command.pb.h"

namespace Kuvo3 {

/// Where a command entered the queue. A host sends each value as a decision of its own; the editor and the engine's
/// services speak for a person at work, who may be halfway through a drag or a word.
enum class CommandSource { Engine, Host };

/// What a command carries, unpacked once for all of its handlers, and where it came from.
class Payload {
public:
    Payload(const Any& packed, CommandSource source) : packed_(packed), source_(source) {}

    const Any& Packed() const { return packed_; }
    CommandSource Source() const { return source_; }

    /// Throws when the payload is absent, damaged or of another type.
    template <class Message>
    const Message& As() const {
        return static_cast<const Message&>(Unpacked(Message::default_instance()));
    }

private:
    const google::protobuf::Message& Unpacked(const google::protobuf::Message& prototype) const;

    const Any& packed_;
    CommandSource source_;
    mutable std::unique_ptr<google::protobuf::Message> unpacked_;
};

using CommandHandler = Listener<const Payload&>;

namespace detail {

/// What a handler's parameter of that type is given: the packed `Any`, the command's source, or its message.
template <class Parameter>
decltype(auto) CommandArgument(const Payload& payload) {
    using Plain = std::remove_cvref_t<Parameter>;
    if constexpr (std::same_as<Plain, Any>) {
        return payload.Packed();
    } else if constexpr (std::same_as<Plain, CommandSource>) {
        return payload.Source();
    } else {
        return payload.As<Plain>();
    }
}

}  // namespace detail

/// Wraps a member function that takes the command's message: by reference, or by value to fill it in and send it
/// back. It may take the packed `Any` instead, or nothing, and may also take the `CommandSource`.
template <class Owner, class Class, class... Parameter>
CommandHandler MakeCommandHandler(Owner* owner, void (Class::*handler)(Parameter...)) {
    return {owner, handler, [owner, handler]([[maybe_unused]] const Payload& payload) {
                (owner->*handler)(detail::CommandArgument<Parameter>(payload)...);
            }};
}

template <class Owner, class Class, class... Parameter>
CommandHandler MakeCommandHandler(Owner* owner, void (Class::*handler)(Parameter...) const) {
    return {owner, handler, [owner, handler]([[maybe_unused]] const Payload& payload) {
                (owner->*handler)(detail::CommandArgument<Parameter>(payload)...);
            }};
}

/// Adds the handler to the world's command bus.
void ListenForCommand(pb::Command::Method method, CommandHandler handler);

/// The name that the schema gives a method, or its number when it has none.
std::string MethodName(int method);

}  // namespace Kuvo3
