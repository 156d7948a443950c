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
};

}  // namespace Kuvo3
