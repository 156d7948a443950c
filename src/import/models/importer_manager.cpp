/*
 * Answers the import events: it copies or unpacks picked files into the folders of
 * `ImoprterModel`, and loads listed files into the scene. A load request is sorted by the kind in
 * its record into clothing, a plain FBX or a VRM figure. Loading is asynchronous, so the callbacks
 * carry copies of what they need and test the references that may have died meanwhile. Clothing is
 * posted to the worn-cloth components and kept for cloning; other models become actors or props
 * through `AssetsCom`, after which a scene snapshot is taken.
 */
#include "import/models/importer_manager.h"

#include "actor/cloth/cloth_com.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/rig/ik/ik_component.h"
#include "common/tools/zip_wrapper.h"
#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "import/service/arrival_size.h"
#include "import/service/import_words.h"
#include "import/service/model_import_com.h"
#include "platform/device/device.h"
#include "platform/humanoid/animator.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

// The resource that tells how bone names map to a humanoid, or an empty view for a kind that has
// none. `LoadFBX` asks for a humanoid only when the view is not empty.
std::string_view MapperOf(ImporterManager::AssetType type) {
    switch (type) {
        case ImporterManager::AssetType::cc: return "Mappers/Avatar/iCloneByNameHumanoidAvatarMapper";
        case ImporterManager::AssetType::daz_fullbody: return "Mappers/Avatar/DazByNameHumanoidAvatarMapper";
        case ImporterManager::AssetType::fbx_human: return "Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper";
        default: return {};
    }
}

/// The worn-cloth components that a clothing model goes to: one for each selected object whose archive has a rig,
/// or else the one of the actor being edited. An actor keeps its worn-cloth component beside its archive, above the
/// rig, so one beside the rig is taken first and the archive's own next.
std::vector<Ref<ClothCom>> ClothTargets() {
    std::vector<Ref<ClothCom>> targets;
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // The edited actor is used only when nothing at all is selected. A selection in which no
    // object has a rig gives an empty list instead.
    if (!selection || selection->selectTranList.empty()) {
        const Ref<EditModeCom> editMode = World::Com<EditModeCom>();
        if (!editMode || !editMode->curActor) return targets;
        // Inactive objects count too, so a hidden actor can still be dressed.
        if (const Ref<ClothCom> cloth = editMode->curActor->GetComponentInChildren<ClothCom>(Inactive::Include)) {
            targets.push_back(cloth);
        }
        return targets;
    }
    for (const Shared<ObjTranInfo>& entry : selection->selectTranList) {
        if (!entry || !entry->archiveBase) continue;
        const Ref<IKComponent> rig = entry->archiveBase->GetComponentInChildren<IKComponent>(Inactive::Include);
        if (!rig) continue;
        Ref<ClothCom> cloth = rig->GetComponent<ClothCom>();
        if (!cloth) cloth = entry->archiveBase->GetComponentInChildren<ClothCom>(Inactive::Include);
        if (cloth) targets.push_back(cloth);
    }
    return targets;
}

}  // namespace

