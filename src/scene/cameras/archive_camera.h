#pragma once

#include "common/tools/id_index_dic.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// A virtual camera. The viewport shows the current one through a render camera.
class ArchiveCamera final : public ArchiveBase {
public:
    using VolumeMap = google::protobuf::RepeatedPtrField<pb::VirtualCameraExt::VolumeListItem>;

    /// The camera numbers in use, under the key 0.
    static IdIndexDic& indexDic();

    pb::CameraNode& cameraNode() { return node_; }
    /// Replaces the camera's post effects.
    void SetVolumeMap(const VolumeMap& map);

    void Unpack(const pb::ArchiveNode& node) override;
    /// Applies `cameraNode` to the render camera, when this is the current camera.
    void UpdateCameraNode();
    /// Moves the render camera here and then calls back, when this is the current camera.
    void UpdateVirtualPosToCamera(bool isAnim, std::function<void()> animCallback = {});

private:
    pb::CameraNode node_;
};

}  // namespace Kuvo3
