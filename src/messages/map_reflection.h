/// Map fields as seen through reflection, for code that works on messages of any type.
#pragma once

#include <string>
#include <variant>

#include "messages/pb.h"

namespace Kuvo3 {

using AnyMapKey = std::variant<int, std::string>;

/// Whether `field` is a list of nested `FooEntry` messages that have just a `key` and a `value`.
bool IsMapField(const google::protobuf::FieldDescriptor& field);

/// The key of an element of a map field.
AnyMapKey KeyOfEntry(const google::protobuf::Message& entry);

}  // namespace Kuvo3
