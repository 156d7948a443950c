#include "render/painting/painting_com.h"

#include "core/not_built.h"
#include "platform/post/volume.h"
#include "platform/rendering/pipeline.h"
#include "render/painting/sky_painting.h"

namespace Kuvo3 {

void PaintingCom::OnCreate() {
    InitCapture();
    Pipeline::Get().AddFeature<Rendering::SkyPaintingRenderFeature>();
    SetSkyPaintingEnbale(true);
}

void PaintingCom::SetSkyPaintingEnbale(bool isOn) { VolumeStack::Switch<Rendering::SkyPainting>().isOpen.Set(isOn); }

Shared<Texture> PaintingCom::CreateHollowOutImage(int, int, bool, float) {
    NotBuilt("PaintingCom::CreateHollowOutImage");
    return nullptr;
}

Shared<Texture> PaintingCom::CreateMiniHollowOutImage(int, int, float, bool) {
    NotBuilt("PaintingCom::CreateMiniHollowOutImage");
    return nullptr;
}

}  // namespace Kuvo3
