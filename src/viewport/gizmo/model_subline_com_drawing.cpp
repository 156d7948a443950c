/*
 * Builds the vertex lists of the transform gizmo around pivotPoint and draws them as coloured
 * quads and triangles. SetLines turns the current mode, axes and drag amounts into world-space
 * vertices, sized by GetDistanceMultiplier and oriented to myCamera(). RenderObject only reads
 * those lists and picks colours from nearAxis, the locks and interactable. The shape is therefore
 * as fresh as the last SetLines call, which has to follow a change of pivot, camera, mode or drag
 * before the next draw.
 */
#include <cmath>

#include "animation/appreciation/appreciation_mode_com.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/camera.h"
#include "posing/channel_box/channel_box_com.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/drawing/ext_vector3.h"
#include "viewport/drawing/gl_utils.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

constexpr int kSublineLayerBit = 20;

/// The other two axes of a frame, for the cross directions of a bar along one.
struct Frame {
    Vec3 axis, other1, other2;
};

// The order x, y, z is relied on: SetLines indexes this array in step with its axes and its three
// arrays of vertex lists.
std::array<Frame, 3> FramesOf(const AxisInfo& info) {
    return {Frame{info.xDirection, info.yDirection, info.zDirection},
            Frame{info.yDirection, info.xDirection, info.zDirection},
            Frame{info.zDirection, info.xDirection, info.yDirection}};
}

/// A bar from `start` along `direction` for `length`.
void AddBar(std::vector<Vec3>& resultsBuffer, Vec3 start, const Frame& frame, float length, float width) {
    GLUtils::AddQuads(start, start + frame.axis * length, frame.other1, frame.other2, width, resultsBuffer);
}

}  // namespace

// World size of the gizmo per unit of sublineSize, which keeps it about the same size on screen as
// the camera moves away. Without a target it is 0, so lengths scaled by it collapse.
float ModelSublineCom::GetDistanceMultiplier() const {
    if (!targetObj) return 0;
    const Camera& camera = myCamera();
    float multiplier;
    if (camera.orthographic) {
        multiplier = camera.orthographicSize * 2;
    } else {
        const Transform& eye = camera.GetTransform();
        // Depth is measured along the view axis, not as straight distance, so the gizmo does not
        // grow as the pivot moves towards the edge of the view.
        const float depth = Dot(pivotPoint - eye.Position(), eye.Forward());
        // With a field of view of 60 degrees and a depth of 10 this gives 10 * 2.3 * tan(30°),
        // about 13.3. The absolute value keeps the size positive for a pivot behind the camera.
        multiplier = std::abs(depth) * 2.3f * std::tan(camera.fieldOfView * 0.017453292f / 2);
    }
    // The floor keeps the gizmo from vanishing when the pivot lies in the camera's own plane,
    // where depth is 0.
    return std::max(multiplier, 0.01f);
}

// Orthographic rays are all parallel, so the point does not matter there. In perspective a point
// at the eye itself has no direction, and the result is zero rather than a division by zero.
Vec3 ModelSublineCom::ViewDirectionTo(Vec3 point) const {
    const Camera& camera = myCamera();
    const Transform& eye = camera.GetTransform();
    if (camera.orthographic) return eye.Forward();
    const float distance = Distance(eye.Position(), point);
    return distance > 1e-5f ? (point - eye.Position()) / distance : kZero;
}

float ModelSublineCom::GetHandleLength(Axis axis, bool multiplyDistanceMultiplier) const {
    float length = sublineSize.lineLength() * (multiplyDistanceMultiplier ? GetDistanceMultiplier() : 1);
    if (transformType == pb::Scale && isTransforming && (axis == nearAxis || nearAxis == Axis::Any)) {
        // The drag amount is added after the multiplier, so it counts in world units whatever the
        // zoom. Axis::Any stretches all three handles together.
        length += totalScaleAmount;
    }
    return length;
}

// During a rotation drag in global space the stored axes are left alone, and the returned ones are
// the world axes turned by the rotation so far. The rings then follow the drag, while bars built
// from axisInfo do not.
AxisInfo ModelSublineCom::GetAxisInfo() const {
    if (!isTransforming || transformType != pb::Rotate || transformSpace() != TransformSpace::Global) return axisInfo;
    AxisInfo turned = axisInfo;
    turned.xDirection = totalRotationAmount * kRight;
    turned.yDirection = totalRotationAmount * kUp;
    turned.zDirection = totalRotationAmount * kForward;
    return turned;
}

