#include "common/models/kuvo_assets.h"

#include "actor/asset/kuvo_asset.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"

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

void AddMeshColliders(SceneObject& root) {
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
        if (renderer->mesh) renderer->GetObject().GetOrAddComponent<MeshCollider>()->SetMesh(renderer->mesh);
    }
}

}  // namespace KuvoLab
