#include "platform/canvas/canvas_feature.h"
#include "platform/post/ambient_occlusion.h"
#include "platform/post/post_processing.h"
#include "platform/post/toon_feature.h"
#include "platform/rendering/pipeline.h"

namespace platform {

void AddStandardFeatures(Pipeline& pipeline) {
    // One line per feature, in drawing order: scene effects, post-processing, then the canvas.
    pipeline.AddFeature<ScreenSpaceAmbientOcclusion>();
    pipeline.AddFeature<ToonFeature>();
    pipeline.AddFeature<PostProcessing>();
    pipeline.AddFeature<CanvasFeature>();
}

}  // namespace platform
