#pragma once

#include <functional>
#include <string>

#include "core/events/event_key.h"
#include "core/world/go_entity.h"
#include "import/models/imoprter_model.h"

namespace Kuvo3 {

class ClothCom;

/// Loads a general model file or a VRM avatar into the scene, as an actor or a prop. The loads run over the
/// following frames; a failure is logged and adds nothing.
class ImporterManager {
public:
    using AssetType = IMPORT_ASSET_TYPE;

    /// Puts a listed item into the scene by its kind; kinds that it cannot load are left alone.
    static void OnLoadingAsset(const ImportAsset& asset);
    /// The listed item of that file name; "导入失败" is logged when there is none.
    static void LoadAssetWithName(IMPORT_ASSET_TYPE type, const std::string& fileName);
    static void DeleteAssetWithName(IMPORT_ASSET_TYPE type, const std::string& assetName);

    /// A humanoid becomes an actor, with the bone table of its family; anything else becomes a prop that remembers
    /// its file. `cb` gets the new entity.
    static void LoadFBX(const ImportAsset& asset, bool isHuman, std::function<void(Ref<GoEntity>)> cb = {});
    static void LoadVRM(const ImportAsset& asset);
    /// Hands a clothing model to the worn-cloth components of the selected actors, or of the actor being edited when
    /// nothing is selected, over "SKIN_CLOTH". The first request of an asset loads it over the next frames, and all
    /// its targets get that one model, which is kept; later requests get copies of the kept model at once.
    static void LoadDazFBX(const ImportAsset& asset);

    /// A clothing model for a worn-cloth component: the asset's kind, the component and the model.
    static constexpr EventKey<IMPORT_ASSET_TYPE, Ref<ClothCom>, Ref<SceneObject>> SKIN_CLOTH{"SKIN_CLOTH"};

    /// Adds a loaded model as an actor whose node will name `path`, so that a saved scene loads the file again.
    /// Nothing, and the model is destroyed, when it has no valid humanoid.
    static Ref<GoEntity> AfterLoadingHumanFBX(SceneObject& target, const std::string& path, int index = -1);
    /// Adds a loaded model as an imported prop whose node will name `path`.
    static Ref<GoEntity> AfterLoadingGeneFBX(SceneObject& target, const std::string& path, int index = -1);
};

}  // namespace Kuvo3