void ImporterManager::LoadDazFBX(const Kuvo3::ImportAsset& asset) {
    // Fixed at the time of the request: changing the selection while the model loads does not
    // change who is dressed.
    const std::vector<Ref<ClothCom>> targets = ClothTargets();
    auto& cache = ImoprterModel::Instance().cacheGameobject;
    // A kept model that something destroyed since is loaded again.
    std::erase_if(cache, [](const auto& entry) { return !entry.second; });
    // A hit needs every field of the record to be equal, so the same file listed under two kinds
    // is loaded once for each.
    const auto cached = std::ranges::find(cache, asset, &std::pair<Kuvo3::ImportAsset, Ref<SceneObject>>::first);
    if (cached != cache.end()) {
        Log(" 缓存换装 准备加载模型");
        for (const Ref<ClothCom>& target : targets) {
            // Each target gets a clone of its own, and the kept model stays for the next request.
            EventManager::Post(SkinEvent::SKIN_CLOTH, asset.asset_type, target, cached->second->Clone());
        }
        return;
    }
    Log("没有缓存换装 准备加载模型");
    // Copied, because the callbacks may run after `asset` is gone.
    const std::string fileName = asset.fileName;
    platform::ModelImporter::LoadAsync(
        asset.filePath, {.animation = platform::ModelImportOptions::Animation::Generic},
        {
            .progress = [fileName](float p) { Log("正在加载模型{}  {}%", fileName, p * 100); },
            .model =
                [asset, targets](Ref<SceneObject> root) {
                    if (!root) return;
                    for (const Ref<ClothCom>& target : targets) {
                        // An actor that went away while the model loaded gets nothing.
                        if (!target) continue;
                        Log("发送事件换装{}", target->GetName());
                        EventManager::Post(SkinEvent::SKIN_CLOTH, asset.asset_type, target, root);
                    }
                    // Kept even when there was no target or all of them went away, so that the
                    // next equal request skips the load.
                    ImoprterModel::Instance().cacheGameobject.emplace_back(asset, root);
                },
            .materials = [fileName](Ref<SceneObject>) { Log("材质加载成功{}", fileName); },
            .error =
                [fileName](std::exception_ptr failure) {
                    LogError("加载模型{}失败 {}", fileName, platform::Described(failure));
                },
        });
}

