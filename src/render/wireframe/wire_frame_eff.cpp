#include "render/wireframe/wire_frame_eff.h"

#include "core/not_built.h"

namespace Kuvo3 {

void WireFrameEff::Init(SceneObject&, bool, bool) { NotBuilt("WireFrameEff::Init"); }
void WireFrameEff::SetEffActive(bool) { NotBuilt("WireFrameEff::SetEffActive"); }
void WireFrameEff::SetOriginMatActive(bool) { NotBuilt("WireFrameEff::SetOriginMatActive"); }

}  // namespace Kuvo3
