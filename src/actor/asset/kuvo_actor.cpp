#include "actor/asset/kuvo_actor.h"

#include "core/not_built.h"

namespace Kuvo3 {

void KuvoActor::InitData(const Shared<KuvoAsset>&) { NotBuilt("KuvoActor::InitData"); }

}  // namespace Kuvo3
