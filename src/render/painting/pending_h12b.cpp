/*
 * Gives four PaintingCom methods bodies that pass their own name to NotBuilt; CreateShotcut then
 * returns null, which means no picture.
 */
#include "core/not_built.h"
#include "render/painting/painting_com.h"

namespace Kuvo3 {

void PaintingCom::ForceStop() { NotBuilt("PaintingCom::ForceStop"); }
void PaintingCom::SetFrontImgEnable(bool) { NotBuilt("PaintingCom::SetFrontImgEnable"); }
void PaintingCom::ShotMainRTAfterPost() { NotBuilt("PaintingCom::ShotMainRTAfterPost"); }
Shared<RenderTarget> PaintingCom::CreateShotcut(Painting::PipelineContext&, const Shared<Texture>&) {
    NotBuilt("PaintingCom::CreateShotcut");
    return nullptr;
}

}  // namespace Kuvo3
