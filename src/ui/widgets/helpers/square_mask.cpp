#include "ui/widgets/helpers/square_mask.h"

#include "core/world/world.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

bool PutSquareMask(std::optional<RememberedMask>& remembered) {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!cameras || !cameras->curArchive) return false;
    if (!remembered) {
        const int index = cameras->curArchive->cameraIndex;
        const auto [width, height, opacity, isOn] = cameras->GetHollowOutMaskByIndex(index);
        remembered = RememberedMask{cameras->curArchive, index, width, height, opacity, isOn};
    }
    // The frame goes on the camera whose mask is remembered, so that the restore finds its own camera.
    cameras->SetHollowOutMaskInside(remembered->cameraIndex, 1, 1, 85, true);
    return true;
}

void RestoreMask(std::optional<RememberedMask>& remembered) {
    if (!remembered) return;
    const RememberedMask mask = *remembered;
    remembered.reset();
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    // A camera deleted meanwhile, or replaced by a load, has nothing left to restore.
    if (!cameras || !mask.camera) return;
    cameras->SetHollowOutMaskInside(mask.cameraIndex, mask.width, mask.height, mask.opacity, mask.isOn);
}

}  // namespace KuvoLab
