#pragma once

#include "messages/pb.h"

namespace Kuvo3 {

/// Whether two messages have the same type and hold the same values, unknown fields included.
///
/// - Floats are compared by their bits: a NaN equals itself, and 0 differs from -0.
/// - An absent sub-message differs from an empty one.
/// - The order of a list counts and that of a map does not.
/// - An `Any` is compared by the message in it, or by its bytes if it cannot be unpacked.
bool MessagesEqual(const google::protobuf::Message& a, const google::protobuf::Message& b);

}  // namespace Kuvo3