// Picks the animation options from the kind, starts the load, and finishes in the callback once
// the model arrives. `isHuman` decides whether the result is added as an actor or as a prop. The
// call returns before the outcome is known, which `failed` reports with a technical reason and,
// where there is one, a text in plain words.
void ImporterManager::LoadFBX(const Kuvo3::ImportAsset& asset, bool isHuman, std::function<void(Ref<GoEntity>)> cb,
                              Failed failed) {
    Log("$$$$ Import : {}", asset.filePath);
    platform::ModelImportOptions options;
    if (isHuman) {
        // A human kind without a mapper keeps the default options. The humanoid test in
        // `AfterLoadingHumanFBX` then decides whether the model can be used.
        if (const std::string_view mapper = MapperOf(asset.asset_type); !mapper.empty()) {
            options.animation = platform::ModelImportOptions::Animation::Humanoid;
            options.mapper = platform::HumanoidMapper::Load(mapper);
        }
    } else if (asset.asset_type == AssetType::prop || asset.asset_type == AssetType::scene) {
        // Props and scenes may bring their own motions, which this setting plays on arrival. Other
        // kinds that are not human, such as `fbx_generic`, keep the defaults.
        options.animation = platform::ModelImportOptions::Animation::Legacy;
        options.autoPlayLegacy = true;
    }
    // Copies for the callbacks, which run after this call has returned and must not refer to
    // `asset`.
    const std::string path = asset.filePath, fileName = asset.fileName;
    const AssetType type = asset.asset_type;
    // Kept apart from the options, which the load takes.
    const platform::HumanoidMapper mapper = options.mapper.value_or(platform::HumanoidMapper());
    platform::ModelImporter::LoadAsync(
        path, std::move(options),
        {
            .progress = [fileName](float p) { Log("正在加载模型{}  {}%", fileName, p * 100); },
            .model =
                [isHuman, type, path, cb, failed, mapper](Ref<SceneObject> root) {
                    // The one way out for a model that arrived but cannot be used: it logs the
                    // reason, adds the plain words in brackets when there are some, and tells the
                    // caller if it asked to know. It does not destroy the model; that is done
                    // before it is called.
                    const auto fail = [&failed](const std::string& reason, const std::string& inWords = {}) {
                        LogError("{}{}", reason, inWords.empty() ? "" : " (" + inWords + ")");
                        if (failed) failed(reason, inWords);
                    };
                    if (!root) return fail(path + " gave no model");
                    // The model arrives frames after the request, so nothing else tells the host's outliner of it.
                    const auto snapshot = [] { World::Com<ArchiveCom>()->SceneSnapshot(); };
                    // A model in the wrong unit would otherwise land where nobody sees it, without a word.
                    const auto checkSize = [&root](const Ref<GoEntity>& entity) {
                        // The warning is tied to the archive's index, so an entity without an
                        // archive is not checked.
                        if (const Ref<ArchiveBase> archive = entity->GetObject().GetComponent<ArchiveBase>()) {
                            CheckArrivalSize(*root, archive->index);
                        }
                    };
                    if (!isHuman) {
                        // A file of motions alone, or one that hides all it holds, would become a prop that nobody
                        // can see or pick.
                        if (ModelImportCom::ShowLoadedModel(*root) == 0) {
                            // Must be read before the model is destroyed. A renderer that exists
                            // although nothing could be shown means hidden meshes; none at all
                            // means a file without meshes, such as one of motions only.
                            const bool hides = bool(root->GetComponentInChildren<Renderer>(Inactive::Include));
                            root->Destroy();
                            return fail(path + (hides ? " hides every mesh it holds" : " holds no mesh to draw"));
                        }
                        // From here on the prop is in the scene. The snapshot comes before the
                        // size check and the caller's callback, so the callback finds the entity
                        // already announced.
                        const Ref<GoEntity> entity = AfterLoadingGeneFBX(*root, path);
                        if (!entity) return fail(path + " could not be put into the scene");
                        snapshot();
                        checkSize(entity);
                        if (cb) cb(entity);
                        return;
                    }
                    // Said before the model goes: the names of its bones tell which kind it is, if any.
                    std::string inWords;
                    // The same test that `AfterLoadingHumanFBX` makes below, made here first
                    // because that method destroys a model that fails it. The bone names and the
                    // renderers can only be collected while the model still exists.
                    if (const Ref<Animator> animator = root->GetComponent<Animator>();
                        !animator || !animator->IsHuman()) {
                        std::vector<std::string> names;
                        for (const Ref<Transform>& node : root->GetComponentsInChildren<Transform>(Inactive::Include)) {
                            names.push_back(node->GetObject().name);
                        }
                        // Builds the plain explanation from the kind's short name, the mapper that
                        // was tried, the names of all nodes and whether there is anything to draw.
                        // It stays empty for a model that is a proper humanoid.
                        inWords = NoFigureInWords(path,
                                                  type == AssetType::cc             ? "CC"
                                                  : type == AssetType::daz_fullbody ? "Daz"
                                                                                    : "人形",
                                                  mapper, names,
                                                  bool(root->GetComponentInChildren<Renderer>(Inactive::Include)));
                    }
                    // On a null result the model is already destroyed, so `root` must not be used
                    // on that path.
                    const Ref<GoEntity> entity = AfterLoadingHumanFBX(*root, path);
                    if (!entity) return fail(path + " has no humanoid skeleton", inWords);
                    snapshot();
                    checkSize(entity);
                    // Only after the figure was accepted, and only for this kind, whose eye mesh
                    // has a fixed name.
                    if (type == AssetType::cc) HideEyeOcclusion(*root);
                },
            .materials = [fileName](Ref<SceneObject>) { Log("材质加载成功{}", fileName); },
            .error =
                [fileName, failed](std::exception_ptr failure) {
                    // For files that could not be loaded at all; the model callback's own failures
                    // go through `fail`. There are no plain words to add, so the second argument
                    // is empty.
                    LogError("加载模型{}失败 {}", fileName, platform::Described(failure));
                    if (failed) failed(platform::Described(failure), {});
                },
        });
}

// Loads a VRM file as a humanoid without choosing a mapper. It ends in the same
// `AfterLoadingHumanFBX` as a human FBX, so the two kinds are accepted by the same test and enter
// the scene the same way.
void ImporterManager::LoadVRM(const Kuvo3::ImportAsset& asset, Failed failed) {
    Log("加载vrm{}", asset.filePath);
    platform::ModelImportOptions options{.animation = platform::ModelImportOptions::Animation::Humanoid};
    platform::ModelImporter::LoadAsync(
        asset.filePath, std::move(options),
        {
            .model =
                [path = asset.filePath, failed](Ref<SceneObject> root) {
                    if (!root) {
                        if (failed) failed(path + " gave no model", {});
                        return;
                    }
                    // Renderers are switched on wherever they are, also below inactive objects,
                    // since a model may arrive with them off. Objects that are inactive themselves
                    // stay so.
                    for (const Ref<Renderer>& renderer : root->GetComponentsInChildren<Renderer>(Inactive::Include)) {
                        renderer->SetEnabled(true);
                    }
                    Log("加载成功{}", root->name);
                    // Clears the placement that came with the file before the figure is handed on
                    // to become an actor.
                    root->GetTransform().SetPosition({});
                    root->GetTransform().SetRotation({});
                    // The snapshot is taken only for an accepted figure. A refused one has been
                    // destroyed and logged by then, so only the caller remains to be told.
                    if (AfterLoadingHumanFBX(*root, path)) {
                        World::Com<ArchiveCom>()->SceneSnapshot();
                    } else if (failed) {
                        failed(path + " has no humanoid skeleton", {});
                    }
                },
            .error =
                [path = asset.filePath, failed](std::exception_ptr failure) {
                    LogError("加载vrm{}失败 {}", path, platform::Described(failure));
                    if (failed) failed(platform::Described(failure), {});
                },
        });
}

