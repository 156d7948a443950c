#pragma once

#include <array>
#include <optional>
#include <vector>

#include "common/vocabulary/axis.h"
#include "core/world/com_singleton.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "platform/math/color.h"
#include "platform/physics/collider.h"
#include "platform/runtime/routine.h"
#include "viewport/drawing/axis_info.h"
#include "viewport/drawing/axis_vectors.h"
#include "viewport/drawing/subline_size.h"

namespace platform {
class Camera;
class ImmediateBatch;
class Material;
}  // namespace platform

namespace Kuvo3 {

class ArchiveBase;

/// Three coloured axes, or, for moving and turning, only the handles in the centre.
enum class ContrlType { ThreeAxis, SingleAxis };

/// The gizmo that moves, turns and scales one target: the last selected object, a rig handle or a pivot.
///
/// It rebuilds its handles after every frame's updates so that they keep their size on screen, draws them over the
/// scene, claims the touches that land on them and turns a drag into moves, turns or scales of the target, raising
/// its operation events as it goes. The selection and the rig decide the target; a target that has been destroyed
/// counts as none.
class ModelSublineCom final : public ComSingleton<ModelSublineCom> {
public:
    // ---- Operation events, raised only by a drag, in this order. The target is `targetObj`.

    Event<Ref<Transform>> onStartOpt;     ///< The pointer has left the drag's start; not at all for a tap.
    Event<Ref<Transform>, Vec3> onInOpt;  ///< Each step, with its change: movement, Euler angles or local scale.
    Event<Ref<Transform>, Vec3, float> onInOptByRotate;  ///< Each turn, with its world axis and degrees.
    Event<Ref<Transform>, Vec3> onInOptByMove;           ///< Each move, with the world movement before snapping.
    Event<Ref<Transform>, Vec3> onInOptByScale;          ///< Each scale, with the change of the local scale,
    Event<Ref<Transform>, float> onInOptAmount;          ///< and then with the pointer's signed movement.
    Event<Ref<Transform>> onEndOpt;                      ///< Once the drag is over, if it moved.

    // ---- Settings

    ContrlType contrlType = ContrlType::ThreeAxis;
    pb::SublineOptMode transformType = pb::Move;
    bool isChangeAxis = false;                     ///< Drags move the pivot alone, and snap by the pivot's settings.
    bool isGlobalUniformMove = false;              ///< Every moved coordinate snaps to the grid.
    bool isGlobalUniformRotate = false;            ///< Turns go in steps of 15 degrees.
    bool isGlobalUniformScale = false;             ///< New objects scale evenly; the gizmo itself does not read it.
    bool isVertexMove = false;                     ///< The target is a point of a mesh rather than an object.
    bool interactableIgnoreColor = true;           ///< Drags may start; false blocks them without greying the handles.
    bool interactable = true;                      ///< The handles react and have their colours.
    std::vector<pb::SublineOptMode> lockOptTypes;  ///< The modes that the target refuses.

    Color disColor = Color::FromBytes(100, 100, 100, 120);
    Color xColor = Color::FromBytes(255, 0, 37);
    Color yColor = Color::FromBytes(83, 255, 1);
    Color zColor = Color::FromBytes(0, 180, 255);
    Color allColor = Color::FromBytes(58, 58, 58);
    Color selectedColor = Color::FromBytes(255, 176, 0);
    Color hoverColor = Color::FromBytes(255, 190, 0, 204);
    Color circleColor = Color::FromBytes(216, 216, 216, 128);
    Color minRingColor = Color::FromBytes(21, 21, 21);
    Color maxRingColor = Color::FromBytes(255, 255, 255);
    Color extRingColor = Color::FromBytes(255, 255, 255, 11);
    Color circleSelectColor = Color::FromBytes(255, 176, 0);
    Color extSelectColor = Color::FromBytes(255, 186, 0, 36);

    SublineSize sublineSize;
    int circleDetail = 60;  ///< Segments of a rotation ring.
    float allRotateSpeedMultiply = 3;
    float allRotateSpeedMultiplyGlobal = 10;  ///< When turns go in steps.
    float rotateSpeedMultiply = 500;

    // ---- The drag and the target

    bool isTransforming = false;  ///< A drag is running.
    float totalScaleAmount = 0;   ///< How far the dragged scale handles have grown.
    Quat totalRotationAmount;

    TransformSpace moveTranSpace = TransformSpace::Global;
    TransformSpace rotateTranSpace = TransformSpace::Local;
    TransformSpace scaleTranSpace = TransformSpace::Local;  ///< No command changes it.

