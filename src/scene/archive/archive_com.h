#pragma once

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"

namespace Kuvo3 {

class ArchivePrefab;

/// Saves and loads the scene.
class ArchiveCom final : public ComSingleton<ArchiveCom> {
public:
    /// Makes the object that a node describes; empty when it cannot.
    Ref<GoEntity> CreateArchiveNode(const pb::ArchiveNode& node, Ref<Transform> parent = nullptr,
                                    Ref<ArchivePrefab> prefab = nullptr);
};

}  // namespace Kuvo3
