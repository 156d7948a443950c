#include "platform/rendering/pipeline.h"

namespace platform {

void AddStandardFeatures([[maybe_unused]] Pipeline& pipeline) {
    // One line per feature, in drawing order: scene effects, post-processing, then the canvas.
}

}  // namespace platform