    Vec3 pivotPoint;
    bool isUpdatePos = true;  ///< The pivot follows the target.
    AxisInfo axisInfo;
    Axis nearAxis = Axis::None;  ///< The handle that is under the pointer, or dragged.

    // The handles of this frame, in world space: quads as four points, triangles as three.
    AxisCenterVectors centerVectors;
    AxisVectors handleLines, handleTriangles, handleSquares, circlesLines;

    Ref<ArchiveBase> targetArchive;  ///< The scene object that the target is, or belongs to.
    Ref<Transform> targetObj;
    Shared<Material> lineMaterial;  ///< Unlit vertex colours with alpha.
    bool isRenderObject = true;
    Ref<Transform> curObj;           ///< The last target given to `SetTarget`.
    bool isSkipUpdate = false;       ///< Move drags raise their events but leave the target where it is.
    bool isTouch = false;            ///< The pointer is pressed.
    bool moveAllIgnoreY = false;     ///< Free moves slide on the level plane through the pivot.
    bool canMinusScale = false;      ///< Otherwise scale drags keep every axis at 0.05 or more.
    float smoothTime = 0.04f;        ///< Of drags with the smoothing preference, in seconds.
    std::optional<RayHit> ohterHit;  ///< The surface that a surface or vertex snap of this drag hit last.
    bool slidesLevel = false;        ///< The drag under way is a free move over the level plane.

    // ---- Properties

    /// The view camera, whose rays and distance set the gizmo's size and picking. Throws without one.
    Camera& myCamera() const;
    /// That of the present mode.
    TransformSpace transformSpace() const {
        return transformType == pb::Rotate ? rotateTranSpace
               : transformType == pb::Move ? moveTranSpace
                                           : scaleTranSpace;
    }
    /// What moves of the present target snap to.
    pb::TranInfo::MagnetismType magnetismType() const;

    // ---- Target and mode

    bool IsTargetObj(Ref<const Transform> transform) const { return transform && transform.Get() == targetObj.Get(); }
    /// Points the gizmo at a transform, or at nothing. `list` holds the modes that it refuses.
    void SetTarget(Ref<Transform> target, std::vector<pb::SublineOptMode> list = {}, bool updatePos = true,
                   bool isVertexMove = false);
    /// Switches to moving, turning or scaling, and with `isNotice` tells the host.
    void SetOptType(pb::SublineOptMode mode, bool isNotice);
    /// Moves the gizmo onto its target, unless it has been told not to follow it.
    void UpdatePivotPoint();
    /// Moves the gizmo to the bone of an IK control, if that control is its target.
    void UpdatePivotPointByIk(Vec3 bPose, const Component& iKCtrl) {
        if (IsTargetObj(iKCtrl.GetTransform())) pivotPoint = bPose;
    }
    void SetInteractable(bool value) { interactable = value; }
    void SetInteractableIgnoreColor(bool value) { interactableIgnoreColor = value; }
    void SetIsRenderObject(bool value) { isRenderObject = value; }
    /// After a drag step: holds the target's channels of `mode` within their limits, and has the pivot follow.
    void CheckLock(Transform& transform, pb::SublineOptMode mode);

    // ---- Geometry and drawing

    /// The world length that keeps the gizmo's size on screen; 0 without a target, and at least 0.01.
    float GetDistanceMultiplier() const;
    /// The direction in which the view sees a point: from the camera to it, or the view's own for an orthographic
    /// one, whose rays all run that way. Zero for a point at the camera.
    Vec3 ViewDirectionTo(Vec3 point) const;
    /// A handle's length, which grows with a scale drag on it.
    float GetHandleLength(Axis axis, bool multiplyDistanceMultiplier = true) const;
    /// The axis frame, which during a global rotation turns with the drag.
    AxisInfo GetAxisInfo() const;
    /// Refills every handle list for the present pivot, axes, mode and camera.
    void SetLines();
    /// False for the view cameras while they hide editing aids.
    bool CheckCanRenderByCamera(const Camera& camera) const;
    /// Adds the handles to the camera's overlay.
    void RenderObject(const Camera& camera, ImmediateBatch& batch);

    // ---- Picking and dragging

