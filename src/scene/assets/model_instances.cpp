/*
 * Carries a loaded package's model into the scene in steps that creators call in turn.
 * DropCloneSuffix has to come before PutUnderHolder, because the holder's name is built from the
 * model's, and Replacement later compares the two to tell a generated name from a user's.
 */
#include "scene/assets/model_instances.h"

#include "actor/asset/kuvo_asset.h"
#include "scene/assets/assets_com.h"
#include "scene/prefabs/archive_prefab.h"

namespace Kuvo3 {

Ref<SceneObject> InstantiateModel(const AssetsCom& assets, const std::string& id) {
    const Shared<KuvoAsset> asset = assets.GetAsset(id);
    if (!asset) Log("AddProp Cant Find : {}", id);
    const Shared<ObjectTemplate> source = asset ? asset->GetModelResource() : nullptr;
    return source ? source->Instantiate() : nullptr;
}

void DropCloneSuffix(SceneObject& model) {
    constexpr std::string_view kSuffix = "(Clone)";
    if (model.name.ends_with(kSuffix)) model.name.resize(model.name.size() - kSuffix.size());
}

Ref<SceneObject> PutUnderHolder(SceneObject& model, const Placement& place) {
    const Ref<SceneObject> holder = SceneObject::Create(model.name + "_parent");
    // The holder is placed while it is still empty, since moving it afterwards would carry the
    // model along.
    holder->GetTransform().SetLocal(place);
    model.GetTransform().SetParent(holder->GetTransform());
    return holder;
}

Ref<GoEntity> ContentOrNothing(Ref<GoEntity> instance) {
    // The instance must exist and carry an ArchivePrefab, as neither is tested.
    ArchivePrefab& archive = *instance->GetComponent<ArchivePrefab>();
    if (archive.prefab) return archive.prefab->GetComponent<GoEntity>();
    archive.RemoveFromScene();
    return nullptr;
}

}  // namespace Kuvo3
