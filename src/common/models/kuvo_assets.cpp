#include "common/models/kuvo_assets.h"

#include <algorithm>
#include <set>

#include <boost/core/demangle.hpp>

#include "actor/asset/kuvo_asset.h"
#include "common/tools/log_tools.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/io/json.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/scenes.h"
#include "scene/archive/archive_com.h"
#include "scene/scene_models/archive_scene.h"

namespace KuvoLab {

Shared<Material> KuvoMat::GetMainMaterial() const {
    return asset && asset->bundle ? asset->bundle->Load<Material>(asset->mainAssetKey + ".mat") : nullptr;
}

Shared<Texture> KuvoTexture::GetTexture2D() const {
    if (!asset || !asset->bundle) return nullptr;
    const std::string key = asset->mainAssetKey + ".png";
    for (const std::string& name : asset->resNames) {
        if (name.find(key) != std::string::npos) return asset->bundle->Load<Texture>(name);
    }
    return nullptr;
}

Shared<Resource> KuvoTexture::LoadMain(std::string_view lastFix) const {
    if (!asset || !asset->bundle) return nullptr;
    const std::string key = asset->mainAssetKey + std::string(lastFix);
    for (const std::string& name : asset->resNames) {
        if (name.find(key) != std::string::npos) return asset->bundle->Load<Resource>(name);
    }
    return nullptr;
}

void KuvoTexture::ThrowWrongType(const Resource& found, const std::type_info& wanted) const {
    throw Error("The main item of the package {} is a {}, not a {}", asset->mainAssetKey,
                boost::core::demangle(typeid(found).name()), boost::core::demangle(wanted.name()));
}

void KuvoObject::InitData(Shared<KuvoAsset> kept) {
    asset = std::move(kept);
    AddMeshColliders(GetObject());
}

void KuvoFullScene::InitData(Shared<KuvoAsset> kept) {
    asset = std::move(kept);
    std::vector<Ref<SceneObject>> movable;
    bool listed = false;
    if (configs) {
        try {
            config =
                FromJson<decltype(config)>(ParseJson(*configs, "configs").value("config", Json::object()), "configs");
        } catch (const std::exception& failure) {
            // A configuration that cannot be read counts as none: the scene stays one object.
            LogTools::LogError(failure,
                               fmt::format("The configuration of the scene {} cannot be read", GetObject().name));
            config.clear();
        }
        if (const auto found = config.find("movable"); found != config.end()) {
            listed = true;
            std::set<const Transform*> taken;
            const auto val = found->second.find("val");
            for (const std::string& path : Split(val == found->second.end() ? "" : val->second, ",")) {
                // An empty name would be the scene itself; a name that leads nowhere or that was named already is
                // passed over.
                if (path.empty()) continue;
                const Ref<Transform> child = GetTransform().Find(path);
                if (!child || child.Get() == &GetTransform() || !taken.insert(child.Get()).second) continue;
                movable.emplace_back(&child->GetObject());
            }
        }
    }
    if (!listed) movable.emplace_back(&GetObject());
    for (const Ref<SceneObject>& each : movable) AddToECS(*each);
    AddMeshColliders(GetObject());
    // The last scene loaded is the one the package came with; when that is the active one, the wrapper only joined
    // the user's scene.
    mainScene = Scenes::LoadedNames().back();
}

void KuvoFullScene::AddToECS(SceneObject& go) {
    const Ref<ArchiveScene> archive = go.AddComponent<ArchiveScene>();
    const int index = World::Com<ArchiveCom>()->AddBaseIndex();
    archive->Init(go.name, index);
    Ring::Get().AddGoEntity(&go, index);
}

void KuvoFullScene::DeleteScene() {
    if (asset) asset->bundle = nullptr;
    asset = nullptr;
    // Unloading the package's scene may take this wrapper with it, so nothing of it is used after that.
    const Ref<SceneObject> self = &GetObject();
    const std::string scene = mainScene;
    // The active scene is the user's own, which the wrapper only joined.
    const std::vector<std::string> loaded = Scenes::LoadedNames();
    if (!scene.empty() && scene != Scenes::ActiveName() && std::ranges::find(loaded, scene) != loaded.end()) {
        Scenes::Unload(scene);
    }
    if (self) self->Destroy();
}

void AddMeshColliders(SceneObject& root) {
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
        if (renderer->mesh) renderer->GetObject().GetOrAddComponent<MeshCollider>()->SetMesh(renderer->mesh);
    }
}

}  // namespace KuvoLab
