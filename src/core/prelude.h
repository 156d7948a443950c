#pragma once

#include "messages/pb.h"
#include "platform/base/event.h"
#include "platform/base/log.h"
#include "platform/base/resource.h"
#include "platform/scene/scene_object.h"

// What all engine code may take for granted. `Kuvo3` holds the services and their data and `KuvoLab` the rig and the
// editor; each sees the other and the platform without qualification.

namespace KuvoLab {}

namespace Kuvo3 {
using namespace platform;
using namespace KuvoLab;
using google::protobuf::Any;
}  // namespace Kuvo3

namespace KuvoLab {
using namespace Kuvo3;
}
