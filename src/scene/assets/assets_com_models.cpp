// Actors and props: how they are put together, and where a new one goes.

#include "actor/asset/kuvo_actor.h"
#include "actor/asset/kuvo_asset.h"
#include "actor/face/actor_face_component.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/timeline/time_line_com.h"
#include "common/ai/ai_prop.h"
#include "common/utils/geometry.h"
#include "common/utils/hierarchy.h"
#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/model_instances.h"
#include "scene/assets/placement.h"
#include "scene/behaviours/kuvo_player.h"
#include "scene/behaviours/test_blend_shape.h"
#include "scene/cameras/archive_camera.h"
#include "scene/props/archive_prop.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kRescaledFaceShapes[] = {"Expssion.Fcl_MTH_OShape", "Expssion.Fcl_EYE_CloseShape"};
constexpr float kFaceShapeScale = 3;

constexpr Vec3 kActorMiddle{0, 1, 0};
constexpr float kActorViewDistance = 4;

ArchiveActor& HoldActor(SceneObject& model, const std::string& id) {
    KuvoUtils::ChangeSelfAndChildLayer(model.GetTransform(), Layer::kActor);
    if (id == "animatetest") model.AddComponent<KuvoPlayer>();
    return *PutUnderHolder(model, {})->AddComponent<ArchiveActor>();
}

IKComponent& BuildRig(SceneObject& model, const std::string& id, bool isMMD) {
    IKComponent& rig = *model.AddComponent<IKComponent>();
    rig.isMMD = isMMD;
    rig.InitFK(id);
    rig.InitIK(id);
    rig.mpr = model.AddComponent<MorphComponent>();
    rig.mpr->Init(id);
    return rig;
}

void AddFaceControls(Transform& model, const std::string& id, MorphComponent& morph) {
    if (!morph.configs || morph.configs->path.empty()) return;
    const Ref<Transform> face = model.Find(morph.configs->path);
    if (!face) return LogWarning("The actor \"{}\" has no face at \"{}\"", id, morph.configs->path);
    face->GetObject().AddComponent<ActorFaceComponent>()->Init(id, morph);
}

ArchiveProp& HoldProp(SceneObject& model, Shared<KuvoAsset> asset) {
    const Placement place{model.GetTransform().Position(), model.GetTransform().Rotation()};
    ArchiveProp& prop = *PutUnderHolder(model, place)->AddComponent<ArchiveProp>();
    prop.InitKuvoAssetData(std::move(asset));
    return prop;
}

// ---- Placing

/// At the depth of the point that the current camera orbits.
Vec3 PositionUnder(const pb::ScreenMessage& point, bool isActor) {
    Camera& view = *World::Com<LayerCom>()->mainCamera();
    float distance = 0;
    Vec3 direction = view.GetTransform().Forward();
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        if (camera.GetName() != World::Com<CameraCom>()->curVCameraId) return;
        const Vec3 toTarget = camera.tPos - view.GetTransform().Position();
        distance = Length(toTarget);
        if (isActor) direction = Normalize(toTarget);
    });
    Log("{}", distance);
    const Vec2 pixel{point.screenpositionx(), point.screenpositiony()};
    return KuvoUtils::GetPosByScreenPos(view, point.isonground(), pixel, distance, direction);
}

void PresentPlaced(Ref<GoEntity> entity) {
    if (!entity) return;  // Deleted while it followed the pointer.
    InputCom& input = *World::Com<InputCom>();
    if (entity->GetComponent<ArchiveActor>() && !World::Com<LayerCom>()->IsViewModeCamera()) {
        input.DoLookAt(entity->GetTransform().Position() + kActorMiddle, kActorViewDistance, {}, /*resetUp=*/true);
    }
    PresentNewObject(entity);
}

/// `under` is the point of the screen that the object was dropped on, if any.
void Place(Ref<GoEntity> entity, bool isAutoRank, const pb::ScreenMessage* under, bool isActor) {
    Transform& root = entity->GetTransform();
    if (PreferenceSettingCom::Values().isAlignGrid) {
        return World::Com<InputCom>()->StartGrabObj(root, [entity] { PresentPlaced(entity); });
    }
    if (isAutoRank) {
        root.SetPosition(KuvoUtils::GetPosByAutoRank(*entity));
    } else if (under) {
        root.SetPosition(PositionUnder(*under, isActor));
    }
    PresentPlaced(entity);
}

template <class Request>
void Place(Ref<GoEntity> entity, const Request& request) {
    Place(entity, request.isautorank(), request.has_screenmessage() ? &request.screenmessage() : nullptr,
          std::same_as<Request, pb::AddActor>);
}

template <class Request>
void FinishAdding(Ref<GoEntity> entity, const Request& request) {
    if (!entity) return;
    ArchiveBase& archive = *entity->GetComponent<ArchiveBase>();
    archive.assetMark = request.assetmark();
    World::Com<TimeLineCom>()->CreateDefaultTrackForArchvieBase(archive);
    // The object is in the scene by now, so the host must hear of it even when it could not be placed.
    Guarded([&] { Place(entity, request); });
    World::Com<ArchiveCom>()->SceneSnapshot();
}

}  // namespace

