#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// Holds the whole scene in augmented reality, so that it can be put on a surface as one. It is never saved.
class ArchiveArRoot final : public ArchiveBase {
public:
    /// Gathers all top-level objects but cameras and lights, and hides the auxiliary ones.
    void SetArModel();
    /// Lets them go again: their placement relative to the root becomes their placement in the world.
    void SetUnArModel();
};

}  // namespace Kuvo3
