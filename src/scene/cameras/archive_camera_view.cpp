// What a camera does to the view while it is the current one.

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/tween.h"
#include "render/layers/layer_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/cameras/virtual_camera.h"
#include "scene/notes/archive_note3d.h"
#include "scene/notes/note3d_com.h"
#include "scene/quads/quad_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

constexpr float kGlideSeconds = 0.3f;

}  // namespace

// The current camera is known by its name, which curVCameraId holds. Without a CameraCom the
// answer is no, so code that asks here first leaves the view alone.
bool ArchiveCamera::IsUseCamera() const {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    return cameras && cameras->curVCameraId == GetName();
}

// Tells which render camera belongs to this camera, whether or not it is the current one.
// DrivenCamera is the one to ask where a camera that is not current must not move the view.
Ref<Camera> ArchiveCamera::CurCamera() const {
    const LayerCom& view = *World::Com<LayerCom>();
    return cameraIndex == 0 ? view.cameraDeputy() : view.cameraMain();
}

Ref<Camera> ArchiveCamera::DrivenCamera() const { return IsUseCamera() ? CurCamera() : nullptr; }

Vec3 ArchiveCamera::GetDirByShortcutViewType() const { return ShortcutViewDirection(shortcutViewType); }

// Splits the work by who holds the view. A target camera that is not current follows its locator:
// tPos is read from it first, then the line and the aim are renewed. A frame that does not cull
// gives back what earlier frames took, so switching the preference off works at the next update.
void ArchiveCamera::LateUpdate() {
    const bool isCurrent = IsUseCamera();
    if (!isCurrent && isTargetCamera()) {
        SyncTargetPoint();
        UpdateCameraAndTargetPos();
    }

    const bool culls = isCurrent && PreferenceSettingCom::Values().isCameraCulling;
    if (const Ref<Camera> view = culls ? World::Com<LayerCom>()->mainCamera() : nullptr) {
        culling_.Update(*this, *view);
    } else {
        culling_.Restore();
    }
}

void ArchiveCamera::OnDisable() {
    ArchiveBase::OnDisable();
    // What culling switched off belongs to other objects, which would stay disabled after this
    // camera has stopped working.
    culling_.Restore();
}

// ---- Taking and releasing the view

void ArchiveCamera::OnUsed() {
    cameraTran->GetObject().SetActive(false);
    if (isTargetCamera() && targetTran) {
        ShowTargetAids(false);
        // Zeroes the root but keeps model and locator where they are in the world. tPos is read
        // afterwards because SyncTargetPoint copies from tPos to the locator while the camera is
        // current, and an old tPos would pull the locator away.
        MoveRootToOrigin();
        tPos = targetTran->Position();
    }
    if (cameraNode().isarcamera()) {
        Ring::Get().Execute<ArchiveCamera>(
            [](ArchiveCamera& other) { other.cameraTran->GetObject().SetActive(false); });
    }

    // Has an effect only if curVCameraId already names this camera, since DrivenCamera gives null
    // otherwise. UpdateCameraNode below depends on the same condition.
    UpdateVirtualPosToCamera(false);
    UpdateLensShadows();
    UpdateCameraNode();
    SetFilter(cameraNode().filterpath());

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    if (gizmo.targetArchive.Get() == this) gizmo.SetTarget(nullptr);

    // The picture goes first: making note objects sends snapshots, which store the picture that is in view.
    RestoreBgQuad();
    RestoreNotes();
    // UpdateCameraNode has already done this, but before RestoreBgQuad changed the picture. The
    // second call sets the visibility of the quad that is there now.
    UpdateBgTexture();
    World::Com<LayerCom>()->SetBgActive(cameraIndex != 0);
}

void ArchiveCamera::OnUnUser() {
    culling_.Restore();
    cameraTran->GetObject().SetActive(cameraIndex != 0);
    if (isTargetCamera() && targetTran) {
        // The view may have moved tPos while the camera was current, so the locator catches up
        // before the line is drawn and the model aimed.
        targetTran->SetPosition(tPos);
        UpdateCameraAndTargetPos();
        ShowTargetAids(true);
    }
    StoreNotes();
    StoreBgQuad();
    World::Com<QuadCom>()->SetBgQuadActive(false);
}

// Refreshes only notes that the node already lists, matched by title; a note without an entry is
// not added. Of several notes with one title, the first one met is stored.
void ArchiveCamera::StoreNotes() {
    std::set<std::string> seen;
    Ring::Get().Execute<ArchiveNote3D>([&](ArchiveNote3D& note) {
        auto* const entry = MapFind(*cameraNode().mutable_notes(), note.title);
        if (entry && seen.insert(note.title).second) *entry->mutable_value() = note.ArchiveNoteExt(index);
    });
}

void ArchiveCamera::RestoreNotes() {
    for (auto& entry : *cameraNode().mutable_notes()) entry.mutable_value()->set_cameraindex(index);
    World::Com<Note3DCom>()->SetNote3DVisable(cameraNode());
}

void ArchiveCamera::StoreBgQuad() {
    QuadCom& quads = *World::Com<QuadCom>();
    if (const std::optional<pb::ArchiveNode> quad = quads.ArchiveBgQuad()) {
        cameraNode().mutable_bgquadnode()->PackFrom(*quad);
    } else if (!quads.GetBGQuad()) {
        cameraNode().clear_bgquadnode();
    }
    // A hidden picture is kept as it was stored: a background type other than a picture hides it, and so does the
    // user's switch, and neither deletes it. One that another camera left hidden here was never this camera's.
}

