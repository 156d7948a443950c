// Target mode, in which the camera's model carries the pose and aims at a locator.

#include "core/not_built.h"
#include "platform/rendering/line_renderer.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

Transform& ArchiveCamera::GetBindTran() { return isTargetCamera() ? *cameraTran : GetTransform(); }

void ArchiveCamera::SwitchCameraMode(bool isTargetCam) {
    if (isTargetCam == isTargetCamera()) return;
    Transform& before = GetBindTran();
    cameraNode().set_istargetcamera(isTargetCam);
    if (isTargetCam) {
        EnsureTargetLocator();
        targetTran->SetPosition(tPos);
    } else {
        MovePoseToRoot();
        RemoveTargetLocator();
    }
    ShowTargetAids(isTargetCam && !IsUseCamera());

    NotBuilt("PathCom::ReplaceAnimTarget");
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    if (gizmo.IsTargetObj(before)) gizmo.SetTarget(GetBindTran());
}

void ArchiveCamera::OnReplace(bool isTCamera) {
    if (isTCamera == isTargetCamera()) return;
    if (isTCamera) {
        EnsureTargetLocator();
        ShowTargetAids(!IsUseCamera());
    }

    const Pose pose = GetBindTran().WorldPose();
    const Vec3 target = targetTran ? targetTran->Position() : tPos;
    if (isTCamera) {
        GetTransform().SetPosition({});
        GetTransform().SetLocalRotation({});
        cameraTran->SetWorldPose(pose);
    } else {
        MovePoseToRoot();
    }
    if (targetTran) targetTran->SetPosition(target);

    cameraNode().set_istargetcamera(isTCamera);
    World::Com<ObjSelectCom>()->OnOptSelect(GetBindTran(), ObjType::Camera, {}, true, true);
}

void ArchiveCamera::UpdateCameraAndTargetPos() {
    if (!targetTran) return;
    lineRenderer->positions.assign({cameraTran->Position(), targetTran->Position()});
    cameraTran->LookAt(targetTran->Position());
}

// ---- The locator

void ArchiveCamera::EnsureTargetLocator() { NotBuilt("ArchiveCamera::EnsureTargetLocator"); }

void ArchiveCamera::SetTargetLocator(Ref<ArchiveLocator>) { NotBuilt("ArchiveCamera::SetTargetLocator"); }

void ArchiveCamera::AdoptTargetLocator(const pb::ArchiveNode&) { NotBuilt("ArchiveCamera::AdoptTargetLocator"); }

void ArchiveCamera::RemoveTargetLocator() { NotBuilt("ArchiveCamera::RemoveTargetLocator"); }

void ArchiveCamera::ShowTargetAids(bool show) {
    if (targetTran) targetTran->GetObject().SetActive(show);
    lineRenderer->GetObject().SetActive(show);
}

// The view moves the current camera's target point, and the user drags the locator of any other.
void ArchiveCamera::SyncTargetPoint() {
    if (!isTargetCamera() || !targetTran) return;
    if (IsUseCamera()) {
        targetTran->SetPosition(tPos);
    } else {
        tPos = targetTran->Position();
    }
}

// ---- Handing the pose between root and model

void ArchiveCamera::MovePoseToRoot() {
    GetTransform().SetWorldPose(cameraTran->WorldPose());
    cameraTran->SetLocalPosition({});
    cameraTran->SetLocalRotation({});
}

void ArchiveCamera::MoveRootToOrigin() {
    if (Length(GetTransform().Position()) < 1e-5f) return;
    const Vec3 model = cameraTran->Position(), target = targetTran->Position();
    GetTransform().SetPosition({});
    cameraTran->SetPosition(model);
    targetTran->SetPosition(target);
    UpdateCameraAndTargetPos();
}

}  // namespace Kuvo3
