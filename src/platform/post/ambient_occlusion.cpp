/*
 * Computes occlusion from depth into a scratch layer of reduced size and multiplies it into the
 * picture straight after the opaque stage, so that whatever is drawn later is not darkened.
 */
#include "platform/post/ambient_occlusion.h"

#include "platform/post/screen_pass.h"

namespace platform {

using namespace post;

void ScreenSpaceAmbientOcclusion::Render(RenderStage stage, CameraFrame& frame) {
    if (stage != RenderStage::AfterOpaque || frame.items.empty()) return;
    const Picture picture = PictureOf(frame);
    const auto layer = TakeScratch(picture.color->Size(), PixelFormat::Half, 2);
    auto pass = ScreenPass::Of<"Post/AmbientOcclusion">();
    pass.SetDepth(picture);
    pass.Draw(nullptr, layer);
    MergeLayer(layer, Merge::Multiply, picture);
}

}  // namespace platform
