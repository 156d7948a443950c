#pragma once

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

/// Loads assets and makes scene objects of them. An `index` of -1 takes the next free one.
class AssetsCom final : public ComSingleton<AssetsCom> {
public:
    Ref<GoEntity> AddCamera(int cameraIndex, int index);
    Ref<GoEntity> AddLight(pb::KVLightType type, int lightId, int index);
    Ref<GoEntity> AddGroup(int index);
    void AddDefaultSkybox(const std::string& name);
    /// The template in a package; nothing when it cannot be loaded.
    std::optional<pb::DIYPreposing> AddPreposing(const std::string& id, const std::string& path);
};

}  // namespace Kuvo3