void AssetsCom::PlaceAsAdded(Ref<GoEntity> entity) {
    if (!entity) return;
    Place(entity, PreferenceSettingCom::Values().isAutoRank, nullptr,
          static_cast<bool>(entity->GetComponent<ArchiveActor>()));
}

// ---- Actors

void AssetsCom::OnAddActor(const pb::AddActor& request) {
    FinishAdding(AddActorCheckLoad(request.id(), request.path()), request);
}

Ref<GoEntity> AssetsCom::AddActorCheckLoad(const std::string& id, const std::string& path, int index) {
    return LoadAssetFor("AddActor", id, path) ? AddActor(id, index) : nullptr;
}

Ref<SceneObject> AssetsCom::InstanceAsset(const Shared<KuvoAsset>& asset) {
    const Shared<ObjectTemplate> source = asset->GetModelResource();
    if (!source) return nullptr;
    const Ref<SceneObject> model = source->Instantiate();
    model->AddComponent<KuvoActor>()->InitData(asset);
    return model;
}

Ref<GoEntity> AssetsCom::AddActor(const std::string& id, int index) {
    const Shared<KuvoAsset> asset = GetAsset(id);
    if (!asset) Log("id : {} Cant find asset", id);
    const Ref<SceneObject> model = asset ? InstanceAsset(asset) : nullptr;
    if (!model) return nullptr;
    RescaleFaceShapesOnce(*model);

    ArchiveActor& actor = HoldActor(*model, id);
    // A package that is no figure fails below, and must not leave a model behind that nobody can select or delete.
    const ScopeExit cleanUp([holder = Ref(actor.GetObject())] {
        if (holder && !Ring::GetGoEntity(*holder)) holder->Destroy();
    });
    IKComponent& rig = BuildRig(*model, id, /*isMMD=*/false);
    AddFaceControls(model->GetTransform(), id, *rig.mpr);

    pb::Frame restPose = rig.ArchivePose(pb::SaveKuvoPose::Pose);
    restPose.set_sourceid(id);
    actor.asset = asset;
    actor.defaultPose = std::move(restPose);
    actor.CheckFaceInit(id);
    SendGetProjectInfoMsg();
    return CreateEntity(actor.GetObject(), actor, id, index);
}

Ref<GoEntity> AssetsCom::AddActorWithGameObject(SceneObject& model, const std::string& id, int index, bool isMMD) {
    ArchiveActor& actor = HoldActor(model, id);
    model.AddComponent<KuvoActor>()->actorType = isMMD ? ActorType::MMD : ActorType::Default;
    IKComponent& rig = BuildRig(model, id, isMMD);
    actor.CheckFaceInit(id);
    actor.defaultPose = rig.ArchivePose(pb::SaveKuvoPose::Pose);
    const Ref<GoEntity> entity = CreateEntity(actor.GetObject(), actor, id, index);
    // An importer's figure arrives frames after its request, and nothing follows that would tell the host again: the
    // statistics wait until it counts, as an imported prop's do.
    SendGetProjectInfoMsg();
    return entity;
}

// The mesh belongs to the package, so doing this for a second actor would scale the shapes again.
void AssetsCom::RescaleFaceShapesOnce(SceneObject& model) {
    if (isBSScale) return;
    for (const Ref<SkinnedMeshRenderer>& renderer : model.GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (renderer->GetName() != "Blend_Face") continue;
        isBSScale = true;
        TestBlendShape::RebuildBlendShape(*renderer, kRescaledFaceShapes, kFaceShapeScale);
    }
}

// ---- Props

void AssetsCom::OnAddProp(const pb::AddProp& request) {
    FinishAdding(AddPropCheckLoad(request.id(), request.path()), request);
}

Ref<GoEntity> AssetsCom::AddPropCheckLoad(const std::string& id, const std::string& path, int index) {
    return LoadAssetFor("AddProp", id, path) ? AddProp(id, index) : nullptr;
}

Ref<GoEntity> AssetsCom::AddProp(const std::string& id, int index) {
    const Ref<SceneObject> model = InstantiateModel(*this, id);
    if (!model) return nullptr;
    DropCloneSuffix(*model);
    KuvoUtils::ChangeSelfAndChildLayer(model->GetTransform(), Layer::kProp);
    ArchiveProp& prop = HoldProp(*model, GetAsset(id));
    SendGetProjectInfoMsg();
    prop.GetObject().AddComponent<AIProp>();
    return CreateEntity(prop.GetObject(), prop, id, index);
}

Ref<GoEntity> AssetsCom::AddPropWithGameobj(SceneObject& model, const std::string& id, int index) {
    // A model read from a file is drawn, captured and picked as a prop, like one from the library.
    KuvoUtils::ChangeSelfAndChildLayer(model.GetTransform(), Layer::kProp);
    ArchiveProp& prop = HoldProp(model, nullptr);
    const Ref<GoEntity> entity = CreateEntity(prop.GetObject(), prop, id, index);
    // Nothing follows that would tell the host again, so the statistics wait until the prop counts.
    SendGetProjectInfoMsg();
    return entity;
}

}  // namespace Kuvo3
