/*
 * Handles the host commands of two viewing modes. Scene entry is asynchronous: ArchiveCom hands
 * over the user's document in a callback, the model is instanced there, and a delayed step then
 * sets up shading, cameras, background and animation. Quitting gives the document back and frees
 * the limiter and the model once ArchiveCom calls back. `tempScene`, `curObj` and `limiter` carry
 * the state between these steps, so handlers test them before use, as a command may arrive between
 * two steps. Preset viewing keeps only a flag and a culling mask, and hands the loading on as a
 * queued command.
 */
#include "animation/appreciation/appreciation_mode_com.h"

#include "actor/asset/kuvo_asset.h"
#include "animation/appreciation/appreciation_anim_com.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "messages/json.h"
#include "platform/graphics/texture.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/light_com.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Scene = pb::KuvoAppreciateSceneOperation;
using Preset = pb::AppreciatePreposingOperation;
using Selection = pb::SetSelectionType;

constexpr LayerMask kLightModelLayers = 0x3000;  // Layers 12 and 13.

void PostSelection(std::initializer_list<Selection::SelectionType> types) {
    Selection request;
    for (const Selection::SelectionType type : types) request.add_seltypes(type);
    ProtocalTools::QueueProtocal(pb::Command::SetSelectionType, request);
}

// Addresses the archive camera that is current at the moment of the call.
void HideAxisCube() {
    CameraCom& cameras = *World::Com<CameraCom>();
    cameras.SetAxisCube(false, cameras.curArchive);
}

/// The ".bytes" items of the package as animations, by file name without the extension.
OrderedMap<std::string, pb::KuvoAnim> StateAnimations(const KuvoAsset& asset) {
    OrderedMap<std::string, pb::KuvoAnim> anims;
    for (const std::string& name : asset.bundle->ItemNames()) {
        if (name.find(".bytes") == std::string::npos) continue;
        // The entry is assigned only after decoding, so an item that throws leaves no half-filled
        // animation under its key.
        Guarded([&] {
            const std::optional<std::string> bytes = asset.bundle->Read(name);
            if (!bytes) throw Error("{} holds no bytes", name);
            // "anim/state_1.bytes" becomes "state_1.bytes" here and "state_1" on the next line.
            // Without a slash, rfind gives npos, adding 1 wraps to 0, and the whole name is kept.
            // Items with the same file name in different folders share a key, and the later one
            // wins.
            std::string key = name.substr(name.rfind('/') + 1);
            key = key.substr(0, key.rfind(".bytes"));
            anims[key] = ProtocalTools::Decode<pb::KuvoAnim>(*bytes);
        });
    }
    return anims;
}

}  // namespace

void AppreciationModeCom::OnCreate() {
    Listen(pb::Command::KuvoAppreciateSceneOperation, &AppreciationModeCom::OnAppreciateSceneOperation);
    Listen(pb::Command::AppreciatePreposingOperation, &AppreciationModeCom::OnAppreciatePreposingOperation);
    Listen(pb::Command::LoadKuvoScene, &AppreciationModeCom::OnHostLoadsScene);
}

// A camera that takes the view puts its own culling mask on the rendering camera, so the light models are kept out of
// it on every frame of a preset's viewing, not only on entry.
void AppreciationModeCom::LateUpdate() {
    if (!isAppreciationPreMode) return;
    if (const Ref<Camera> view = World::Com<LayerCom>()->mainCamera()) view->cullingMask &= ~kLightModelLayers;
}

// ---- Commands

void AppreciationModeCom::OnAppreciatePreposingOperation(const pb::AppreciatePreposingOperation& request) {
    Log("OnAppreciatePreposingOperation: {}", ToJson(request));
    switch (request.opertype()) {
        case Preset::Enter: {
            isAppreciationPreMode = true;
            HideLightModel();
            pb::PreposingOperation load;
            load.set_opertype(pb::PreposingOperation::Load);
            load.set_pid(request.pid());
            load.set_path(request.path());
            ProtocalTools::QueueProtocal(pb::Command::PreposingOperation, load);
            PostSelection({Selection::Actor, Selection::Prop, Selection::Note3D, Selection::Point3D});
            HideAxisCube();
            World::Com<LightCom>()->SetShadowFloor(true);
            return;
        }
        // The preset entry puts nothing in `tempScene`, so no document is brought back here,
        // unlike in QuitAppecoiateScene.
        case Preset::Quit: isAppreciationPreMode = false; return PostFullSelection();
        case Preset::ToCreate: {
            ArchiveCom& archive = *World::Com<ArchiveCom>();
            // The document passes straight from one callback to the next without touching
            // `tempScene`, so IsViewingScene stays unaffected. The flag falls only in the inner
            // callback, which keeps LateUpdate masking the light models until the switch is done.
            archive.EnterDiyActorScene([this](pb::KuvoScene kept) {
                World::Com<ArchiveCom>()->QuitEditScene(std::move(kept), [this] {
                    isAppreciationPreMode = false;
                    PostFullSelection();
                });
            });
            return;
        }
        default: return;
    }
}

