#pragma once

#include "core/prelude.h"

namespace KuvoLab {
class MorphComponent;
}

namespace Kuvo3 {

/// The control points of an actor's face.
class ActorFaceComponent final : public Component {
public:
    void Init(const std::string& id, Ref<MorphComponent> morph);
};

}  // namespace Kuvo3
