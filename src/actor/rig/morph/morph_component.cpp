#include "actor/rig/morph/morph_component.h"

#include "core/not_built.h"

namespace KuvoLab {

void MorphComponent::Init(const std::string&) { NotBuilt("MorphComponent::Init"); }

}  // namespace KuvoLab
