#include "scene/lights/light_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void LightCom::SetAmbNode(const pb::AmbientLightNode&) { NotBuilt("LightCom::SetAmbNode"); }

}  // namespace Kuvo3
