/*
 * Looks up the scene's virtual cameras, switches the view between them, and creates, copies,
 * records and deletes them. An ArchiveCamera holds a camera's settings and pose, while the render
 * cameras of LayerCom draw the picture. SetVirtualCamera makes one current by setting curArchive
 * and curVCameraId together, and a scene load clears both, so methods that use the current camera
 * check curArchive first. After the view itself has moved, UpdateArchiveCameraPos carries the pose
 * back into the current camera. While the component is enabled, DrawOverlays runs after the scene
 * is drawn and calls the callbacks kept in glRenderDir.
 */
#include "viewport/cameras/camera_com.h"

#include "animation/keys/anim_com.h"
#include "common/utils/euler_angles.h"
#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "core/scenes/scene_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "messages/equality.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

// Visits all cameras without stopping at a match, so the last match wins; the result is null when
// there is none.
template <class Condition>
Ref<ArchiveCamera> LastCameraThat(Condition matches) {
    Ref<ArchiveCamera> found;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        if (matches(camera)) found = camera;
    });
    return found;
}

// Passes a null camera on as null settings, so the look-ups below can hand their result straight
// in.
pb::CameraNode* SettingsOf(Ref<ArchiveCamera> camera) { return camera ? &camera->cameraNode() : nullptr; }

Ref<GoEntity> AddNextCamera() {
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddCamera(ArchiveCamera::indexDic().GetId(0), -1);
    entity->GetObject().SetActive(true);
    return entity;
}

}  // namespace

// The scene-load callback is added here and not in OnEnable, so a scene opened while this
// component is disabled still resets the cameras.
void CameraCom::OnCreate() {
    ListenForCommands();
    World::Com<SceneCom>()->finLoadScene.Add(this, [this](const std::string&) { ResetCameraPos(); });
}

void CameraCom::OnEnable() { Pipeline::Get().afterScene.Add(this, &CameraCom::DrawOverlays); }
void CameraCom::OnDisable() { Pipeline::Get().afterScene.Remove(this, &CameraCom::DrawOverlays); }

void CameraCom::ResetCameraPos() {
    Log("ResetCameraPos()");
    const LayerCom& view = *World::Com<LayerCom>();
    for (const Ref<Camera>& camera : {view.cameraDeputy(), view.cameraMain()}) {
        camera->GetTransform().SetLocal({defaulCmaeraPos, Quat::Euler(defaulCmaeraAngle)});
    }
    // The id becomes the text "null", not an empty string; test curArchive to learn whether there
    // is a current camera.
    curVCameraId = "null";
    curArchive = nullptr;
    isMiniTimeView = isTimeView = false;
    World::Com<InputCom>()->UpdateCameraAngleData();
}

// ---- Look-ups

Ref<ArchiveCamera> CameraCom::FindCamera(std::string_view id) {
    return LastCameraThat([id](ArchiveCamera& camera) { return camera.GetName() == id; });
}

Ref<ArchiveCamera> CameraCom::FindCamera(int cameraIndex) {
    return LastCameraThat([cameraIndex](ArchiveCamera& camera) { return camera.cameraIndex == cameraIndex; });
}

Ref<ArchiveCamera> CameraCom::GetArchiveCamera(int index) { return Ring::Get().Find<ArchiveCamera>(index); }

// Null when nothing is selected, and also when the selected object is no camera.
Ref<ArchiveCamera> CameraCom::SelectedCamera() {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    return selected ? selected->GetComponent<ArchiveCamera>() : nullptr;
}

pb::CameraNode* CameraCom::GetCameraNodeByIndex(int index) const { return SettingsOf(FindCamera(index)); }
pb::CameraNode* CameraCom::GetCurVCameraNode() const { return SettingsOf(curArchive); }
pb::CameraNode* CameraCom::Get3DFoucusCameraNode() const { return SettingsOf(SelectedCamera()); }

std::vector<pb::CameraNode*> CameraCom::GetCameraIds3() const {
    const Ref<ArchiveCamera> selected = SelectedCamera();
    std::vector<pb::CameraNode*> nodes;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        // A hidden camera is skipped before its flags are written, so its node keeps the focus and
        // in-use values of an earlier call.
        if (!camera.GetObject().IsActive()) return;
        pb::CameraNode& node = *nodes.emplace_back(&camera.cameraNode());
        node.set_is3dfocus(&camera == selected.Get());
        node.set_iscuruse(camera.IsUseCamera());
    });
    return nodes;
}

// Hidden cameras count too, so this can exceed the size of GetCameraIds3.
int CameraCom::GetCameraCount() const { return static_cast<int>(Ring::Get().Collect<ArchiveCamera>().size()); }

std::optional<Any> CameraCom::GetVolumeData(int cameraIndex, int mType) const {
    const Ref<ArchiveCamera> camera = FindCamera(cameraIndex);
    return camera ? camera->GetVolumeData(static_cast<ArchiveCamera::Effect>(mType)) : std::nullopt;
}

// ---- The current camera