void ArchiveCamera::RestoreBgQuad() {
    QuadCom& quads = *World::Com<QuadCom>();
    // With no stored picture, the quad left from the camera before has to go, or it would show
    // behind this one.
    if (!cameraNode().has_bgquadnode()) return quads.DeleteBgQuad();
    // A damaged picture must not keep the camera from taking the view.
    Guarded([&] { quads.UnpackBgQuadInfo(Kuvo3::Unpack<pb::ArchiveNode>(cameraNode().bgquadnode())); });
}

// ---- Settings

void ArchiveCamera::UpdateCameraNode() {
    // The render camera and the scene lines are shared, so a camera that is not current must not
    // write its settings to them.
    if (!IsUseCamera()) return;
    const pb::CameraNode& settings = cameraNode();
    SetCameraArea(settings.area());
    SetCameraFar(settings.far());
    SetCameraNear(settings.near());
    SetCameraSafeBoxState(settings.safeboxstate());
    if (const Ref<Camera> camera = CurCamera()) {
        camera->cullingMask = static_cast<LayerMask>(settings.cullingmask());
        camera->backgroundColor = Color256ToColor(settings.color());
    }
    UpdateSceneLines();
    // Chooses bgTexture, which SetCameraBgTexture then hands to the scene lines, so the two calls
    // cannot be swapped.
    UpdateBgTexture();
    SetCameraBgTexture();
}

void ArchiveCamera::UpdateSceneLines() {
    const pb::CameraNode& settings = cameraNode();
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) {
        const SceneLine::Sky sky = line.SkyOf(settings);
        line.showSk = sky.shown;
        line.skStartColor = sky.start;
        line.skEndColor = sky.end;
        line.curType = sky.type;
        line.scale = sky.scale;
        line.angle = sky.angle;
        const SceneLine::Planes planes = SceneLine::PlanesOf(settings);
        line.showX = planes.x;
        line.showY = planes.y;
        line.showZ = planes.z;
    });
}

void ArchiveCamera::UpdateBgTexture() {
    const pb::CameraNode& settings = cameraNode();
    // An unknown type leaves both texture and quad as they are. A known type other than HDR, or
    // HDR without a name, clears the texture.
    if (!pb::CameraNode::CameraBgType_IsValid(settings.bgtype())) return;
    const bool showsSky = settings.bgtype() == pb::CameraNode::HDR && !settings.hdrbgname().empty();
    bgTexture = showsSky ? World::Com<AssetsCom>()->TryGetSkyBoxTexure(settings.hdrbgname()) : nullptr;
    if (IsUseCamera()) World::Com<QuadCom>()->SetBgQuadActive(settings.bgtype() == pb::CameraNode::Picture);
}

void ArchiveCamera::SetCameraBgTexture() {
    if (IsUseCamera()) Ring::Get().Execute<SceneLine>([&](SceneLine& line) { line.mainTex = bgTexture; });
}

void ArchiveCamera::UpdateLensShadows() { Pipeline::Get().shadowDistance = cameraNode().lensshadowsdis(); }

// ---- Moves of the render camera

void ArchiveCamera::UpdateVirtualPosToCamera(bool isAnim, std::function<void()> animCallback) {
    // For a camera that is not current the call ends here, and its callback is dropped without
    // being called.
    const Ref<Camera> camera = DrivenCamera();
    if (!camera) return;
    const Pose pose = (cameraIndex == 0 ? GetTransform() : GetBindTran()).WorldPose();
    Transform& view = camera->GetTransform();
    // Also another camera's glide, which would carry the view away again.
    StopTweens(view);
    isCameraTweening = isAnim;

    if (!isAnim) {
        view.SetWorldPose(pose);
        if (animCallback) animCallback();
        return;
    }
    tweenFinishAct = std::move(animCallback);
    const auto arrive = [self = Ref(this)] {
        if (self) self->StopCameraTween();
    };
    TweenPosition(view, pose.position, {.seconds = kGlideSeconds});
    // Both tweens last equally long, so one of them is enough to report the arrival. The camera
    // may be gone by then, hence the test of self.
    TweenRotation(view, pose.rotation, {.seconds = kGlideSeconds, .onComplete = arrive});
}

void ArchiveCamera::StopCameraTween() {
    // Clearing the flag first makes a second call do nothing, even one that comes from the finish
    // callback.
    if (!std::exchange(isCameraTweening, false)) return;
    if (const Ref<Camera> camera = CurCamera()) StopTweens(camera->GetTransform());
    // Emptied before it is called, so that a callback which starts another glide can store its own
    // successor here.
    if (const std::function<void()> finish = std::exchange(tweenFinishAct, nullptr)) finish();
}

pb::NodeTransform ArchiveCamera::SavePos() {
    // The view in the world, so that it looks the same read back onto another camera, whose lens may hang below a
    // body that stands elsewhere.
    const Pose view = GetBindTran().WorldPose();
    // The scale field carries no scale: it holds tPos, and ReadPos takes it out from there.
    pb::NodeTransform saved;
    *saved.mutable_position() = Vector3ToStruct(view.position);
    *saved.mutable_rotation() = QuaternionToStruct(view.rotation);
    *saved.mutable_scale() = Vector3ToStruct(tPos);
    return saved;
}

void ArchiveCamera::ReadPos(const pb::NodeTransform& node) {
    GetBindTran().SetWorldPose({StructToVector3(node.position()), Normalize(StructToQuaternion(node.rotation()))});
    tPos = StructToVector3(node.scale());
    World::Com<InputCom>()->StopCameraOptCoroutine();
    // The angles are renewed only when the glide has ended, so they are not taken from a pose
    // halfway.
    UpdateVirtualPosToCamera(true, [] { World::Com<InputCom>()->UpdateCameraAngleData(); });
}

}  // namespace Kuvo3
