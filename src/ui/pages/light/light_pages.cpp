#include "ui/pages/light/light_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BMLightInfo::BMLightInfo() { NotBuilt("BMLightInfo::BMLightInfo"); }
BMAmbientLightInfo::BMAmbientLightInfo() { NotBuilt("BMAmbientLightInfo::BMAmbientLightInfo"); }
BMLightShadowInfo::BMLightShadowInfo() { NotBuilt("BMLightShadowInfo::BMLightShadowInfo"); }
BMLightEffectInfo::BMLightEffectInfo() { NotBuilt("BMLightEffectInfo::BMLightEffectInfo"); }

}  // namespace KuvoLab
