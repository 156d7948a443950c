/*
 * Passes calls of SetIsRududeBone to NotBuilt, ignoring the flag.
 */
#include "actor/rig/fk/fk_componet.h"
#include "core/not_built.h"

namespace KuvoLab {

void FKComponet::SetIsRududeBone(bool) { NotBuilt("FKComponet::SetIsRududeBone"); }

}  // namespace KuvoLab
