// Target mode, in which the camera's model carries the pose and aims at a locator.

#include "platform/rendering/line_renderer.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/locators/archive_locator.h"
#include "scene/paths/path_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

Transform& ArchiveCamera::GetBindTran() { return isTargetCamera() ? *cameraTran : GetTransform(); }

void ArchiveCamera::SwitchCameraMode(bool isTargetCam) {
    if (isTargetCam == isTargetCamera()) return;
    // The target locator comes or goes, and the host's outline with it, once it hangs where it belongs.
    const ArchiveCom::OneSnapshot whole;
    World::Com<ArchiveCom>()->SceneSnapshot();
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

    World::Com<PathCom>()->ReplaceAnimTarget(index, before, GetBindTran());
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    if (gizmo.IsTargetObj(before)) gizmo.SetTarget(GetBindTran());
}

void ArchiveCamera::OnReplace(bool isTCamera) {
    if (isTCamera == isTargetCamera()) return;
    const ArchiveCom::OneSnapshot whole;
    World::Com<ArchiveCom>()->SceneSnapshot();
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

void ArchiveCamera::EnsureTargetLocator() {
    if (targetLocator && targetLocator->IsInScene()) return;
    SetTargetLocator(World::Com<AssetsCom>()->AddLocator()->GetComponent<ArchiveLocator>());
    targetTran->SetParent(childContainer());
    targetTran->SetPosition(tPos);
}

void ArchiveCamera::SetTargetLocator(Ref<ArchiveLocator> locator) {
    targetLocator = locator;
    targetTran = locator->GetTransform();
    locator->isCameraTarget = true;
}

namespace {

/// Whether a locator hangs anywhere below the node: a target locator may have been grouped inside its camera.
bool HoldsLocator(const pb::ArchiveNode& node) {
    return std::ranges::any_of(node.nodes(), [](const pb::ArchiveNode& child) {
        return child.type() == pb::NodeType::Locator || HoldsLocator(child);
    });
}

}  // namespace

void ArchiveCamera::AdoptTargetLocator(const pb::ArchiveNode& node) {
    if (HoldsLocator(node)) {
        // A node does not say which of its locators is the target, but that one was saved at the target point.
        const auto locators = GetComponentsInChildren<ArchiveLocator>(Inactive::Include);
        const auto nearest = std::ranges::min_element(locators, {}, [&](Ref<ArchiveLocator> locator) {
            return Distance(locator->GetTransform().Position(), tPos);
        });
        if (nearest != locators.end()) SetTargetLocator(*nearest);
    } else {
        RemoveTargetLocator();
    }

    if (!isTargetCamera()) return lineRenderer->GetObject().SetActive(false);
    EnsureTargetLocator();
    ShowTargetAids(!IsUseCamera());
}

void ArchiveCamera::RemoveTargetLocator() {
    if (targetLocator && targetLocator->IsInScene()) targetLocator->RemoveFromScene();
    targetLocator = nullptr;
    targetTran = nullptr;
}

void ArchiveCamera::ShowTargetAids(bool show) {
    if (targetLocator) targetLocator->ShowAsCameraTarget(show);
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
