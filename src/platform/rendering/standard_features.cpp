#include "platform/canvas/canvas_feature.h"
#include "platform/rendering/pipeline.h"

namespace platform {

void AddStandardFeatures(Pipeline& pipeline) {
    // One line per feature, in drawing order: scene effects, post-processing, then the canvas.
    pipeline.AddFeature<CanvasFeature>();
}

}  // namespace platform
