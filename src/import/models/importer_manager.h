#pragma once

#include <functional>
#include <string>

#include "common/models/base_manager.h"
#include "core/events/event_key.h"
#include "core/world/go_entity.h"
#include "import/models/imoprter_model.h"

namespace Kuvo3 {

class ClothCom;

/// The importer's event keys; each key's text is its name. The manager listens to those of the first group; no page of
/// the editor posts them, so its own lists are reached through these keys alone.
struct ImportEvent {
    /// Lets the user pick a model file, or a zip of one, into the kind's folder.
    static constexpr EventKey<IMPORT_ASSET_TYPE> IMPORT_ASSET{"IMPORT_ASSET"};
    static constexpr EventKey<IMPORT_ASSET_TYPE, ImportAsset> DELETE_ASSET{"DELETE_ASSET"};
    static constexpr EventKey<IMPORT_ASSET_TYPE, std::string> DELETE_ASSET_NAME{"DELETE_ASSET_NAME"};
    static constexpr EventKey<IMPORT_ASSET_TYPE> REFRESH_ASSETS{"REFRESH_ASSETS"};
    static constexpr EventKey<IMPORT_ASSET_TYPE, ImportAsset> LOAD_ASSETS{"LOAD_ASSETS"};
    static constexpr EventKey<IMPORT_ASSET_TYPE, std::string> LOAD_ASSETS_NAME{"LOAD_ASSETS_NAME"};

    // Keys of the editor's earlier per-format menus, which nothing listens to.
    static constexpr EventKey<> IMPORT_FBX{"IMPORT_FBX"};
    static constexpr EventKey<> LOAD_FBX{"LOAD_FBX"};
    static constexpr EventKey<> DELETE_FBX{"DELETE_FBX"};
    static constexpr EventKey<> REFRESH_FBX_VIEW{"REFRESH_FBX_VIEW"};
    static constexpr EventKey<> IMPORT_VRM{"IMPORT_VRM"};
    static constexpr EventKey<> LOAD_VRM{"LOAD_VRM"};
    static constexpr EventKey<> DELETE_VRM{"DELETE_VRM"};
    static constexpr EventKey<> REFRESH_VRM_VIEW{"REFRESH_VRM_VIEW"};
    static constexpr EventKey<> IMPORT_XPS{"IMPORT_XPS"};
    static constexpr EventKey<> LOAD_XPS{"LOAD_XPS"};
    static constexpr EventKey<> DELETE_XPS{"DELETE_XPS"};
    static constexpr EventKey<> REFRESH_XPS_VIEW{"REFRESH_XPS_VIEW"};
};

/// The wardrobe's event keys.
struct SkinEvent {
    /// A clothing model for a worn-cloth component: the asset's kind, the component and the model.
    static constexpr EventKey<IMPORT_ASSET_TYPE, Ref<ClothCom>, Ref<SceneObject>> SKIN_CLOTH{"SKIN_CLOTH"};
    /// The importer forgets the clothing models it keeps, without destroying them.
    static constexpr EventKey<> CLEAR_CACHE{"CLEAR_CACHE"};
};

/// The editor's model import manager. It keeps its own lists of model files (`ImoprterModel`), fills them from the
/// device's file picker and loads, deletes and refreshes their entries when an `ImportEvent` is posted. Its
/// static loads put a general model file or a VRM avatar into the scene, as an actor or a prop, over the following
/// frames; a failure is logged and adds nothing.
class ImporterManager final : public BaseManager {
public:
    using AssetType = IMPORT_ASSET_TYPE;

    void Init() override {}
    /// Listens to the six keys of the first group of `ImportEvent`.
    void BindEvent() override;

    /// Lets the user pick a file and stores it, or what its archive holds, in the item folder named after it. A name
    /// that addresses no folder of its own is refused.
    void ImportAsset(IMPORT_ASSET_TYPE type);
    void DeleteAsset(IMPORT_ASSET_TYPE type, const Kuvo3::ImportAsset& asset);
    /// The listed item of that file name; nothing when there is none.
    void DeleteAssetWithName(IMPORT_ASSET_TYPE type, const std::string& assetName);
    /// Reads the kind's list again from its folder.
    void RefreshAsset(IMPORT_ASSET_TYPE type);
    void LoadAsset(IMPORT_ASSET_TYPE type, const Kuvo3::ImportAsset& asset);
    /// The listed item of that file name; "导入失败" is logged when there is none.
    void LoadAssetWithName(IMPORT_ASSET_TYPE type, const std::string& fileName);
    /// Puts a listed item into the scene by its kind; kinds that it cannot load are left alone.
    void OnLoadingAsset(const Kuvo3::ImportAsset& asset);

    /// Why a load gave nothing: the reason, for the host and the log, and what the person is told, which is empty
    /// where the reason's cause has words of its own.
    using Failed = std::function<void(const std::string& reason, const std::string& inWords)>;

    /// A humanoid becomes an actor, with the bone table of its family; anything else becomes a prop that remembers
    /// its file. `cb` gets the new prop; `failed` is called when the file gives no model, or no actor, which is told
    /// by the bones that the table could not find and by the kind whose table would take the model.
    static void LoadFBX(const Kuvo3::ImportAsset& asset, bool isHuman, std::function<void(Ref<GoEntity>)> cb = {},
                        Failed failed = {});
    static void LoadVRM(const Kuvo3::ImportAsset& asset, Failed failed = {});
    /// Hands a clothing model to the worn-cloth components of the selected actors, or of the actor being edited when
    /// nothing is selected, over "SKIN_CLOTH". The first request of an asset loads it over the next frames, and all
    /// its targets get that one model, which is kept; later requests get copies of the kept model at once.
    static void LoadDazFBX(const Kuvo3::ImportAsset& asset);

    /// Hides the mesh that shades the corners of a CC figure's eyes: it needs a shader of its own, and drawn as any
    /// other mesh it lies over the eyes.
    static void HideEyeOcclusion(SceneObject& figure);
    /// Adds a loaded model as an actor whose node will name `path`, so that a saved scene loads the file again.
    /// Nothing, and the model is destroyed, when it has no valid humanoid.
    static Ref<GoEntity> AfterLoadingHumanFBX(SceneObject& target, const std::string& path, int index = -1);
    /// Adds a loaded model as an imported prop whose node will name `path`.
    static Ref<GoEntity> AfterLoadingGeneFBX(SceneObject& target, const std::string& path, int index = -1);
};

}  // namespace Kuvo3
