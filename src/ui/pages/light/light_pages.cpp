/*
 * Each constructor here, and ShowLightOneUI, only passes its own qualified name to NotBuilt; these
 * bodies build no rows and register no listeners.
 */
#include "ui/pages/light/light_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMLightInfo::BMLightInfo() { NotBuilt("BMLightInfo::BMLightInfo"); }
void BMLightInfo::ShowLightOneUI() { NotBuilt("BMLightInfo::ShowLightOneUI"); }
BMAmbientLightInfo::BMAmbientLightInfo() { NotBuilt("BMAmbientLightInfo::BMAmbientLightInfo"); }
BMLightShadowInfo::BMLightShadowInfo() { NotBuilt("BMLightShadowInfo::BMLightShadowInfo"); }
BMLightEffectInfo::BMLightEffectInfo() { NotBuilt("BMLightEffectInfo::BMLightEffectInfo"); }

}  // namespace KuvoLab