void CameraCom::SetVirtualCamera(const std::string& id) {
    const Ref<ArchiveCamera> next = FindCamera(id);
    // The look-up comes before any change, so an unknown id leaves the old camera in use.
    if (!next) return LogError("未找到对应的相机，请检查{}", id);
    if (curArchive) curArchive->OnUnUser();

    // The new camera is passed in because curArchive still names the old one at this point.
    SetAxisCube(next->cameraNode().isshowaxiscube(), next);
    curVCameraId = next->GetName();
    curArchive = next;
    InputCom& input = *World::Com<InputCom>();
    input.StopCameraOptCoroutine();
    // The old camera has been released, any running camera motion stopped and curArchive set by
    // now; the angles are refreshed only afterwards, from the view as the new camera leaves it.
    next->OnUsed();
    input.UpdateCameraAngleData();
    // The scene now has this camera's effects, which the mini view shows only where they belong to it.
    if (const Ref<LayerCom> layers = World::Com<LayerCom>()) layers->UpdateMiniPostProcessing();
}

Transform& CameraCom::curCameraTran() const { return World::Com<LayerCom>()->mainCamera()->GetTransform(); }
Vec3 CameraCom::targetPos() const { return curArchive ? curArchive->tPos : Vec3{}; }
// Without a current camera this is the distance to the world's origin, as targetPos is then zero.
float CameraCom::targetDis() const { return Distance(targetPos(), curCameraTran().Position()); }

void CameraCom::SetTargetPos(Vec3 position) {
    if (curArchive) curArchive->tPos = position;
}

bool CameraCom::IsShowGrid(int axis) const {
    return curArchive && KuvoUtils::IsComBit(curArchive->cameraNode().gridstate(), axis);
}

void CameraCom::SetCurCamera(const Camera& camera) {
    if (!curArchive) return;
    Transform& source = camera.GetTransform();
    Camera& view = *World::Com<LayerCom>()->mainCamera();
    // The view moves first, because UpdateArchiveCameraPos below reads the pose back from the
    // render camera.
    view.GetTransform().SetWorldPose(source.WorldPose());
    view.fieldOfView = camera.fieldOfView;
    view.nearPlane = camera.nearPlane;
    view.farPlane = camera.farPlane;
    // The orbit point lies straight ahead, as far away as the model's root: with the root at the
    // origin and the camera at (0, 3, 4), it is 5 units ahead.
    SetTargetPos(source.Position() + source.Forward() * Distance(source.Position(), source.Root().Position()));
    // The current camera takes the frame too, or looking through another camera and back, or saving, would lose it.
    UpdateArchiveCameraPos();
    World::Com<InputCom>()->UpdateCameraAngleData();
}

void CameraCom::UpdateArchiveCameraPos() {
    if (!curArchive) return;
    const bool isFreeView = curArchive->cameraIndex == 0;
    // Camera 0 is moved by its own transform, the others by the one that GetBindTran returns.
    Transform& moved = isFreeView ? curArchive->GetTransform() : curArchive->GetBindTran();
    moved.SetWorldPose(curArchive->CurCamera()->GetTransform().WorldPose());
    if (isFreeView || curArchive->isTargetCamera()) return;

    // One rotation has many sets of Euler angles, 10 and 370 degrees about an axis among them, so
    // the earlier inspector angles go in beside the new rotation. The world pose must be set
    // before this, since the local rotation is read from it.
    const Vec3 angles = KuvoUtils::CalculateEuler(KuvoUtils::GetInpectorEulers(moved), moved.LocalRotation());
    KuvoUtils::SetInpectorEulersByCtrl(moved, angles);
    ProtocalTools::SendProtocal(pb::Command::OnTransformChangeBy3D);
}

void CameraCom::OnCameraMoveEnd() {
    // Without a current camera, or when it has no AnimCom, nothing is keyed.
    if (const Ref<AnimCom> keys = curArchive ? curArchive->GetComponent<AnimCom>() : nullptr) keys->RecordSelf();
}

void CameraCom::AddCameraCommit2(Ref<ArchiveCamera> camera, const pb::ArchiveNode& oldNd) {
    if (!camera) return;
    // Every drag that is not the gizmo's ends here, posing a figure's handles too: one that left the camera as it was
    // would take an undo press for nothing, and push a real move off the ring.
    pb::ArchiveNode now = camera->Archive();
    if (MessagesEqual(now, oldNd)) return;
    // The commit finds the camera by its entity index, while the object's name goes along as the
    // key of its history.
    World::Com<OperStackCom>()->AddCameraCommit(
        MakeShared<OperArchiveCommit>(camera->index, pb::Command::UpdateTran, oldNd, std::move(now)),
        camera->GetName());
}

void CameraCom::SaveVirtualCamera() {
    if (!curArchive) return;
    Log("AddCameraCommit:{}", curVCameraId);
    // Unlike AddCameraCommit2, this compares nothing, so a call without a change is recorded as
    // well.
    World::Com<OperStackCom>()->AddCameraCommit(MakeShared<OpCommitCamera>(curArchive->Archive(), curVCameraId),
                                                curVCameraId);
}

// ---- Making and removing cameras

