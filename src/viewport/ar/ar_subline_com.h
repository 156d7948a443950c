#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "platform/math/color.h"

namespace platform {
class Camera;
class ImmediateBatch;
}  // namespace platform

namespace Kuvo3 {

class ArchiveArRoot;
class ArchiveCamera;

/// Augmented-reality mode: takes the host's `ArOperation`, gathers the scene under the AR root and looks at it through
/// the AR camera, and offers an on-screen control that moves and turns the root on its plane while nothing is selected.
///
/// Entering starts the AR rig, whose `ARCom` does the tracking and carries out the other operations, which reach it
/// as `AREvent`s. Leaving, by `QuitAR` or by a scene load, ends the rig, lets the scene go and gives back the camera
/// and the navigation from before.
class ARSublineCom final : public ComSingleton<ARSublineCom> {
public:
    /// The template of the rig that tracks the device.
    static constexpr std::string_view kRigPath = "kuvo3/ar/ARSession";

    struct ArAxisVectors {
        std::vector<Vec3> centre, fill, outerRing;  ///< Triangle lists, three corners each.
    };

    bool isArModel = false;   ///< AR mode is on.
    bool isShowCtrl = false;  ///< The control may show: planes have been found since entering.
    Color centreColor = Color::FromBytes(255, 255, 255, 255);
    Color outRingColor = Color::FromBytes(255, 255, 255, 255);
    Color fillColor = Color::FromBytes(255, 255, 255, 43);
    Color selectedColor = Color::FromBytes(255, 176, 0, 255);  ///< The part under the pointer or being dragged.
    pb::SublineOptMode transformType = pb::Move;               ///< `Move` or `Rotate`.
    bool isTransforming = false;                               ///< A drag runs.
    ArAxisVectors arAxis;                                      ///< The control's triangles in this frame.
    Ref<ArchiveArRoot> targetObj;  ///< The AR root, which carries the scene while AR mode is on.
    Ref<ArchiveCamera> arArchiveCamera;
    float outRingRedius = 0.14f;  ///< In metres.
    bool isSelectMove = false, isSelectRotate = false;
    enum class Axis { None = 0, X = 1, Y = 2, Z = 3, Any = 4 };
    Axis nearAxis = Axis::None;
    float rotateSpeedMultiply = 500;  ///< Degrees per unit of pointer travel along the ring, before distance.

    bool canOpt() const { return isArModel && (isSelectMove || isSelectRotate); }

    /// Gathers the scene under the AR root, makes the AR camera current and starts the tracking. Again while in AR
    /// mode, it gathers what has been added meanwhile and leaves the rest as it stands: the scene on its surface, the
    /// control and the camera's picture.
    void EnterAr();
    /// Ends the tracking, lets the scene go to where it stands in the world, and returns to the camera, the view mode
    /// and the navigation from before `EnterAr`. Nothing outside AR mode.
    void QuitAR();

    /// Places the AR root, and stops a drag of the control. Nothing outside AR mode.
    void SetArRootTransform(Vec3 pos, Quat rot, Vec3 scale);
    /// In AR mode, hangs a new object on the root with its placement taken as relative to the root, and moves it to the
    /// root's origin shortly after: only the latest of several that come together.
    void CheckIsAddToArRoot(Transform& ab);
    /// The objects just made keep the places that they were given instead: a copy stands where its source stands, and
    /// what hangs on it where it hangs on the source.
    void KeepNewObjectsWhereTheyStand();
    void SetIsShowCtrl(bool optBool) { isShowCtrl = optBool; }
    /// While nothing is selected.
    bool CanShowCtrl() const;
    /// Whether the pointer meets the root's plane within `radius` of the root.
    bool IsInCenter(float radius) const;
    /// The gizmo asks this first in AR mode: whether the pointer is over the control, and which part. Never while the
    /// control is hidden.
    bool IsSelect(Vec3 mousePos);
    /// Adds the control's triangles to the gizmo's batch.
    void ArRenderObject(ImmediateBatch& batch) const;
    /// Starts dragging the root, seen through that camera, until the pointer is released.
    void StartOpt(Camera& myCamera);
    /// How large the control looks from the drag's camera; never below 0.01, and 0 outside AR mode.
    float GetDistanceMultiplier() const;

private:
    void OnCreate() override;
    void Update() override;
    void LateUpdate() override;
    void OnArOperation(const pb::ArOperation& request);
    void OnSetCamera(const pb::SetCamera& request);
    void LeaveAr(bool restoreView);
    /// The pointer on the root's plane, through the view or the drag's camera.
    std::optional<Vec3> PointerOnRootPlane(const Camera& camera, Vec3 normal) const;
    /// The same for a point of the view rather than the pointer.
    std::optional<Vec3> OnRootPlane(const Camera& camera, Vec3 normal, Vec2 viewPoint) const;
    /// From the root to where the pointer meets its plane through the view.
    std::optional<float> PointerDistance() const;
    void ChooseZone();
    Routine Drag();

    Ref<Camera> myCamera;
    RoutineHandle optCoroutine;
    Ref<SceneObject> rig_;
    std::string cameraBeforeAr_;
    std::optional<pb::SetViewMode::ViewMode> viewModeBeforeAr_;
    bool picture_ = true;            ///< The background switch: the device's picture behind the scene.
    bool pictureOnArrival_ = false;  ///< The switch is applied once the AR camera is current.
};

}  // namespace Kuvo3
