#pragma once

#include <vector>

#include "core/prelude.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

class ArchiveCamera;

/// Takes out of sight and out of reach what stands right in front of the view: walls and other parts of scene models,
/// and the models of cameras in the same place. It gives back only what it has taken.
class CameraCulling {
public:
    /// Once a frame, with the current camera and the render camera that shows it.
    void Update(ArchiveCamera& current, const Camera& view);
    /// Gives everything back.
    void Restore();

private:
    struct Culled {
        Ref<Component> component;
        bool stillInTheWay = true;
    };

    void CullSceneParts(const Camera& view, float cullDistance);
    void CullCameraModels(const ArchiveCamera& current);
    void Cull(Ref<Component> component);

    std::vector<Culled> culled_;
};

}  // namespace Kuvo3
