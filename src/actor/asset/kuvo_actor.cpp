#include "actor/asset/kuvo_actor.h"

#include "core/not_built.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void KuvoActor::InitData(const Shared<KuvoAsset>&) { NotBuilt("KuvoActor::InitData"); }

void KuvoActor::Describe(Fields& fields) { fields("actorType", actorType); }

}  // namespace Kuvo3
