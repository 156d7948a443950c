#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

class ArchiveCamera;

/// The cube in a corner of the view that shows from where the scene is seen. In the free view a tap on a face turns
/// the view to that side; for any other camera a smaller cube only follows the view.
class CameraAxisCube final : public Component {
public:
    enum class AxisCubeMode { Opearable = 0, Static = 1 };

    Ref<ArchiveCamera> curCam;
    AxisCubeMode curMode = AxisCubeMode::Opearable;

    /// Shows the cube of that mode for the camera.
    void SwitchMode(Ref<ArchiveCamera> cam, AxisCubeMode mode);
};

}  // namespace Kuvo3
