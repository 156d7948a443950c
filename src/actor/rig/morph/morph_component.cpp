#include "actor/rig/morph/morph_component.h"

#include "core/not_built.h"

namespace KuvoLab {

void MorphComponent::Init(const std::string&) { NotBuilt("MorphComponent::Init"); }

void MorphComponent::SetShapeValue(const std::string&, const std::string&, float) {
    NotBuilt("MorphComponent::SetShapeValue");
}

pb::FaceFrame MorphComponent::SaveFace() const {
    NotBuilt("MorphComponent::SaveFace");
    return {};
}

}  // namespace KuvoLab