void ModelSublineCom::AddCircleRing(Vec3 origin, Vec3 axisDirection, float size, std::vector<Vec3>& resultsBuffer,
                                    bool depthTest) {
    const Vec3 axis = Normalize(axisDirection);
    // u and w span the ring's plane, so at(k) walks the circle in equal steps. circleDetail must
    // not be 0, as the step divides by it.
    const Vec3 u = ExtVector3::Perpendicular(axis), w = Normalize(Cross(axis, u));
    const float step = 360.0f / static_cast<float>(circleDetail);
    const auto at = [&](int k) {
        const float radians = ToRadians(step * static_cast<float>(k));
        return origin + (u * std::cos(radians) + w * std::sin(radians)) * size;
    };
    const Transform& eye = myCamera().GetTransform();
    const Vec3 facing = -eye.Forward();
    // The sign flips the test below when the pivot is behind the camera, so the half kept is still
    // the one nearer the eye.
    const float cameraSide = Sign(Dot(eye.Position() - pivotPoint, facing));
    const float width = sublineSize.lineWidth() * GetDistanceMultiplier();
    for (int k = 0; k <= circleDetail; ++k) {
        const Vec3 start = at(k - 1), end = at(k);
        // Only the half towards the camera: the far half would cross the near one on screen. A ring that faces the
        // camera lies in the dividing plane, and is kept whole rather than lost to rounding.
        if (depthTest && Dot(start - pivotPoint, facing) * cameraSide < -1e-4f * size) continue;
        // The bar's cross directions are the radius through its middle and the ring's axis, so its
        // thickness follows the curve.
        const Vec3 outward = Normalize((start + end) / 2 - origin);
        GLUtils::AddQuads(start, end, outward, axis, width, resultsBuffer);
    }
}

void ModelSublineCom::SetLines() {
    // Clearing comes before the target check, so losing the target also empties what RenderObject
    // would draw.
    for (AxisVectors* list : {&handleLines, &handleTriangles, &handleSquares, &circlesLines}) list->Clear();
    centerVectors.Clear();
    if (!targetObj) return;

    const Camera& camera = myCamera();
    const Transform& eye = camera.GetTransform();
    const Vec3 p = pivotPoint, forward = eye.Forward(), up = eye.Up();
    const float m = GetDistanceMultiplier();
    const SublineSize& size = sublineSize;
    const float maxRing = size.maxRingRadius() * m, minRing = size.minRingRadius() * m;
    const bool threeAxis = contrlType == ContrlType::ThreeAxis;

    GLUtils::GenerateCircle(p, forward, minRing, centerVectors.circle);
    GLUtils::GenerateCircleRing(p, forward, 1.2f * minRing, minRing, centerVectors.minRing);
    if (isChangeAxis) {
        // Both shapes take the same two sizes, so handles that start at maxRing keep their place
        // when the outline changes.
        GLUtils::GenerateCube(p, forward, up, maxRing, 0.85f * maxRing, centerVectors.maxRing);
    } else {
        GLUtils::GenerateCircleRing(p, forward, maxRing, 0.85f * maxRing, centerVectors.maxRing);
    }
    if (transformType == pb::Rotate && threeAxis) {
        GLUtils::GenerateCircleRing(p, forward, size.extRingRadius() * m, maxRing, centerVectors.extRing);
    }

    const std::array<Frame, 3> frames = FramesOf(axisInfo);
    const std::array<Axis, 3> axes{Axis::X, Axis::Y, Axis::Z};
    const std::array<std::vector<Vec3>*, 3> lines{&handleLines.x, &handleLines.y, &handleLines.z};
    const std::array<std::vector<Vec3>*, 3> heads{&handleTriangles.x, &handleTriangles.y, &handleTriangles.z};
    const std::array<std::vector<Vec3>*, 3> boxes{&handleSquares.x, &handleSquares.y, &handleSquares.z};
    const float moveLength = GetHandleLength(Axis::None);
    for (int i = 0; i < 3; ++i) {
        const Frame& frame = frames[i];
        const Vec3 start = p + frame.axis * maxRing;
        if (transformType == pb::Scale || (transformType == pb::Move && threeAxis)) {
            const float length = transformType == pb::Scale ? GetHandleLength(axes[i]) : moveLength;
            AddBar(*lines[i], start, frame, length, size.lineWidth() * m);
        }
        if (transformType == pb::Move && threeAxis) {
            // With maxRing 2 and moveLength 10, the bar runs from 2 to 12 along the axis and the
            // head is placed at 12.
            GLUtils::AddTriangles(p + frame.axis * (maxRing + moveLength), frame.axis, frame.other1, frame.other2,
                                  size.triangleSize() * m, *heads[i]);
        }
        if (transformType == pb::Scale) {
            const float boxSize = size.boxSize() * m;
            // The box asks for the same length as its bar, so it stays on the end while a drag
            // stretches it: 2 + 10 + 3 puts both at 15.
            AddBar(*boxes[i], p + frame.axis * (maxRing + GetHandleLength(axes[i])), frame, boxSize, 0.5f * boxSize);
        }
    }

    if (transformType != pb::Rotate) return;
    const AxisInfo turning = GetAxisInfo();
    const Vec3 n = ViewDirectionTo(p);
    const float e = moveLength;
    if (!threeAxis) {
        // These two lists hold triangles here but quads in the three-axis case below. RenderObject
        // chooses the primitive by contrlType, so the lists must be rebuilt when it changes.
        GLUtils::GenerateCircle(p, n, 0.15f * e, circlesLines.x);
        GLUtils::GenerateCircle(p + eye.Right() * (0.4f * e), n, 0.1f * e, circlesLines.all);
        return;
    }
    AddCircleRing(p, turning.xDirection, e, circlesLines.x, true);
    AddCircleRing(p, turning.yDirection, e, circlesLines.y, true);
    AddCircleRing(p, turning.zDirection, e, circlesLines.z, true);
    // The outer ring normally stands clear of the axis rings, at 12 for a length of 10. It shrinks
    // to 10 during a drag, unless it is itself the handle being dragged.
    const bool dragging = isTransforming && nearAxis != Axis::Cut;
    AddCircleRing(p, n, dragging ? e : 1.2f * e, circlesLines.all, false);
}

