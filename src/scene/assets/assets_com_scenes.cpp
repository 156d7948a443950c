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
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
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

/// What a scene model brings along that the scene has its own of.
struct Fittings {
    Ref<Camera> camera;
    Ref<Light> sun;
};

/// Switches them off. The sun stays on for a scene that has none.
Fittings TakeOutFittings(const SceneObject& model) {
    const bool hasMainLight = static_cast<bool>(World::Com<LightCom>()->GetMainLight());
    Fittings fittings{model.GetComponentInChildren<Camera>(), nullptr};
    for (const Ref<Light>& light : model.GetComponentsInChildren<Light>()) {
        if (hasMainLight && !fittings.sun && light->type == LightType::Directional) fittings.sun = light;
    }
    // Through the part, whose record would otherwise switch it on again in a load, a copy or an undo.
    if (fittings.camera) fittings.camera->GetComponent<SceneChild>()->SetActive(false);
    if (fittings.sun) fittings.sun->SetEnabled(false);
    return fittings;
}

void MatchSunlight(Light& main, Ref<Light> sun, bool isOn) {
    ArchiveLight& archive = *main.GetComponentInParent<ArchiveLight>(Inactive::Include);
    if (sun) {
        Transform& holder = archive.GetTransform();
        holder.SetRotation(sun->GetTransform().Rotation() * Inverse(main.GetTransform().Rotation()) *
                           holder.Rotation());
        main.color = sun->color;
        main.intensity = sun->intensity;
        main.shadows = sun->shadows;
        main.shadowStrength = sun->shadowStrength;
    }
    main.SetEnabled(isOn);

    // The settings are what the host shows and what a scene file keeps.
    const pb::LightNode shown = archive.GetLightData();
    pb::LightNode& settings = archive.curNode();
    settings.set_active(isOn);
    if (!sun) return;
    *settings.mutable_color() = shown.color();
    settings.set_intensity(shown.intensity());
    settings.set_shadows(shown.shadows());
    settings.set_shadowstrength(shown.shadowstrength());
}

void SetCurrentCameraBackground(bool isShown) {
    Ring::Get().Execute<ArchiveCamera>([isShown](ArchiveCamera& camera) {
        if (camera.GetName() == World::Com<CameraCom>()->curVCameraId) camera.cameraNode().set_isshowbg(isShown);
    });
}

void NoteSkyInAmbientLight(const KuvoSceneProfile& profile) {
    LightCom& lights = *World::Com<LightCom>();
    const bool hasSky = profile.skyBoxType != KuvoSceneProfile::SkyBoxType::None;
    lights.ambNode().set_ambtype(hasSky ? pb::AmbientLightNode::HDR : pb::AmbientLightNode::NoneHdr);
    lights.UpdateHdrSetting();
}

/// A saved scene has taken the look over before, and holds what the user has made of it since.
void RestoreLook(AssetsCom& assets, Ref<SceneObject> model, const Shared<KuvoSceneProfile>& profile) {
    assets.LoadKuvoSceneProfile(profile);
    if (const auto ambient = Ring::Get().GetGoEntityCom<ArchiveAmbient>()) {
        ambient->SetAmbNode(pb::AmbientLightNode(ambient->ambNode));
    }
    // A model inside a template instance is rebuilt ahead of the main light.
    World::Com<ArchiveCom>()->AfterRebuild([model] {
        if (model) TakeOutFittings(*model);
    });
}

void ApplyLook(AssetsCom& assets, const SceneObject& model, const Shared<KuvoSceneProfile>& profile) {
    // Made any later, a default ambient light would put its own sky in the place of the profile's.
    World::Com<LightCom>()->CheckInit();
    const Ref<Light> main = World::Com<LightCom>()->GetMainLight();
    const Fittings fittings = TakeOutFittings(model);
    assets.LoadKuvoSceneProfile(profile);

    if (fittings.camera) World::Com<CameraCom>()->SetCurCamera(*fittings.camera);
    if (main) MatchSunlight(*main, fittings.sun, profile->isMainLightOn);
    SetCurrentCameraBackground(profile->isGradientBgOn);
    NoteSkyInAmbientLight(*profile);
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
        World::Com<ArchiveCom>()->IsLoading() ? RestoreLook(*this, model, profile) : ApplyLook(*this, *model, profile);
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
