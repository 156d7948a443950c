#include "actor/rig/fk/fk_componet.h"

#include "core/not_built.h"

namespace KuvoLab {

void FKComponet::UpdateBoneShow() { NotBuilt("FKComponet::UpdateBoneShow"); }

void FKComponet::Init(Ref<IKComponent>, const std::string&) { NotBuilt("FKComponet::Init"); }

void FKComponet::SetAllFKActive(bool) { NotBuilt("FKComponet::SetAllFKActive"); }

void FKComponet::ClearSelect() { NotBuilt("FKComponet::ClearSelect"); }

Bounds FKComponet::GetActorBounds() const {
    NotBuilt("FKComponet::GetActorBounds");
    return {};
}
Bounds FKComponet::GetHeadBounds() const {
    NotBuilt("FKComponet::GetHeadBounds");
    return {};
}

Bounds FKComponet::GetLeftHandBounds() const {
    NotBuilt("FKComponet::GetLeftHandBounds");
    return {};
}

Bounds FKComponet::GetRightHandBounds() const {
    NotBuilt("FKComponet::GetRightHandBounds");
    return {};
}

}  // namespace KuvoLab
