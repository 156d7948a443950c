#include "viewport/bounds/bone_box_renderer.h"

#include "core/not_built.h"

namespace Kuvo3 {

void BoneBoxRenderer::SetRenderRoot(Transform&) { NotBuilt("BoneBoxRenderer::SetRenderRoot"); }
void BoneBoxRenderer::SetIsShow(bool) { NotBuilt("BoneBoxRenderer::SetIsShow"); }

}  // namespace Kuvo3
