#pragma once

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Common.pb.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

class ArchiveCamera;

/// Keeps the virtual cameras and knows the current one.
class CameraCom final : public ComSingleton<CameraCom> {
public:
    std::string curVCameraId = "null";  ///< The name of the current camera's object.
    Ref<ArchiveCamera> curArchive;

    /// The settings of the camera with that number, for as long as it lives; null when there is none.
    pb::CameraNode* GetCameraNodeByIndex(int index) const;

    void SetVirtualCamera(const std::string& id);
    /// A duplicate under the lowest free number.
    Ref<GoEntity> CopyCamera(int cameraIndex);
    /// Gives the current camera the pose and the lens of one that came with a scene model.
    void SetCurCamera(const Camera& camera);
    /// Shows or hides the orientation cube of that camera's view.
    void SetAxisCube(bool isON, Ref<ArchiveCamera> cam);
    /// Gives the current camera the pose of the render camera that shows it.
    void UpdateArchiveCameraPos();
    /// Records the camera's move since `oldNd` in its own history.
    void AddCameraCommit2(Ref<ArchiveCamera> camera, const pb::ArchiveNode& oldNd);
    /// Makes cameras 0 and 1, unless the scene has them.
    void CreateDefaultCamera();
    /// Puts the current camera there at once, to orbit at the distance of the middle of `lookPos`.
    void AlignViewToTran2(Quat qua, Vec3 pos, const std::vector<Vec3>& lookPos);
};

}  // namespace Kuvo3
