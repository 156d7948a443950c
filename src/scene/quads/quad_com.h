#pragma once

#include <optional>

#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

/// Answers the host's commands for picture quads, and keeps the one behind the current camera's view.
class QuadCom final : public ComSingleton<QuadCom> {
public:
    /// Nothing when there is no background quad, or it is hidden.
    std::optional<pb::ArchiveNode> ArchiveBgQuad();
    /// Rebuilds the background quad and shows it, or without a node hides it.
    void UnpackBgQuadInfo(const std::optional<pb::ArchiveNode>& node);
    void SetBgQuadActive(bool active);
    void DeleteBgQuad();
};

}  // namespace Kuvo3
