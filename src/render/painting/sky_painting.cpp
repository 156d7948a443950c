/*
 * Decides per camera whether the SceneLine draws, and passes the feature's calls on to it.
 * Fingerprint, CoversSky and Render all go through PainterFor, so they follow the same conditions:
 * the switch is open, LayerCom accepts the camera and a SceneLine is known.
 */
#include "render/painting/sky_painting.h"

#include "core/world/ring.h"
#include "platform/post/volume.h"
#include "render/layers/layer_com.h"
#include "viewport/grid/scene_line.h"

namespace Kuvo3::Rendering {

Ref<SceneLine> SkyPaintingRenderFeature::PainterFor(const Camera& camera) {
    if (!VolumeStack::Switch<SkyPainting>().isOpen.Get()) return nullptr;
    if (!World::Com<LayerCom>()->CheckRenderCamera(camera)) return nullptr;
    // The search runs only while the reference is empty, so a SceneLine that appears later is
    // still found on a later call.
    if (!sceneLine) Ring::Get().Execute<SceneLine>([this](SceneLine& line) { sceneLine = line; });
    return sceneLine;
}

uint64_t SkyPaintingRenderFeature::Fingerprint(const Camera& camera) {
    const Ref<SceneLine> painter = PainterFor(camera);
    return painter ? painter->Fingerprint(camera) : 0;
}

bool SkyPaintingRenderFeature::CoversSky(const Camera& camera) {
    const Ref<SceneLine> painter = PainterFor(camera);
    return painter && painter->SkyCoversView(camera);
}

void SkyPaintingRenderFeature::Render(RenderStage stage, CameraFrame& frame) {
    const Ref<SceneLine> painter = stage == RenderStage::AfterSky ? PainterFor(frame.camera) : nullptr;
    if (!painter) return;
    painter->RenderSkyboxObject(frame.camera);
    painter->RenderObject(frame.camera);
}

}  // namespace Kuvo3::Rendering