void AppreciationModeCom::OnAppreciateSceneOperation(const pb::KuvoAppreciateSceneOperation& request) {
    switch (request.opertype()) {
        // An entry by command carries no shading, so LoadGlobalShading returns at once for it.
        case Scene::Enter: return EnterAppeciateScene(request.id(), pb::None, std::nullopt);
        case Scene::Quit: return QuitAppecoiateScene();
        case Scene::SwitchAnim: return SwitchAnim(request.curanimstate());
        case Scene::Reset: return ResetCamera();
        case Scene::SwitchCamera: {
            pb::SetCamera camera;
            // Index 0 gives "c_0", the free view with the limiter on. Index 1 gives "c_1", the
            // camera that OnEnterScene attaches to the model, with view mode Camera and the
            // limiter off.
            camera.set_id(fmt::format("c_{}", request.curcamindex()));
            ProtocalTools::QueueProtocal(pb::Command::SetCamera, camera);
            KuvoLab::EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, request.curcamindex() == 0
                                                                          ? pb::SetViewMode::Default
                                                                          : pb::SetViewMode::Camera);
            // The limiter is still null until the delayed set-up has run.
            if (limiter) limiter->SetEnabled(request.curcamindex() == 0);
            return;
        }
        default: return;
    }
}

void AppreciationModeCom::OnHostLoadsScene() {
    // Either one is reason enough to clean up: during a quit `tempScene` is already empty while
    // `curObj` lives on until the callback.
    if (!tempScene && !curObj) return;
    // The kept document is dropped, not restored, so a later Quit finds nothing and cannot
    // overwrite the host's scene.
    tempScene.reset();
    FreeCamera();
}

void AppreciationModeCom::PostFullSelection() const {
    PostSelection({Selection::Actor, Selection::Prop, Selection::Camera, Selection::Light, Selection::Scene,
                   Selection::Quad, Selection::Locator, Selection::Path, Selection::Ctrl, Selection::Group,
                   Selection::Note3D, Selection::Prefab, Selection::Wind, Selection::Point3D});
}

pb::KuvoAppreciateSceneOperation AppreciationModeCom::GetData() const {
    pb::KuvoAppreciateSceneOperation data;
    if (!curObj) return data;
    data.set_curanimstate(1);
    data.set_animcount(3);
    // Any camera other than "c_0" is reported as 1, so "c_2" gives 1 as well.
    data.set_curcamindex(World::Com<CameraCom>()->GetCurVCameraID() == "c_0" ? 0 : 1);
    return data;
}

// ---- Scene appreciation

void AppreciationModeCom::EnterAppeciateScene(const std::string& id, pb::NodeType,
                                              std::optional<pb::DIYPreposing> shadingData) {
    // The id and shading are captured by copy because the callback may run after the caller's
    // arguments are gone; `mutable` lets the shading be moved on.
    World::Com<ArchiveCom>()->EnterDiyActorScene([this, id, shadingData](pb::KuvoScene kept) mutable {
        // A second entry finds the stage of the first: the user's document is the one kept then.
        if (!tempScene) tempScene = std::move(kept);
        // This must follow the line that fills `tempScene`: if the asset is missing, ShowModel
        // quits at once, and that quit needs the kept document to go back to.
        ShowModel(id, std::move(shadingData));
    });
}

void AppreciationModeCom::ShowModel(const std::string& id, std::optional<pb::DIYPreposing> shadingData) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    const Shared<KuvoAsset> asset = assets.GetAsset(id);
    curObj = asset ? assets.InstanceAsset(asset) : nullptr;
    if (!curObj) {
        LogError("资源{}并未正确加载，将退出鉴赏模式", id);
        return QuitAppecoiateScene();
    }
    OrderedMap<std::string, pb::KuvoAnim> anims = StateAnimations(*asset);
    const Shared<Texture2D> background = asset->bundle->Load<Texture2D>("bg");

    GlobalTimeCom::RunOnce("On_EnterAppeciateScene", 100, [this, anims, background, shadingData] {
        // A quit or a host scene during the delay may already have destroyed the model.
        if (!curObj) return;
        LoadGlobalShading(shadingData);
        OnEnterScene();
        LimitCamera();
        if (background) LoadBg(background);
        // LimitCamera and LoadBg throw when they lack a camera or a quad, so the animations start,
        // in state 1, only if the steps before succeeded.
        curObj->AddComponent<AppreciationAnimCom>()->Init(anims, 1);
    });
}

