#pragma once

#include <functional>

#include "common/models/base_manager.h"
#include "platform/runtime/tween.h"

namespace platform {
class Camera;
class Texture2D;
}  // namespace platform

namespace KuvoLab {

/// Captures of a camera into textures, and the main camera's moves. Most of it is static and needs no instance.
class CameraManager final : public BaseManager {
public:
    static inline Ref<Camera> mainCamera;  ///< Taken by `Init`.
    static inline Ref<Camera> uiCam, backuiCam, skyCam;
    static inline TweenHandle moveTween, rotateTween;  ///< The running move and rotation; idle when empty.

    void Init() override;

    /// At the screen's size.
    static Shared<Texture2D> CaputreCameraOrin(Camera& cam);
    /// The part of a 1080 by 1920 capture whose lower-left corner is `startPoint`, truncated to whole pixels. Throws
    /// for a part that leaves the capture.
    static Shared<Texture2D> Capture(Camera& cam, Vec2 startPoint, int width, int height);
    /// At that size, without the grid, into a target of its own. A target that the camera draws into is dropped first.
    static Shared<Texture2D> CaptureCamWithRes(Camera& cam, int width, int height);
    /// That fraction of a 900 by 1600 capture, from its lower-left corner; sizes are rounded half to even.
    static Shared<Texture2D> CaputreCamera(Camera& cam, float ratio_width, float ratio_height);
    /// The same, scaled down to `output_width` when it is wider, keeping its proportions.
    static Shared<Texture2D> CaputreCamera(Camera& cam, float ratio_width, float ratio_height, int output_width);
    /// That fraction of a capture at the screen's size, from its top rows and left edge; scaled to `outputWidth`,
    /// keeping its shape, when that is not 0 and narrower than the screen.
    static Shared<Texture2D> CaputreReverseCamera(Camera& cam, float ratio_width, float ratio_height, int outputWidth);

    /// Moves the main camera there over half a second, then calls `move_call`.
    static void MoveCamera(Vec3 pos, std::function<void()> move_call = {});
    /// Turns it to those Euler angles, the shortest way, over half a second.
    static void RotateCamera(Vec3 rotate, std::function<void()> rotate_call = {});
    /// Stops both where they are; their callbacks do not run.
    static void ClearTween();

protected:
    /// A press of the space key writes a capture to "Temp/test.png" in the data folder.
    void Update() override;
};

}  // namespace KuvoLab
