#pragma once

#include "messages/Command.pb.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// The type of message that `method` carries; null if it has none, or is not a known method.
/// `NewMessage` makes a payload of that type.
const google::protobuf::Descriptor* PayloadType(pb::Command::Method method);

}  // namespace Kuvo3
