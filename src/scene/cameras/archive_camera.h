#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// A virtual camera. The viewport shows the current one through a render camera.
class ArchiveCamera final : public ArchiveBase {
public:
    pb::CameraNode cameraNode;

    void Unpack(const pb::ArchiveNode& node) override;
    /// Applies `cameraNode` to the render camera, when this is the current camera.
    void UpdateCameraNode();
    /// Moves the render camera here and then calls back, when this is the current camera.
    void UpdateVirtualPosToCamera(bool isAnim, std::function<void()> animCallback = {});
};

}  // namespace Kuvo3
