#include "ui/pages/actor/actor_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMMMDInfo::BMMMDInfo() { NotBuilt("BMMMDInfo::BMMMDInfo"); }
BMActorActionInfo::BMActorActionInfo() { NotBuilt("BMActorActionInfo::BMActorActionInfo"); }
BMActorGestureInfo::BMActorGestureInfo() { NotBuilt("BMActorGestureInfo::BMActorGestureInfo"); }
BMActorFaceInfo::BMActorFaceInfo() { NotBuilt("BMActorFaceInfo::BMActorFaceInfo"); }
BMActorAnimInfo::BMActorAnimInfo() { NotBuilt("BMActorAnimInfo::BMActorAnimInfo"); }
BMDiyInfo::BMDiyInfo() { NotBuilt("BMDiyInfo::BMDiyInfo"); }
BMDiyActorInfo::BMDiyActorInfo() { NotBuilt("BMDiyActorInfo::BMDiyActorInfo"); }

}  // namespace KuvoLab