// The layer bit is tested for the three view cameras alone; any other camera passes whatever its
// mask.
bool ModelSublineCom::CheckCanRenderByCamera(const Camera& camera) const {
    const LayerCom& layers = *World::Com<LayerCom>();
    const bool viewCamera = &camera == layers.cameraMini().Get() || &camera == layers.cameraMain().Get() ||
                            &camera == layers.cameraDeputy().Get();
    return !viewCamera || (camera.cullingMask & (1u << kSublineLayerBit)) != 0;
}

void ModelSublineCom::RenderObject(const Camera& camera, ImmediateBatch& batch) {
    const Ref<ARSublineCom> ar = World::Com<ARSublineCom>();
    const bool arModel = ar && ar->isArModel;
    if (!isRenderObject || (!targetObj && !arModel) || !CheckCanRenderByCamera(camera) || !HasView()) return;
    if (targetObj && targetArchive && World::Com<AppreciationModeCom>()->isAppreciationPreMode &&
        (targetArchive->nodeType == pb::Point3D || targetArchive->nodeType == pb::Note3D)) {
        return;
    }
    using Primitive = ImmediateBatch::Primitive;
    // Getting here without a target means arModel was true in the first check, so ar is not null.
    if (!targetObj) {
        batch.Begin(Primitive::Triangles);
        ar->ArRenderObject(batch);
        return;
    }

    const std::array<bool, 3> locked = LockedAxes();
    const auto axisColor = [&](int i, Axis axis, Color own) {
        // Disabled and locked win over hover and selection, so a locked axis does not light up
        // even when it is nearAxis.
        if (!interactable || locked[i]) return disColor;
        if (nearAxis == axis) return isTransforming ? selectedColor : hoverColor;
        return own;
    };
    const Color x = axisColor(0, Axis::X, xColor), y = axisColor(1, Axis::Y, yColor), z = axisColor(2, Axis::Z, zColor);
    const Color ring = !interactable           ? disColor
                       : nearAxis == Axis::Cut ? (isTransforming ? selectedColor : hoverColor)
                                               : allColor;
    const Color maxRing = interactable ? maxRingColor : disColor, minRing = interactable ? minRingColor : disColor;
    // Axis::Any lights the centre and the outer ring, while the three axes keep their own colours.
    const Color circle = !interactable           ? disColor
                         : nearAxis == Axis::Any ? (isTransforming ? circleSelectColor : hoverColor)
                                                 : circleColor;
    const Color ext = !interactable ? disColor : nearAxis == Axis::Any ? extSelectColor : extRingColor;

    batch.Begin(Primitive::Quads);
    // No test of transformType is needed: SetLines leaves the lists that the mode does not use
    // empty.
    GLUtils::DrawQuads(batch, handleLines.z, z);
    GLUtils::DrawQuads(batch, handleLines.x, x);
    GLUtils::DrawQuads(batch, handleLines.y, y);
    GLUtils::DrawQuads(batch, handleSquares.x, x);
    GLUtils::DrawQuads(batch, handleSquares.y, y);
    GLUtils::DrawQuads(batch, handleSquares.z, z);
    if (contrlType == ContrlType::ThreeAxis) {
        GLUtils::DrawQuads(batch, circlesLines.all, ring);
        GLUtils::DrawQuads(batch, circlesLines.x, x);
        GLUtils::DrawQuads(batch, circlesLines.y, y);
        GLUtils::DrawQuads(batch, circlesLines.z, z);
    }
    batch.Begin(Primitive::Triangles);
    if (contrlType == ContrlType::SingleAxis) {
        // Here the rotation handles are discs rather than rings of bars.
        GLUtils::DrawTriangles(batch, circlesLines.x, x);
        GLUtils::DrawTriangles(batch, circlesLines.all, ring);
    }
    GLUtils::DrawTriangles(batch, handleTriangles.x, x);
    GLUtils::DrawTriangles(batch, handleTriangles.y, y);
    GLUtils::DrawTriangles(batch, handleTriangles.z, z);
    GLUtils::DrawTriangles(batch, centerVectors.maxRing, maxRing);
    GLUtils::DrawTriangles(batch, centerVectors.circle, circle);
    GLUtils::DrawTriangles(batch, centerVectors.minRing, minRing);
    GLUtils::DrawTriangles(batch, centerVectors.extRing, ext);
    // The triangle batch opened above is still current, matching the Begin that precedes this call
    // in the branch without a target.
    if (arModel) ar->ArRenderObject(batch);
}

}  // namespace Kuvo3
