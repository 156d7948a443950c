/// Reads messages from bytes and from an `Any`.
///
/// Prefer these to the generated `ParseFromString` and `UnpackTo`: a failure throws `MessageError`, and no map in
/// the result holds a key twice.
#pragma once

#include <memory>
#include <string_view>

#include "messages/message_error.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// Replaces the contents of `message` with what `bytes` encode. After a failure it is empty.
void ParseInto(std::string_view bytes, google::protobuf::Message& message);

/// Replaces the contents of `message` with what `any` holds, which must be of its type. The prefix of the type URL
/// is not compared.
void UnpackInto(const google::protobuf::Any& any, google::protobuf::Message& message);

template <typename T>
T Parse(std::string_view bytes) {
    T message;
    ParseInto(bytes, message);
    return message;
}

template <typename T>
T Unpack(const google::protobuf::Any& any) {
    T message;
    UnpackInto(any, message);
    return message;
}

/// The type that the URL of `any` names; null if the program has none of that name.
const google::protobuf::Descriptor* PackedType(const google::protobuf::Any& any);

/// Unpacks `any` as the type that its URL names, for code that takes any message.
std::unique_ptr<google::protobuf::Message> UnpackByTypeUrl(const google::protobuf::Any& any);

/// An empty message of a generated type.
std::unique_ptr<google::protobuf::Message> NewMessage(const google::protobuf::Descriptor& type);

}  // namespace Kuvo3
