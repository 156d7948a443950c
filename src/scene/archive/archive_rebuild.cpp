#include "scene/archive/archive_rebuild.h"

#include "common/tools/id_index_dic.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/service/model_import_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/recorded_look.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/prefabs/archive_prefab.h"

namespace Kuvo3 {
namespace {

template <class Extension>
Extension Require(const pb::ArchiveNode& node) {
    if (auto extension = ExtensionOf<Extension>(node)) return std::move(*extension);
    throw Error("The {} node \"{}\" has no {}", pb::NodeType_Name(node.type()), node.name(),
                Extension::descriptor()->name());
}

/// The file of an imported model, which is imported again. One that has gone since, with its model deleted from the MMD
/// page's list or from the device, leaves the object out, and the person is told which and why: nothing else would
/// show that the work came back without it.
std::string ImportedFile(const pb::ArchiveNode& node) {
    namespace fs = std::filesystem;
    const std::string path = node.id().substr(1);
    if (fs::is_regular_file(path)) return path;
    std::error_code ignored;
    const fs::path inCache = fs::weakly_canonical(path, ignored)
                                 .lexically_relative(fs::weakly_canonical(KuvoLab::MMDModel::MMD_PATH(), ignored));
    const bool wasListed = !inCache.empty() && *inCache.begin() != ".." && *inCache.begin() != ".";
    EventManager::Post(UIEvent::SHOW_TIPS,
                       wasListed ? fmt::format("“{}”已不在 角色 列表里，没能放进场景：请在 额外功能 › MMD 里重新导入它",
                                               fs::path(path).stem().string())
                                 : fmt::format("“{}”的文件已经不在了，没能放进场景：请重新导入它",
                                               fs::path(path).filename().string()));
    throw Error("Cant Find {}", path);
}

Ref<GoEntity> MakeProp(const pb::ArchiveNode& node) {
    if (!node.id().starts_with('@')) return World::Com<AssetsCom>()->AddProp(node.id(), node.index());
    return World::Com<ModelImportCom>()->ImportProp(ImportedFile(node), node.index());
}

/// An imported actor is known by its file, which is imported again.
Ref<GoEntity> MakeActor(const pb::ArchiveNode& node) {
    if (!node.id().starts_with('@')) return World::Com<AssetsCom>()->AddActor(node.id(), node.index());
    return World::Com<ModelImportCom>()->ImportActor(ImportedFile(node), node.index());
}

/// A placed scene item that is saved without its instance, in a group or dissolved, has neither parts nor a package.
Ref<GoEntity> MakeScene(const pb::ArchiveNode& node) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    const auto model = ExtensionOf<pb::SceneExt>(node);
    const bool isEmpty = model && !model->has_scenenode() && !assets.GetAsset(node.id());
    return isEmpty ? assets.CreateEmptyScene(node.id(), node.index()) : assets.AddScene(node.id(), node.index());
}

Ref<GoEntity> MakeInstance(const pb::ArchiveNode& node) {
    const auto stored = Require<pb::PrefabExt>(node);
    const std::string path = ArchivePrefab::FindTemplateFile(stored.localpath());
    ArchivePrefab::RefuseToOpen(path);
    const ArchivePrefab::DirtyDatas changes(stored.dirtydatas().begin(), stored.dirtydatas().end());
    return World::Com<AssetsCom>()->CreatePrefab(node.id(), path, changes, node.index());
}

Ref<GoEntity> MakeObject(const pb::ArchiveNode& node) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    const int index = node.index();
    switch (node.type()) {
        case pb::Actor: return MakeActor(node);
        case pb::Prop: return MakeProp(node);
        case pb::Camera: return assets.AddCamera(Require<pb::VirtualCameraExt>(node).node().cameraindex(), index);
        case pb::Light: {
            const auto light = Require<pb::LightExt>(node);
            return assets.AddLight(light.ltype(), light.node().lightindex(), index);
        }
        case pb::Scene: return MakeScene(node);
        case pb::Group: return assets.AddGroup(index);
        case pb::Constraint: return assets.AddConstraint(index);
        case pb::Quad: return assets.AddQuadLocal(Require<pb::QuadInfo>(node).mdf(), index);
        case pb::Locator: return assets.AddLocator(index);
        case pb::Path: return assets.AddPath(index);
        case pb::Note3D: return assets.AddNote3D(index);
        case pb::Prefab: return MakeInstance(node);
        case pb::Ambient: return assets.AddAmbient();
        case pb::Wind: return assets.AddWind(index);
        case pb::Point3D: return assets.AddPoint3D(index);
        default: return nullptr;
    }
}

