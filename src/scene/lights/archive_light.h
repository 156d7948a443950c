#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// A light of the scene.
class ArchiveLight final : public ArchiveBase {
public:
    bool isByGlobalColor = false;  ///< It goes when the next colour preset is applied.

    pb::LightNode& curNode() { return node_; }
    void Unpack(const pb::ArchiveNode& node) override;
    /// Turns the shadows off, in the stored settings too.
    void HideShadows();

private:
    pb::LightNode node_;
};

}  // namespace Kuvo3