void ImporterManager::BindEvent() {
    // The base class binds its own events first; leaving this out would drop them.
    BaseManager::BindEvent();
    EventManager::AddEventListener(ImportEvent::IMPORT_ASSET, this, &ImporterManager::ImportAsset);
    EventManager::AddEventListener(ImportEvent::DELETE_ASSET, this, &ImporterManager::DeleteAsset);
    EventManager::AddEventListener(ImportEvent::DELETE_ASSET_NAME, this, &ImporterManager::DeleteAssetWithName);
    EventManager::AddEventListener(ImportEvent::REFRESH_ASSETS, this, &ImporterManager::RefreshAsset);
    EventManager::AddEventListener(ImportEvent::LOAD_ASSETS, this, &ImporterManager::LoadAsset);
    EventManager::AddEventListener(ImportEvent::LOAD_ASSETS_NAME, this, &ImporterManager::LoadAssetWithName);
}

void ImporterManager::ImportAsset(IMPORT_ASSET_TYPE type) {
    // The picker answers later, when this manager may be gone. The callback tests this reference
    // before it touches anything.
    const Ref<ImporterManager> self = *this;
    Device::Get().filePicker->Pick(
        {.types = {"*/*", "zip", "vrm", "xps", "fbx", "obj"}}, [self, type](const std::string& picked) {
            // An empty path means that no file was picked, and nothing changes.
            if (picked.empty() || !self) return;
            const fs::path file = picked;
            // The stem becomes the item's folder: "Coat.fbx" goes to "Coat/Coat.fbx" below the
            // kind's folder. That is the place where a scan for an fbx kind looks first.
            const std::string fileName = file.filename().string(), name = file.stem().string();
            // A name of "", "." or ".." would be the kind's folder itself, or the one above it.
            if (!ModelImportCom::IsItemName(name)) {
                return LogError("The file name \"{}\" names no folder of its own", fileName);
            }
            const fs::path folder = ImoprterModel::GetPath(type) + "/" + name;
            if (Contains(file.extension().string(), "zip")) {
                Log("解压目标目录{} 文件名:{}", folder.string(), fileName);
                // A failed unpacking is logged and also shown to the user. The list is still read
                // again afterwards, so it reflects whatever is on disk.
                if (std::string failure; !ZipWrapper::UnzipFileOrNothing(file, folder, &failure)) {
                    const std::string text = fmt::format("The archive {} could not be unpacked: {}", fileName, failure);
                    LogError("{}", text);
                    EventManager::Post(UIEvent::SHOW_TIPS, text);
                }
            } else {
                // `copy_file` does not create missing folders, so this has to come first.
                fs::create_directories(folder);
                // Importing a file of the same name again replaces it, while other files in the
                // item's folder, such as textures, stay.
                fs::copy_file(file, folder / fileName, fs::copy_options::overwrite_existing);
            }
            self->RefreshAsset(type);
        });
}

void ImporterManager::DeleteAsset(IMPORT_ASSET_TYPE type, const Kuvo3::ImportAsset& asset) {
    ImoprterModel::Instance().DeleteAssets(type, asset);
}

void ImporterManager::RefreshAsset(IMPORT_ASSET_TYPE type) { ImoprterModel::Instance().RefreshAsset(type, true); }

