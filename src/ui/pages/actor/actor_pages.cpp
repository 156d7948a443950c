/*
 * Defines the constructor of BMMMDInfo, which passes its own name to NotBuilt.
 */
#include "ui/pages/actor/actor_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMMMDInfo::BMMMDInfo() { NotBuilt("BMMMDInfo::BMMMDInfo"); }

}  // namespace KuvoLab
