#include "actor/face/actor_face_component.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ActorFaceComponent::Init(const std::string&, Ref<MorphComponent>) { NotBuilt("ActorFaceComponent::Init"); }

}  // namespace Kuvo3