// The event's kind is ignored; the one in the record decides how the file is loaded.
void ImporterManager::LoadAsset(IMPORT_ASSET_TYPE, const Kuvo3::ImportAsset& asset) { OnLoadingAsset(asset); }

void ImporterManager::OnLoadingAsset(const Kuvo3::ImportAsset& asset) {
    // The one place that ties a kind to a loader for event requests. A kind without a case returns
    // with nothing loaded and nothing logged, so a new kind needs a case here.
    switch (asset.asset_type) {
        case AssetType::fbx_generic: return LoadFBX(asset, false);
        case AssetType::fbx_human: return LoadFBX(asset, true);
        case AssetType::vrm: return LoadVRM(asset);
        case AssetType::daz_cloth:
        case AssetType::daz_fullbody:
        case AssetType::daz_sock:
        case AssetType::daz_wear:
        case AssetType::daz_hair: return LoadDazFBX(asset);
        default: return;
    }
}

void ImporterManager::LoadAssetWithName(IMPORT_ASSET_TYPE type, const std::string& fileName) {
    Log("开始导入{}", fileName);
    // Starts as the empty record. The lookup leaves it untouched when no entry has that name, so
    // comparing it with an empty record below tells a miss from a hit.
    Kuvo3::ImportAsset entry;
    // Searches the list as last read and does not scan the disk, so a file added by hand is found
    // only after a refresh.
    ImoprterModel::Instance().GetAssetWithName(type, fileName, entry);
    if (entry == Kuvo3::ImportAsset{}) return LogError("导入失败");
    OnLoadingAsset(entry);
}

void ImporterManager::DeleteAssetWithName(IMPORT_ASSET_TYPE type, const std::string& assetName) {
    // A copy of the listed entry, so it stays whole while `DeleteAssets` removes the original from
    // the list. A name that is not listed deletes nothing.
    Kuvo3::ImportAsset entry;
    ImoprterModel::Instance().GetAssetWithName(type, assetName, entry);
    if (entry != Kuvo3::ImportAsset{}) DeleteAsset(type, entry);
}

void ImporterManager::HideEyeOcclusion(SceneObject& figure) {
    // The file's top objects hang one level below the loaded root, so the mesh is looked for at any depth.
    if (const Ref<Transform> eyes = KuvoUtils::FindDeepChild(figure.GetTransform(), "CC_Base_EyeOcclusion")) {
        // Switched off rather than destroyed, so the mesh remains part of the figure. A figure
        // without a mesh of this name is left as it is.
        eyes->GetObject().SetActive(false);
    }
}

// Turns a loaded model into an actor, or destroys it and returns null when it has no humanoid
// skeleton. The method thus decides over `target`: after a null from this test the caller must not
// touch the model again.
Ref<GoEntity> ImporterManager::AfterLoadingHumanFBX(SceneObject& target, const std::string& path, int index) {
    const Ref<Animator> animator = target.GetComponent<Animator>();
    if (!animator || !animator->IsHuman()) {
        LogError("模型加载失败 {}: the model has no humanoid skeleton", target.name);
        target.Destroy();
        return nullptr;
    }
    Log("模型加载成功{}", target.name);
    // No package has the model, so the actor is known by its file, which a saved scene imports again.
    return World::Com<AssetsCom>()->AddActorWithGameObject(target, "@" + path, index, false);
}

Ref<GoEntity> ImporterManager::AfterLoadingGeneFBX(SceneObject& target, const std::string& path, int index) {
    Log("模型加载成功{} : {}", target.name, path);
    // The prop is named after the model with a prefix: "Chair" becomes "fbx_Chair". That name does
    // not say where the file is, so the path is stored separately below.
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddPropWithGameobj(target, "fbx_" + target.name, index);
    if (!entity) return nullptr;
    // Marks the prop as coming from a file and records which one. An entity without this component
    // is still returned, only without that record.
    if (const Ref<ArchiveProp> prop = entity->GetObject().GetComponent<ArchiveProp>()) {
        prop->importPath = path;
        prop->isImported = true;
    }
    return entity;
}

}  // namespace Kuvo3
