// Scene models, and what they change about the cameras and lights around them.

#include "actor/asset/kuvo_asset.h"
#include "common/utils/hierarchy.h"
#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/model_instances.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/light_com.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// A damaged item is logged and counts as missing, so that the scene model is added all the same.
template <class T>
Shared<T> OptionalItem(const KuvoAsset& asset, std::string_view name) {
    Shared<T> item;
    Guarded([&] { item = asset.bundle->Load<T>(name); });
    return item;
}

void TakeOverCamera(const SceneObject& model) {
    const Ref<Camera> camera = model.GetComponentInChildren<Camera>();
    if (!camera) return;
    World::Com<CameraCom>()->SetCurCamera(*camera);
    camera->GetObject().SetActive(false);
}

void TakeOverSunlight(const SceneObject& model, bool isMainLightOn) {
    // Looked for among the scene's own lights, which those of the model are not.
    const Ref<Light> main = World::Com<LightCom>()->GetMainLight();
    if (!main) return;
    for (const Ref<Light>& sun : model.GetComponentsInChildren<Light>()) {
        if (sun->type != LightType::Directional) continue;
        main->GetTransform().SetRotation(sun->GetTransform().Rotation());
        main->color = sun->color;
        main->intensity = sun->intensity;
        main->shadows = sun->shadows;
        main->shadowStrength = sun->shadowStrength;
        sun->SetEnabled(false);
        break;
    }
    main->SetEnabled(isMainLightOn);
}

void SetCurrentCameraBackground(bool isShown) {
    for (const Ref<ArchiveCamera>& camera : Ring::Get().Collect<ArchiveCamera>()) {
        if (camera->GetName() != World::Com<CameraCom>()->curVCameraId) continue;
        camera->cameraNode().set_isshowbg(isShown);
        World::Com<LightCom>()->UpdateHdrSetting();
    }
}

}  // namespace

void AssetsCom::OnAddScene(const pb::AddScene& request) {
    if (!LoadAssetFor("AddScene", request.id(), request.path())) return;
    const Ref<GoEntity> entity = AddScene(request.id());
    if (!entity) return;
    entity->GetComponent<ArchiveBase>()->assetMark = request.assetmark();
    if (PreferenceSettingCom::Values().isAutoSelect) {
        World::Com<InputCom>()->SelectTargetObject(entity, true, true, true);
    }
    World::Com<ArchiveCom>()->SceneSnapshot();
}

Ref<GoEntity> AssetsCom::AddSceneCheckLoad(const std::string& id, const std::string& path, int index) {
    return LoadAssetFor("AddProp", id, path) ? AddScene(id, index) : nullptr;
}

Ref<GoEntity> AssetsCom::AddScene(const std::string& id, int index) {
    const Ref<SceneObject> model = InstantiateModel(*this, id);
    if (!model) return nullptr;
    DropCloneSuffix(*model);
    KuvoUtils::ChangeSelfAndChildLayer(model->GetTransform(), Layer::kScene);
    const Shared<KuvoAsset> asset = GetAsset(id);
    ArchiveScene& scene = *PutUnderHolder(*model, {})->AddComponent<ArchiveScene>();
    scene.InitKuvoAssetData(asset);

    const auto effects = OptionalItem<VolumeProfile>(*asset, "Global Volume Profile");
    Ring::Get().Execute<Volume>([&effects](Volume& volume) { volume.profile = effects; });

    if (const auto profile = OptionalItem<KuvoSceneProfile>(*asset, "SceneProfile")) {
        TakeOverCamera(*model);
        TakeOverSunlight(*model, profile->isMainLightOn);
        LoadKuvoSceneProfile(profile);
        SetCurrentCameraBackground(profile->isGradientBgOn);
    }
    SendGetProjectInfoMsg();
    return CreateEntity(scene.GetObject(), scene, id, index);
}

Ref<GoEntity> AssetsCom::CreateEmptyScene(const std::string& id, int index) {
    const Ref<SceneObject> holder = SceneObject::Create(id + "_parent");
    holder->SetLayer(Layer::kScene);
    return CreateEntity(*holder, *holder->AddComponent<ArchiveScene>(), id, index);
}

}  // namespace Kuvo3
