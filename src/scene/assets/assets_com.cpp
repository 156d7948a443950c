#include "scene/assets/assets_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

Ref<GoEntity> AssetsCom::AddCamera(int, int) {
    NotBuilt("AssetsCom::AddCamera");
    return {};
}

Ref<GoEntity> AssetsCom::AddLight(pb::KVLightType, int, int) {
    NotBuilt("AssetsCom::AddLight");
    return {};
}

Ref<GoEntity> AssetsCom::AddGroup(int) {
    NotBuilt("AssetsCom::AddGroup");
    return {};
}

void AssetsCom::AddDefaultSkybox(const std::string&) { NotBuilt("AssetsCom::AddDefaultSkybox"); }

std::optional<pb::DIYPreposing> AssetsCom::AddPreposing(const std::string&, const std::string&) {
    NotBuilt("AssetsCom::AddPreposing");
    return {};
}

}  // namespace Kuvo3
