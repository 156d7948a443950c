#include "scene/prefabs/archive_prefab.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchivePrefab::LoadPrefab(const std::string&, const std::string&, const DirtyDatas&) {
    NotBuilt("ArchivePrefab::LoadPrefab");
}

void ArchivePrefab::SaveAsPrefabPrefab(Ref<ArchiveBase>, const std::string&, const std::string&) {
    NotBuilt("ArchivePrefab::SaveAsPrefabPrefab");
}

pb::ArchiveNode ArchivePrefab::Archive() {
    NotBuilt("ArchivePrefab::Archive");
    return {};
}

void ArchivePrefab::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchivePrefab::Unpack"); }

std::optional<pb::ArchiveNode> ArchivePrefab::GetPrefabArchiveNode() {
    NotBuilt("ArchivePrefab::GetPrefabArchiveNode");
    return {};
}

void ArchivePrefab::SetDirty(DirtyPart) { NotBuilt("ArchivePrefab::SetDirty"); }

ArchivePrefab::DirtyDatas ArchivePrefab::GetPrefabDirtyDatas() {
    NotBuilt("ArchivePrefab::GetPrefabDirtyDatas");
    return {};
}

void ArchivePrefab::onEndOpt(Ref<Transform>) { NotBuilt("ArchivePrefab::onEndOpt"); }

}  // namespace Kuvo3