void AppreciationModeCom::QuitAppecoiateScene() {
    // Without a kept document there is nothing to go back to, and the open one must stay.
    if (!tempScene) return LogWarning("There is no appreciation to quit");
    // Moving out of an optional leaves it engaged, hence the explicit reset below. It comes before
    // QuitEditScene, so a second Quit that arrives before the callback is refused.
    pb::KuvoScene kept = std::move(*tempScene);
    tempScene.reset();
    World::Com<ArchiveCom>()->QuitEditScene(std::move(kept), [this] { FreeCamera(); });
}

void AppreciationModeCom::SwitchAnim(int state) {
    if (!curObj) return;
    // The component is added at the end of the delayed set-up; a switch that comes earlier is
    // ignored.
    if (const Ref<AppreciationAnimCom> animation = curObj->GetComponent<AppreciationAnimCom>()) {
        animation->SwitchState(state);
    }
}

void AppreciationModeCom::OnEnterScene() {
    CameraCom& cameras = *World::Com<CameraCom>();
    cameras.SetVirtualCamera("c_0");
    for (const Ref<SceneLine>& grid : Ring::Get().Collect<SceneLine>()) {
        grid->showSk = true;
        grid->showXYZLine = false;
    }
    for (const Ref<ArchiveCamera>& camera : Ring::Get().Collect<ArchiveCamera>()) {
        camera->SetIsLock(true);
        // As a child of the model, "c_1" moves along with it.
        if (camera->GetObject().name == "c_1" && curObj) camera->GetTransform().SetParent(curObj->GetTransform());
    }
    HideAxisCube();
}

void AppreciationModeCom::LimitCamera() {
    const Ref<SceneObject> pivot = SceneObject::Create("limiter");
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) throw Error("There is no view camera to limit");
    // A limiter already on the camera is reused, so entering again does not stack a second one.
    limiter = view->GetComponent<CameraLimiter>();
    if (!limiter) limiter = view->GetObject().AddComponent<CameraLimiter>();
    // A reused limiter may have been switched off by SwitchCamera.
    limiter->SetEnabled(true);
    limiter->SetTarget(pivot->GetTransform());
    limiter->Reset();
}

// Runs after a quit and when the host loads a scene, possibly both in turn; clearing each
// reference makes the second run skip the destroying.
void AppreciationModeCom::FreeCamera() {
    if (limiter) limiter->Destroy();
    limiter = nullptr;
    World::Com<InputCom>()->CanRotateCamera(true);
    if (curObj) curObj->Destroy();
    curObj = nullptr;
}

void AppreciationModeCom::ResetCamera() {
    if (limiter) limiter->Reset();
}

void AppreciationModeCom::HideLightModel() {
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) return;
    // Saved before the bits are cleared, or ShowLightModel would have nothing to bring back: a
    // mask of 0x3007 is stored whole and becomes 0x0007 on the camera.
    oldCullingMask = static_cast<int>(view->cullingMask);
    view->cullingMask &= ~kLightModelLayers;
}

// Call only after HideLightModel: `oldCullingMask` starts at 0, which would leave the camera
// drawing no layer. The whole mask is replaced, so other changes made to it in between are lost.
void AppreciationModeCom::ShowLightModel() {
    if (const Ref<Camera> view = World::Com<LayerCom>()->mainCamera())
        view->cullingMask = static_cast<LayerMask>(oldCullingMask);
}

void AppreciationModeCom::LoadBg(const Shared<Texture2D>& texture) {
    QuadCom& quads = *World::Com<QuadCom>();
    const Ref<ArchiveQuad> quad = quads.AddBGQuad();
    if (!quad) throw Error("No background quad could be made");
    quad->SetTexture(texture);
    quad->SetIsUVAnim(true);
    quad->SetUVAnimAngle(180);
    pb::QuadOperation operation;
    operation.set_quadtype(pb::BackGround);
    quad->UpdateQuad(operation);
    // The view's camera takes it for its background picture, so that it comes back when the host has looked through
    // the model's camera and returns to the free view.
    if (const Ref<ArchiveCamera> view = World::Com<CameraCom>()->curArchive) {
        // Without a current archive camera the quad still shows its texture; only this marking is
        // left out.
        pb::EditCameraNode picture;
        picture.set_opertype(pb::EditCameraNode::SetBgType);
        picture.set_optvalue(pb::CameraNode::Picture);
        view->OnEditCameraNode(picture);
    }
}

void AppreciationModeCom::LoadGlobalShading(const std::optional<pb::DIYPreposing>& shading) {
    // Missing shading or an empty frame list leaves the scene's colours alone; otherwise only the
    // first frame is used.
    if (!shading || shading->frames().empty()) return;
    World::Com<SceneCom>()->PlayGlobalColorFrame(shading->frames(0));
}

}  // namespace Kuvo3
