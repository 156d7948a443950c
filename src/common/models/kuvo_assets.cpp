#include "common/models/kuvo_assets.h"

#include "actor/asset/kuvo_asset.h"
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

void KuvoObject::InitData(Shared<KuvoAsset> kept) {
    asset = std::move(kept);
    AddMeshColliders(GetObject());
}

void KuvoFullScene::InitData(Shared<KuvoAsset> kept) {
    asset = std::move(kept);
    std::vector<Ref<SceneObject>> movable;
    if (configs) {
        config = FromJson<decltype(config)>(ParseJson(*configs, "configs").value("config", Json::object()), "configs");
        if (const auto listed = config.find("movable"); listed != config.end()) {
            for (const std::string& path : Split(listed->second["val"], ",")) {
                // A name that leads nowhere is passed over.
                if (const Ref<Transform> child = GetTransform().Find(path)) movable.emplace_back(&child->GetObject());
            }
        }
    }
    if (!configs || !config.contains("movable")) movable.emplace_back(&GetObject());
    for (const Ref<SceneObject>& each : movable) AddToECS(*each);
    AddMeshColliders(GetObject());
    mainScene = Scenes::ActiveName();
}

void KuvoFullScene::AddToECS(SceneObject& go) {
    const Ref<ArchiveScene> archive = go.AddComponent<ArchiveScene>();
    const int index = World::Com<ArchiveCom>()->AddBaseIndex();
    archive->Init(go.name, index);
    Ring::Get().AddGoEntity(&go, index);
}

void KuvoFullScene::DeleteScene() {
    // The active scene is the user's own, which the wrapper only joined.
    if (!mainScene.empty() && mainScene != Scenes::ActiveName()) Scenes::Unload(mainScene);
    if (asset) asset->bundle = nullptr;
    asset = nullptr;
    GetObject().Destroy();
}

void AddMeshColliders(SceneObject& root) {
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
        if (renderer->mesh) renderer->GetObject().GetOrAddComponent<MeshCollider>()->SetMesh(renderer->mesh);
    }
}

}  // namespace KuvoLab
