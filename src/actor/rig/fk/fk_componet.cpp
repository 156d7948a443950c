#include "actor/rig/fk/fk_componet.h"

#include "core/not_built.h"

namespace KuvoLab {

void FKComponet::UpdateBoneShow() { NotBuilt("FKComponet::UpdateBoneShow"); }

}  // namespace KuvoLab
