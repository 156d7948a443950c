#include "scene/cameras/archive_camera.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveCamera::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveCamera::Unpack"); }

void ArchiveCamera::UpdateCameraNode() { NotBuilt("ArchiveCamera::UpdateCameraNode"); }

void ArchiveCamera::UpdateVirtualPosToCamera(bool, std::function<void()>) {
    NotBuilt("ArchiveCamera::UpdateVirtualPosToCamera");
}

}  // namespace Kuvo3
