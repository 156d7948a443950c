/*
 * Implements the lookups of the render, package, address and camera models, and the starting state
 * of MocapModel. The scene lookups share one pattern: a stored reference is returned while it
 * holds, and otherwise the scene is searched and the result kept. A search that finds nothing
 * stores nothing, so the next call tries again.
 */
#include "common/models/editor_models.h"

#include "actor/asset/kuvo_asset.h"
#include "core/events/mo_cap_event.h"
#include "platform/assets/package.h"
#include "platform/base/engine_local.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"

namespace KuvoLab {

Ref<Volume> RenderModel::GetVolume() {
    if (!volume) {
        const std::vector<Ref<Volume>> found = SceneObject::FindAll<Volume>();
        // Only a running volume is taken. Once stored, it is returned without checking again that
        // it still runs.
        const auto running = std::ranges::find_if(found, [](const Ref<Volume>& each) { return each->IsRunning(); });
        if (running != found.end()) volume = *running;
    }
    return volume;
}

VolumeProfile& RenderModel::Profile() {
    const Ref<Volume> found = GetVolume();
    if (!found) throw Error("The scene has no post-processing volume");
    // The new profile is attached to the volume, so changes made through the returned reference
    // reach it.
    if (!found->profile) found->profile = MakeShared<VolumeProfile>();
    return *found->profile;
}

Shared<Package> ResModel::GetAssetBundle(std::string_view key) const {
    const auto kept = _cacheBundle.find(key);
    // Packages stored here take precedence over open ones with the same key. After
    // RemoveAssetBundle, a key may therefore still find a package through FindOpen.
    return kept != _cacheBundle.end() ? kept->second : KuvoAsset::FindOpen(key);
}

void ResModel::SetAssetBundle(Shared<Package> ab) {
    if (ab) _cacheBundle[ab->GetName()] = std::move(ab);
}

void ResModel::RemoveAssetBundle(std::string_view key) {
    if (const auto kept = _cacheBundle.find(key); kept != _cacheBundle.end()) _cacheBundle.erase(kept);
}

namespace {
struct Addresses {
    std::string url, res_url;
};
}  // namespace

// Both addresses are returned by reference, so callers set them by assignment.
std::string& NetModel::url() { return EngineLocal<Addresses>().url; }
std::string& NetModel::res_url() { return EngineLocal<Addresses>().res_url; }

Ref<Light> CameraModel::GetMainLight() {
    if (!mainLight) {
        if (const Ref<SceneObject> found = SceneObject::Find("defaultlight")) mainLight = found->GetComponent<Light>();
    }
    return mainLight;
}

Ref<Light> CameraModel::GetHeadLight() {
    // The head light is the child "light" of the capture camera, so without that camera no search
    // is made.
    if (!headLight && captureCam) {
        if (const Ref<Transform> light = captureCam->GetTransform().Find("light")) {
            headLight = light->GetObject().GetComponent<Light>();
        }
    }
    return headLight;
}

Ref<Camera> CameraModel::GetUICamera() {
    if (!uiCam) {
        if (const Ref<SceneObject> layer = SceneObject::Find("UiLayer")) {
            const Ref<Transform> camera = layer->GetTransform().Find("UICamera");
            // An inactive camera is not stored, so it is picked up by a later call once it is
            // active.
            if (camera && camera->GetObject().IsActiveInHierarchy()) uiCam = camera->GetObject().GetComponent<Camera>();
        }
    }
    return uiCam;
}

}  // namespace KuvoLab

namespace Kuvo3 {

MocapModel::MocapModel() {
    for (const MocapBodyType part :
         {MocapBodyType::All, MocapBodyType::Head, MocapBodyType::Spine, MocapBodyType::LeftArm,
          MocapBodyType::RightArm, MocapBodyType::LeftLeg, MocapBodyType::RightLeg}) {
        // Each listed part starts switched on and has an entry from construction.
        mocapBodyTypeDic[part] = true;
    }
}

}  // namespace Kuvo3
