#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

enum class ActorMatType { None, BJD, Real, Toon };

/// What kind of materials an actor has. Its package holds this as "matConfig@kuvomat.asset".
class KuvoActorMaterialProfile final : public Resource {
public:
    std::string resourceName;
    ActorMatType matType = ActorMatType::None;

    void Describe(Fields& fields) {
        fields("resourceName", resourceName);
        fields("matType", matType);
    }
};

}  // namespace Kuvo3
