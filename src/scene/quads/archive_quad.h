#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// A flat picture in the scene.
class ArchiveQuad final : public ArchiveBase {
public:
    pb::QuadType quadType = pb::Individual;
};

}  // namespace Kuvo3
