#include "actor/rig/fk/fk_physic.h"

#include "core/not_built.h"

namespace KuvoLab {

void FKPhysic::UpdateIsAutoChange() { NotBuilt("FKPhysic::UpdateIsAutoChange"); }

}  // namespace KuvoLab
