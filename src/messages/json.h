/// Messages as proto3 JSON, for scripts and logs.
///
/// A map is a list of `{"key": ..., "value": ...}`, bytes are in base64, and an `Any` is the message in it with its URL
/// under "@type". Unknown fields have no JSON form.
#pragma once

#include <string>
#include <string_view>

#include "messages/message_error.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// One line, with the schema's own field names. Default values are included; absent sub-messages are not.
/// Throws `MessageError` if an `Any` in the message cannot be unpacked.
std::string ToJson(const google::protobuf::Message& message);

/// Replaces the contents of `message`. Throws `MessageError` for bad JSON, an unknown name or a value that does not
/// fit its field.
void FromJson(std::string_view json, google::protobuf::Message& message);

template <typename T>
T FromJson(std::string_view json) {
    T message;
    FromJson(json, message);
    return message;
}

}  // namespace Kuvo3
