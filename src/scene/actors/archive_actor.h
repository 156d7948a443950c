#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// A figure that can be posed.
class ArchiveActor final : public ArchiveBase {
public:
    void Unpack(const pb::ArchiveNode& node) override;
};

}  // namespace Kuvo3
