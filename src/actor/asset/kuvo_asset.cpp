/*
 * Opens content packages and hands out what they hold. An asset opened from a file goes into an
 * engine-local list of weak references, through which open packages are found by name and closed
 * together without being kept alive by the list. Closing empties the asset but leaves the object
 * to its holders. The model template is loaded on first demand and kept, while JSON items are
 * found through an index of stems built at construction.
 */
#include "actor/asset/kuvo_asset.h"

#include "actor/asset/package_config.h"
#include "platform/base/engine_local.h"
#include "platform/post/volume.h"

namespace Kuvo3 {
namespace {

struct OpenPackages {
    std::vector<std::weak_ptr<KuvoAsset>> all;
};

bool Mentions(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

Shared<KuvoAsset> KuvoAsset::LoadFromFile(const std::filesystem::path& path) {
    // An exception from opening the package or listing its items ends here, and only an asset that
    // was built completely gets registered.
    try {
        const Shared<KuvoAsset> asset = MakeShared<KuvoAsset>(MakeShared<Package>(path));
        EngineLocal<OpenPackages>().all.push_back(asset);
        return asset;
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
        LogError("bundle加载失败{}", path.string());
        return nullptr;
    }
}

void KuvoAsset::Clear() {
    std::erase_if(EngineLocal<OpenPackages>().all, [](const std::weak_ptr<KuvoAsset>& open) {
        const std::shared_ptr<KuvoAsset> asset = open.lock();
        if (!asset) return true;
        // Shader packages stay open and stay listed, so FindOpen still returns them afterwards.
        if (Mentions(asset->bundle->GetName(), "shader")) return false;
        asset->bundle = nullptr;
        asset->mainObject = nullptr;
        asset->records_.clear();
        return true;
    });
}

Shared<Package> KuvoAsset::FindOpen(std::string_view name) {
    for (const std::weak_ptr<KuvoAsset>& open : EngineLocal<OpenPackages>().all) {
        const std::shared_ptr<KuvoAsset> asset = open.lock();
        // An entry whose asset has gone stays in the list until Clear, so it has to be skipped
        // here.
        if (asset && asset->bundle && asset->bundle->GetName() == name) return asset->bundle;
    }
    return nullptr;
}

KuvoAsset::KuvoAsset(Shared<Package> package)
    : bundle(std::move(package)), mainAssetKey(std::filesystem::path(bundle->GetName()).stem()) {
    // An item "a/b.json" is indexed as "b"; of two items with the same stem the later one wins.
    for (const std::string& name : bundle->ItemNames()) {
        if (!name.ends_with(".fbx")) resNames.push_back(name);
        if (name.ends_with(".json")) configs[std::filesystem::path(name).stem()] = name;
    }
}

bool KuvoAsset::HasResource(std::string_view text) const {
    return std::ranges::any_of(resNames, [text](const std::string& name) { return Mentions(name, text); });
}

Shared<ObjectTemplate> KuvoAsset::GetModelResource() {
    // A failed load is not remembered, so the next call tries and logs again.
    if (mainObject) return mainObject;
    try {
        mainObject = bundle->Load<ObjectTemplate>(mainAssetKey + ".prefab");
    } catch (const Error& failure) {
        LogError("{}", failure.what());
    }
    if (!mainObject) LogWarning("Cant Load Prefab {}.prefab", mainAssetKey);
    return mainObject;
}

std::optional<std::vector<kuvo_face>> KuvoAsset::GetFaceConfig() const { return GetConfig<kuvo_face>("face"); }

std::optional<std::vector<kuvo_point>> KuvoAsset::GetPointConfig() const { return GetConfig<kuvo_point>("point"); }

bool KuvoAsset::OnValidateCompatible() const { return !Mentions(bundle->GetName(), "actor/basic"); }

void KuvoAsset::SceneInit() const {
    const std::vector<Ref<Volume>> volumes = SceneObject::FindAll<Volume>();
    if (volumes.empty()) return LogError("Cant find Volume");
    volumes.front()->profile = bundle->Load<VolumeProfile>("global volume profile.asset");
}

}  // namespace Kuvo3
