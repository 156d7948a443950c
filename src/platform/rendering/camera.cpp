/*
 * Turns a camera's settings and pose into matrices, and converts points between world, viewport
 * and screen. The conversions don't use the matrices: they scale by `HalfExtentsAt`, which gives
 * the size of the view at a depth. The screen versions add only a scaling by `PixelSize` and pass
 * the depth through.
 */
#include "platform/rendering/camera.h"

#include "platform/device/screen.h"
#include "platform/rendering/frustum.h"
#include "platform/rendering/pipeline.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

constexpr float kSmallestLength = 1e-4f;

float UsableFieldOfView(float degrees) { return Clamp(degrees, 0.01f, 179); }

}  // namespace

Ref<Camera> Camera::Main() {
    for (const Ref<Camera>& camera : Running()) {
        if (camera->GetObject().tag == kMainTag) return camera;
    }
    return nullptr;
}

Vec2Int Camera::PixelSize() const { return target ? target->Size() : Screen::Get().size; }

float Camera::Aspect() const {
    // Counting an empty target as one pixel a side keeps the division valid, with an aspect of 1.
    const Vec2 size = Max(ToVec2(PixelSize()), {1, 1});
    return size.x / size.y;
}

Mat4 Camera::ViewMatrix() const {
    const Pose inverse = Inverse(GetTransform().WorldPose());
    return Mat4::Trs(inverse.position, inverse.rotation);
}

Mat4 Camera::ProjectionMatrix() const {
    // A perspective needs a near plane in front of the eye; an orthographic view may start at or
    // behind it.
    const float front = orthographic ? nearPlane : std::max(nearPlane, kSmallestLength);
    // The gap grows with the distance, so that rounding cannot swallow it: a near plane at 0.3
    // gives at least 0.301, one at 2000 at least 2002.
    const float back = std::max(farPlane, front + std::max(1.0f, std::abs(front)) * 1e-3f);
    if (!orthographic) return Mat4::Perspective(UsableFieldOfView(fieldOfView), Aspect(), front, back);
    const Vec2 half = HalfExtentsAt(0);
    return Mat4::Orthographic(-half.x, half.x, -half.y, half.y, front, back);
}

Vec2 Camera::HalfExtentsAt(float depth) const {
    // A negative orthographic size keeps its sign, which turns the picture upside down and left to
    // right. In perspective the extents grow with depth: at 60 degrees and depth 10, half the
    // height is about 5.77.
    const float height = orthographic ? Sign(orthographicSize) * std::max(std::abs(orthographicSize), kSmallestLength)
                                      : depth * std::tan(ToRadians(UsableFieldOfView(fieldOfView)) / 2);
    return {height * Aspect(), height};
}

Vec3 Camera::WorldToViewportPoint(Vec3 point) const {
    // Undoes position and rotation only, in keeping with a view that ignores scale.
    const Vec3 seen = Inverse(GetTransform().Rotation()) * (point - GetTransform().Position());
    return ToVec3(seen.XY() * SafeReciprocal(HalfExtentsAt(seen.z)) / 2 + Vec2{0.5f, 0.5f}, seen.z);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 point) const {
    return GetTransform().WorldPose() * ToVec3((point.XY() * 2 - Vec2{1, 1}) * HalfExtentsAt(point.z), point.z);
}

Ray Camera::ViewportPointToRay(Vec2 point) const {
    // Perspective rays fan out through the point at depth 1; orthographic ones are parallel and
    // differ only in where they start.
    const Vec3 direction = orthographic ? kForward : Normalize(ToVec3((point * 2 - Vec2{1, 1}) * HalfExtentsAt(1), 1));
    return {ViewportToWorldPoint(ToVec3(point, nearPlane)), GetTransform().Rotation() * direction};
}

// Dividing z by 1 keeps the depth: on 1920 by 1080 pixels, (960, 540, 7) becomes (0.5, 0.5, 7).
Vec3 Camera::ScreenToViewportPoint(Vec3 point) const { return point / ToVec3(Max(ToVec2(PixelSize()), {1, 1}), 1); }
Vec3 Camera::ViewportToScreenPoint(Vec3 point) const { return point * ToVec3(ToVec2(PixelSize()), 1); }
Vec3 Camera::WorldToScreenPoint(Vec3 point) const { return ViewportToScreenPoint(WorldToViewportPoint(point)); }
Vec3 Camera::ScreenToWorldPoint(Vec3 point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }
Ray Camera::ScreenPointToRay(Vec2 point) const { return ViewportPointToRay(ScreenToViewportPoint(ToVec3(point)).XY()); }

bool Camera::Sees(const Bounds& box) const { return Frustum(ProjectionMatrix() * ViewMatrix()).Intersects(box); }

void Camera::Render() { Pipeline::Get().Render(*this); }

void Camera::Describe(Fields& fields) {
    fields("orthographic", orthographic);
    fields("fieldOfView", fieldOfView);
    fields("orthographicSize", orthographicSize);
    fields("nearPlane", nearPlane);
    fields("farPlane", farPlane);
    fields("cullingMask", cullingMask);
    fields("background", background);
    fields("backgroundColor", backgroundColor);
    fields("postProcessing", postProcessing);
    fields("antiAliasing", antiAliasing);
    fields("order", order);
    fields("target", target);
}

}  // namespace platform