/// Under its stored number, a copied camera or light would be taken for the one that has that number now, and carried
/// off into the copy.
void GiveNewNumber(pb::ArchiveNode& node) {
    if (auto camera = ExtensionOf<pb::VirtualCameraExt>(node)) {
        const int number = ArchiveCamera::indexDic().GetId(kCameraNumbers);
        camera->mutable_node()->set_cameraindex(number);
        node.set_name("c_" + std::to_string(number));
        node.mutable_ext()->PackFrom(*camera);
    } else if (auto light = ExtensionOf<pb::LightExt>(node)) {
        light->mutable_node()->set_lightindex(-1);
        node.mutable_ext()->PackFrom(*light);
    }
}

/// A camera or light number below zero, other than the light's -1 that asks for a new one.
bool HasNegativeNumber(const pb::ArchiveNode& node) {
    if (node.type() == pb::Camera) {
        const auto camera = ExtensionOf<pb::VirtualCameraExt>(node);
        return camera && camera->node().cameraindex() < 0;
    }
    const auto light = node.type() == pb::Light ? ExtensionOf<pb::LightExt>(node) : std::nullopt;
    return light && light->node().lightindex() < -1;
}

/// How deep objects may lie within what one load or `CreateArchiveNode` makes, the content of templates within
/// templates included. Each level takes room on the stack; a file nests its messages at most as deep, so a file on its
/// own always builds whole.
constexpr int kDeepestRebuilt = 400;

Ref<GoEntity> Build(const pb::ArchiveNode& stored, Ref<Transform> parent, Ref<ArchivePrefab> prefab) {
    std::optional<pb::ArchiveNode> renumbered;
    if (HasNegativeNumber(stored)) {
        LogWarning("The {} \"{}\" has no usable number: it gets a new one", pb::NodeType_Name(stored.type()),
                   stored.name());
        GiveNewNumber(renumbered.emplace(stored));
    }
    const pb::ArchiveNode& node = renumbered ? *renumbered : stored;

    Ref<GoEntity> entity;
    Guarded([&] {
        entity = MakeObject(node);
        if (!entity) return;
        entity->GetTransform().SetParent(parent);
        ArchiveBase& object = *entity->GetComponent<ArchiveBase>();
        if (prefab) object.SetPrefabID(prefab->prefabID);
        object.assetMark = node.assetmark();
        object.Unpack(node);
        ShowRecordedLook(object);
    });
    return entity;
}

}  // namespace

Ref<ArchiveBase> HolderOf(const ArchiveBase& object) {
    const Ref<Transform> parent = object.GetTransform().Parent();
    const Ref<ArchiveBase> holder = parent ? parent->GetComponentInParent<ArchiveBase>(Inactive::Include) : nullptr;
    return holder.As<ArchiveArRoot>() ? nullptr : holder;
}

ArchiveCom::Rebuild::~Rebuild() {
    if (--archive_.rebuildDepth_ > 0) return;
    for (const auto& action : std::exchange(archive_.afterRebuild_, {})) Guarded(action);
    if (archive_.isSnapshotDue_) Guarded([this] { archive_.SceneSnapshot(); });
}

void ArchiveCom::AfterRebuild(std::function<void()> action) {
    if (rebuildDepth_ == 0) return action();
    afterRebuild_.push_back(std::move(action));
}

Ref<GoEntity> ArchiveCom::CreateArchiveNode(const pb::ArchiveNode& node, Ref<Transform> parent,
                                            Ref<ArchivePrefab> prefab) {
    Log("读取到节点[{}] : {}({}) ", node.index(), node.name(), pb::NodeType_Name(node.type()));
    const Rebuild rebuild(*this);
    if (rebuildDepth_ > kDeepestRebuilt) {
        LogError(
            "The {} \"{}\" is left out: objects may lie only {} deep within what is made at once, the content of "
            "templates included",
            pb::NodeType_Name(node.type()), node.name(), kDeepestRebuilt);
        return nullptr;
    }
    if (node.isfromkuvoscene() && node.index() > 0) {
        // A file from elsewhere may hold an index above its counter, which would otherwise be handed out again. The
        // ambient light's is not used.
        if (node.type() != pb::Ambient) baseIndex = std::max(baseIndex, node.index());
        return Build(node, parent, prefab);
    }

    pb::ArchiveNode fresh = node;
    fresh.set_index(AssetsCom::kNewIndex);
    if (node.isfromkuvoscene()) {
        if (node.type() != pb::Ambient)
            LogWarning("The node \"{}\" has no usable index: it gets a new one", node.name());
    } else if (parent || prefab) {
        GiveNewNumber(fresh);
    }
    return Build(fresh, parent, prefab);
}

}  // namespace Kuvo3
