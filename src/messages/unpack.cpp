/*
 * Turns bytes into messages, with every failure reported as a `MessageError`. All paths end in
 * `ParseInto`, which parses and then normalizes the maps. `UnpackInto` first checks the type name
 * in the URL against the message it was given, while `UnpackByTypeUrl` looks that name up and
 * creates the message itself.
 */
#include "messages/unpack.h"

#include <string>
#include <utility>

#include <google/protobuf/any.pb.h>

#include "messages/ordered_map.h"

namespace Kuvo3 {

using google::protobuf::Any;
using google::protobuf::Descriptor;
using google::protobuf::Message;

namespace {

std::string_view PackedTypeName(const Any& any) {
    const std::string_view url = any.type_url();
    const size_t slash = url.rfind('/');
    // Whatever precedes the last slash is ignored. A URL without a slash gives an empty name,
    // which equals no message's full name, so a bare type name is refused.
    return slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);
}

}  // namespace

void ParseInto(std::string_view bytes, Message& message) {
    // `ParseFromArray` takes its size as an int, so a longer input is turned down before the cast
    // could change its length.
    if (!std::in_range<int>(bytes.size()) || !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        // A failed parse can leave the fields read so far, and these must not reach the caller.
        message.Clear();
        throw MessageError("The " + std::to_string(bytes.size()) + " bytes are not a valid " + message.GetTypeName() +
                           ": they are cut short, malformed or hold text that is not UTF-8");
    }
    NormalizeMaps(message);
}

void UnpackInto(const Any& any, Message& message) {
    const Descriptor& type = *message.GetDescriptor();
    // A mismatch throws before `message` is touched, so its old contents survive, unlike after a
    // failed parse.
    if (PackedTypeName(any) != type.full_name()) {
        throw MessageError("Full type name for " + type.name() + " is " + type.full_name() +
                           "; Any message's type url is " + any.type_url());
    }
    ParseInto(any.value(), message);
}

const Descriptor* PackedType(const Any& any) {
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(PackedTypeName(any)));
}

std::unique_ptr<Message> UnpackByTypeUrl(const Any& any) {
    const Descriptor* type = PackedType(any);
    if (!type) throw MessageError("No message type has the URL \"" + any.type_url() + "\"");
    auto message = NewMessage(*type);
    ParseInto(any.value(), *message);
    return message;
}

std::unique_ptr<Message> NewMessage(const Descriptor& type) {
    const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(&type);
    if (!prototype) throw MessageError(type.full_name() + " is not a generated message type");
    // The prototype belongs to the factory and is shared; the caller owns just the new instance.
    return std::unique_ptr<Message>(prototype->New());
}

}  // namespace Kuvo3
