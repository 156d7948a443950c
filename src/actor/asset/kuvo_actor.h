#pragma once

#include "common/vocabulary/actor_type.h"
#include "core/prelude.h"

namespace Kuvo3 {

class KuvoAsset;

/// Ties a model to the package that it came from.
class KuvoActor final : public Component {
public:
    ActorType actorType = ActorType::Default;

    void InitData(const Shared<KuvoAsset>& asset);
};

}  // namespace Kuvo3
