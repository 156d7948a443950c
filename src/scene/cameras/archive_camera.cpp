#include "scene/cameras/archive_camera.h"

#include "core/not_built.h"
#include "platform/base/engine_local.h"

namespace Kuvo3 {

IdIndexDic& ArchiveCamera::indexDic() {
    struct CameraNumbers : IdIndexDic {};
    return EngineLocal<CameraNumbers>();
}

void ArchiveCamera::SetVolumeMap(const VolumeMap&) { NotBuilt("ArchiveCamera::SetVolumeMap"); }

void ArchiveCamera::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveCamera::Unpack"); }

void ArchiveCamera::UpdateCameraNode() { NotBuilt("ArchiveCamera::UpdateCameraNode"); }

void ArchiveCamera::UpdateVirtualPosToCamera(bool, std::function<void()>) {
    NotBuilt("ArchiveCamera::UpdateVirtualPosToCamera");
}

}  // namespace Kuvo3
