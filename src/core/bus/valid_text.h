#pragma once

#include <string>

namespace google::protobuf {
class Descriptor;
}

namespace Kuvo3 {

/// Replaces, in the serialized message `wire` of type `type`, every byte of its text fields that is not part of valid
/// UTF-8 with U+FFFD, in nested messages and in the messages packed into `Any` fields too, and returns whether it
/// replaced any. A reader refuses a whole message for one such byte, so a reason that quotes a broken file would
/// never arrive. Bytes fields, unknown fields and anything that does not parse are left as they are.
bool MakeTextValid(std::string& wire, const google::protobuf::Descriptor& type);

}  // namespace Kuvo3