void CameraCom::CreateDefaultCamera() {
    for (const int cameraIndex : {0, 1}) World::Com<AssetsCom>()->AddCamera(cameraIndex);
}

int CameraCom::CreateCamera(bool isTargetCam, bool isSelect) {
    const Ref<GoEntity> entity = AddNextCamera();
    // The mode must be set before finish runs, because Select asks isTargetCamera.
    entity->GetComponent<ArchiveCamera>()->SwitchCameraMode(isTargetCam);
    // Captures by value, because the grab may call it after CreateCamera has returned.
    const auto finish = [entity, isSelect] {
        if (!entity) return;  // Deleted while it followed the pointer.
        if (isSelect) Select(entity);
        if (!PreferenceSettingCom::isAutoBoxByC0()) return;
        World::Com<ObjSelectCom>()->UpdateBoxSelect(pb::UpdateBoxShow::SceneObject, "", entity->id);
    };
    if (PreferenceSettingCom::Values().isAlignGrid) {
        World::Com<InputCom>()->StartGrabObj(entity->GetTransform(), finish);
    } else {
        finish();
    }
    // With isAlignGrid on, the caller can get the index while the camera still follows the pointer
    // and is not yet selected.
    return entity->id;
}

Ref<GoEntity> CameraCom::CopyCamera(int cameraIndex) {
    Log("复制相机");
    const Ref<ArchiveCamera> source = FindCamera(cameraIndex);
    if (!source) return nullptr;
    const Ref<GoEntity> entity = AddNextCamera();
    ArchiveCamera& copy = *entity->GetComponent<ArchiveCamera>();
    copy.Unpack(source->Archive());
    // Must follow Unpack, so that it clears what the source's archive brought in.
    copy.ClearOriginIndexes();
    World::Com<InputCom>()->SelectTargetObject(entity, true, true, true);
    return entity;
}

// A caller that wants the current camera gone has to switch away first, as the align-view code
// does with its temporary camera.
void CameraCom::DeleteCamera(const std::string& name) {
    Log("删除相机{}", name);
    const Ref<ArchiveCamera> camera = FindCamera(name);
    if (!camera) return;
    // The free view, the first camera and the one that the view looks through must always be there.
    if (camera->cameraIndex == 0 || camera->cameraIndex == 1 || camera == curArchive) return Log("不能删除该相机");
    camera->RemoveFromScene();
}

void CameraCom::Select(Ref<GoEntity> entity) {
    World::Com<InputCom>()->SelectTargetObject(entity, true, true, true);
    const Ref<ArchiveCamera> camera = entity->GetComponent<ArchiveCamera>();
    // A target camera in use is left out, so looking through it does not select its model too.
    if (!camera || !camera->isTargetCamera() || camera->IsUseCamera()) return;
    World::Com<ObjSelectCom>()->OnOptSelect(*camera->cameraTran, ObjType::Camera, {}, true, true);
}

// ---- Display

void CameraCom::HideFKShowByCamera() {
    // A second call must not save the mask again: if the handles' bit were 16, a mask of 31
    // becomes 15, and saving that 15 would keep the handles hidden after recovery.
    if (fkHiddenIn_) return;
    fkHiddenIn_ = World::Com<LayerCom>()->mainCamera();
    oldCullingMask = fkHiddenIn_->cullingMask;
    fkHiddenIn_->cullingMask &= ~MaskOf(Layer::kFkHandles);
}

void CameraCom::RecoverFkShowByCamera() {
    // Restores the camera that was changed, even if the main camera is another by now, and clears
    // the mark so that a later hide works again. Without an earlier hide it does nothing.
    if (const Ref<Camera> camera = std::exchange(fkHiddenIn_, nullptr)) camera->cullingMask = oldCullingMask;
}

void CameraCom::RegistGLRenderLayer(GLRenderLayer layer, Overlay callback) {
    // The enum value is the slot, so a new GLRenderLayer needs a larger glRenderDir. A null
    // callback empties the slot, and drawing skips it.
    At(glRenderDir, static_cast<int>(layer)) = std::move(callback);
}

void CameraCom::DrawOverlays(Camera& camera, ImmediateBatch& batch) {
    using enum GLRenderLayer;
    const auto draw = [&](GLRenderLayer layer) {
        if (const Overlay& overlay = At(glRenderDir, static_cast<int>(layer))) Guarded([&] { overlay(camera, batch); });
    };
    // The orientation cube's camera sees nothing of the scene, and its picture carries no overlay.
    if (!World::Com<InputCom>()->isShowGL || camera.cullingMask == MaskOf(Layer::kAxisCube)) return;
    // Drawn before the check below, so a camera that fails it still gets its sky, but nothing
    // more.
    draw(SKYBOX);
    if (!World::Com<LayerCom>()->CheckRenderCameraWithOutMini(camera)) return;
    draw(SCENE_LINE);
    if (!drawsEditingOverlays) return;
    // This list sets the drawing order, not the enum's values; a layer that is missing from it and
    // from the calls above is not drawn.
    for (const GLRenderLayer layer : {BONE, MODEL_SUBLINE, Range, BoundingBox}) draw(layer);
}

}  // namespace Kuvo3
