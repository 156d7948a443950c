#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

class ArchiveCamera;

/// Keeps the virtual cameras and knows the current one.
class CameraCom final : public ComSingleton<CameraCom> {
public:
    std::string curVCameraId = "null";  ///< The name of the current camera's object.
    Ref<ArchiveCamera> curArchive;

    void SetVirtualCamera(const std::string& id);
    /// Shows or hides the orientation cube of that camera's view.
    void SetAxisCube(bool isON, Ref<ArchiveCamera> cam);
    /// Gives the current camera the pose of the render camera that shows it.
    void UpdateArchiveCameraPos();
    /// Records the camera's move since `oldNd` in its own history.
    void AddCameraCommit2(Ref<ArchiveCamera> camera, const pb::ArchiveNode& oldNd);
};

}  // namespace Kuvo3
