#include "scene/archive/archive_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

Ref<GoEntity> ArchiveCom::CreateArchiveNode(const pb::ArchiveNode&, Ref<Transform>, Ref<ArchivePrefab>) {
    NotBuilt("ArchiveCom::CreateArchiveNode");
    return {};
}

}  // namespace Kuvo3
