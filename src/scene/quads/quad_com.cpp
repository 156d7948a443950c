#include "scene/quads/quad_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

std::optional<pb::ArchiveNode> QuadCom::ArchiveBgQuad() {
    NotBuilt("QuadCom::ArchiveBgQuad");
    return {};
}

void QuadCom::UnpackBgQuadInfo(const std::optional<pb::ArchiveNode>&) { NotBuilt("QuadCom::UnpackBgQuadInfo"); }

void QuadCom::SetBgQuadActive(bool) { NotBuilt("QuadCom::SetBgQuadActive"); }

void QuadCom::DeleteBgQuad() { NotBuilt("QuadCom::DeleteBgQuad"); }

}  // namespace Kuvo3
