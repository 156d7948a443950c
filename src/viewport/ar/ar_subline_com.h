#pragma once

#include "core/world/com_singleton.h"

namespace platform {
class Camera;
class ImmediateBatch;
}  // namespace platform

namespace Kuvo3 {

/// Places the scene in the picture of the device's camera.
class ARSublineCom final : public ComSingleton<ARSublineCom> {
public:
    bool isArModel = false;  ///< Augmented-reality mode has been entered.

    /// Whether a handle of the control is picked, so that a touch moves or turns the scene root.
    bool canOpt() const;
    /// Whether the control takes a touch-down; picks its handle.
    bool IsSelect(Vec3 mousePos);
    /// Adds the control's triangles to a triangle batch.
    void ArRenderObject(ImmediateBatch& batch);
    /// Starts moving or turning the scene root with the picked handle.
    void StartOpt(Camera& myCamera);

    /// In augmented-reality mode, moves a new object under the root that holds the scene.
    void CheckIsAddToArRoot(Transform& object);
};

}  // namespace Kuvo3
