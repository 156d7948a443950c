#include "viewport/cameras/camera_com.h"

#include "core/not_built.h"
#include "core/world/ring.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"

namespace Kuvo3 {

pb::CameraNode* CameraCom::GetCameraNodeByIndex(int index) const {
    pb::CameraNode* found = nullptr;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        if (camera.cameraIndex == index) found = &camera.cameraNode();
    });
    return found;
}

void CameraCom::SetVirtualCamera(const std::string&) { NotBuilt("CameraCom::SetVirtualCamera"); }

void CameraCom::SetAxisCube(bool, Ref<ArchiveCamera>) { NotBuilt("CameraCom::SetAxisCube"); }

void CameraCom::UpdateArchiveCameraPos() { NotBuilt("CameraCom::UpdateArchiveCameraPos"); }

void CameraCom::AddCameraCommit2(Ref<ArchiveCamera>, const pb::ArchiveNode&) {
    NotBuilt("CameraCom::AddCameraCommit2");
}

Ref<GoEntity> CameraCom::CopyCamera(int) {
    NotBuilt("CameraCom::CopyCamera");
    return {};
}

void CameraCom::SetCurCamera(const Camera&) { NotBuilt("CameraCom::SetCurCamera"); }

void CameraCom::CreateDefaultCamera() {
    for (const int cameraIndex : {0, 1}) World::Com<AssetsCom>()->AddCamera(cameraIndex);
}

void CameraCom::AlignViewToTran2(Quat, Vec3, const std::vector<Vec3>&) { NotBuilt("CameraCom::AlignViewToTran2"); }

}  // namespace Kuvo3
