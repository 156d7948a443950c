/// Names the generated messages: `pb::Command`, `pb::Size`.
///
/// This declares every top-level message and enumeration and costs nothing to compile, so it is the one for headers.
/// To look inside a message, also include its schema's header, such as "messages/Common.pb.h".
#pragma once

#include "messages/declarations.pb.h"

namespace google::protobuf {
class Any;
class Descriptor;
class FieldDescriptor;
class Message;
}  // namespace google::protobuf

/// Never open this namespace: it holds enumeration values with names like `None`, `Scene` and `X`.
namespace pb = ::kuvo3;
