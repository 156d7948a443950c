#pragma once

#include <filesystem>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"

namespace Kuvo3 {

/// Imports the user's own models, motions and sounds.
class ModelImportCom final : public ComSingleton<ModelImportCom> {
public:
    /// The extension, without its dot, of the file that is imported or of the one that is kept.
    static std::string_view GetExtension(pb::ImportAssetType type, bool isImport);
    /// Imports a model file again, at once, as the prop with that index. Empty when that fails.
    Ref<GoEntity> ImportProp(const std::string& path, int index);
    /// Puts the item in that folder into the scene.
    bool LoadImportedAsset(pb::ImportAssetType type, const std::string& path, const Any& ext);
    /// Reads a VRM avatar file and builds it as a scene object, with its humanoid. Throws when it cannot be read.
    static Ref<SceneObject> LoadVrmAvatar(const std::filesystem::path& file);
};

}  // namespace Kuvo3