    /// Whether a touch at this view position lands on a handle, or a drag runs; the gizmo's test of its input layer.
    bool IsSelect(Vec3 pointer);
    /// Finds the handle under the pointer, unless a drag runs.
    void SetNearAxis();
    void SetTranslatingAxis(Axis axis) { nearAxis = axis; }
    /// The smallest distance from the pointer ray to the segments of a polyline; the largest float for fewer than two.
    float ClosestDistanceFromMouseToLines(const std::vector<Vec3>& points) const;
    /// The smallest distance from where the pointer ray meets a quad's plane to the quad's centre.
    float ClosestDistanceFromMouseToPlanes(const std::vector<Vec3>& points) const;
    /// Whether the pointer ray passes the pivot closer than `points[1]` lies to it.
    bool IsInCenter(const std::vector<Vec3>& points) const;
    void HandleNearestLines(const AxisVectors& handles, float threshold);
    void HandleNearestPlanes(const AxisVectors& handles, float threshold);
    void HandleNearest(float x, float y, float z, float all, float threshold);
    /// Starts a free drag, from a control of the interface or from the bone overlay.
    void StartTouchByUI() { SetStartFollow(); }
    void SetStartFollow();
    /// Starts a free move drag over the level plane through the pivot, as an object slides over the floor.
    void SetStartSlide();
    /// The world direction of a handle, with those of the two other axes; (1, 1, 1) for `Any`.
    Vec3 GetNearAxisDirection(Vec3& otherAxis1, Vec3& otherAxis2, Axis nAxis) const;
    /// Where the ray meets the drag plane; zero where it does not.
    Vec3 GetWorldPosByMouse(const Ray& mouseRay, Vec3 planeNormal, Vec3 planePoint) const;
    /// One step of a move drag: plainly, or onto what the target snaps to.
    void TranslatePositionByMagnetism(Vec3 mPos, Vec3 movement, const Ray& mRay);
    /// The vertex of the mesh, placed by the position, rotation and scale, that is nearest to `mPos`.
    static Vec3 GetNearPos(const std::vector<Vec3>& posArr, Vec3 oPos, Vec3 mPos, Quat qua, Vec3 scale);
    /// Takes the hit nearest to `mPos` that is not on the target itself or on what hangs on it.
    void GetNearHit(Vec3 mPos, const std::vector<RayHit>& hits, std::optional<RayHit>& hit) const;

private:
    /// Whether the object moves with a drag of the target: it is the target, another selected object, or hangs on
    /// either. A snap onto it would move what it snaps to.
    bool MovesWithTarget(const Transform& tran) const;
    /// Whether the hit is on a collider of something that moves with the target, which a snap must look past.
    bool IsTargetHit(const RayHit& hit) const;
    /// Whether a locator or a path may take a snap: it shows, and it is neither the target nor, unless the pivot is
    /// being adjusted, something that moves with the target.
    bool CanSnapOnto(const Transform& tran) const;
    struct Drag;

    /// During a move drag, where the target would stand without snapping: where it was taken, and the pointer's
    /// travel since. Grid steps are counted from it, so that a handle taken far from the pivot does not throw the
    /// target to the cell under the pointer.
    std::optional<Vec3> freePosition_;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    void OnSetSublineOptMode(const pb::SetSublineOptMode& request);
    void OnSetSublineTransformSpace(const pb::SetSublineTransformSpace& request);
    /// True when the space changed.
    bool ApplyTransformSpace(const pb::SetSublineTransformSpace& request);
    void OnOptSublineControllerStyle(pb::OptSublineControllerStyle request);
    void OnOptSublineSizeType(pb::OptSublineSizeType request);
    void OnEditSublineInfo(pb::EditSublineInfo request);

    void onOneTouchBegin(Vec3 position);
    void onClickDownEvt(Vec3) { isTouch = true; }
    void onClickUpEvt(Vec3) { isTouch = false; }

    /// Whether there is a view camera to size the handles and cast pointer rays; not between scenes.
    bool HasView() const;
    Ray PointerRay() const;
    /// Whether each axis of the present mode is locked for the target.
    std::array<bool, 3> LockedAxes() const;
    void AddCircleRing(Vec3 origin, Vec3 axisDirection, float size, std::vector<Vec3>& resultsBuffer, bool depthTest);
    void StartDrag();
    Routine ITransformSelected();
    Vec3 StepMove(Drag& drag, Vec3 mPos, Vec3 delta);
    std::optional<Vec3> StepRotate(Drag& drag, Vec3 mPos, Vec3 delta, bool& heldBack);
    Vec3 StepScale(Drag& drag, Vec3 delta, bool& heldBack);
};

}  // namespace Kuvo3
