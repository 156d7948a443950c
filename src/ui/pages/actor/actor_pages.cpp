#include "ui/pages/actor/actor_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMMMDInfo::BMMMDInfo() { NotBuilt("BMMMDInfo::BMMMDInfo"); }
BMActorGestureInfo::BMActorGestureInfo() { NotBuilt("BMActorGestureInfo::BMActorGestureInfo"); }
BMActorFaceInfo::BMActorFaceInfo() { NotBuilt("BMActorFaceInfo::BMActorFaceInfo"); }
BMActorAnimInfo::BMActorAnimInfo() { NotBuilt("BMActorAnimInfo::BMActorAnimInfo"); }

}  // namespace KuvoLab
