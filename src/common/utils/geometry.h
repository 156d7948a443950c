#pragma once

#include <array>
#include <span>

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {
class ArchiveBase;
class GoEntity;
}  // namespace Kuvo3

namespace Kuvo3::KuvoVectorUtils {

/// Which of the transform's six axis directions points closest to a world direction: that local unit vector, and in
/// `channel` the rotation about it.
Vec3 GetNearAxis(const Transform& transform, Vec3 direction, pb::ChannelAxis& channel);

}  // namespace Kuvo3::KuvoVectorUtils

/// Where new objects go, boxes, and Bézier curves.
namespace Kuvo3::KuvoUtils {

// ---- Placement

/// The direction in which automatic placement steps; +x at first.
Vec3& RankDir();

/// The first place in the row from the origin that no other actor or prop has taken, at the object's own height. While
/// the row is empty, the object stays where it is.
Vec3 GetPosByAutoRank(const GoEntity& added);

/// The first place from `own`, stepping by `step`, that lies at least the step's length from each of `taken`; `own`
/// itself when it is clear, or when the step is none.
Vec3 GetPosClearOf(Vec3 own, std::span<const Vec3> taken, Vec3 step);

/// The world point under a point of the screen, in whose middle the camera's target is shown. With `onGround` it lies
/// on the ground, if both `direction` and the ray through the point lead there; otherwise at the depth `distance`.
Vec3 GetPosByScreenPos(const Camera& camera, bool onGround, Vec2 screenPoint, float distance, Vec3 direction);

/// The mean of their positions; the origin for none.
Vec3 GetCentePos(std::span<const Ref<ArchiveBase>> objects);

// ---- Boxes

/// Both cover the active, unskinned meshes at and below `root`, and are zero without any.
Bounds CalculateBounds(const Transform& root);
int GetAllTris(const Transform& root);

/// In the order of `Bounds::Corners`.
using BoxCorners = std::array<Vec3, 8>;
inline BoxCorners GetBoundsVertices(const Bounds& bounds) { return bounds.Corners(); }

/// Whether two boxes would overlap if they were unturned. Touching is not enough.
bool IsBoundingBoxInsert(const BoxCorners& a, const BoxCorners& b);

constexpr bool IsInsideCube(Vec3 max, Vec3 min, Vec3 point) {
    return Max(min, point) == point && Min(max, point) == point;
}

// ---- Bézier curves. `t` is clamped to 0..1, except in the quadratic derivative.

constexpr Vec3 GetPoint(Vec3 p0, Vec3 p1, Vec3 p2, float t) { return Lerp(Lerp(p0, p1, t), Lerp(p1, p2, t), t); }
constexpr Vec3 GetFirstDerivative(Vec3 p0, Vec3 p1, Vec3 p2, float t) { return 2 * LerpUnclamped(p1 - p0, p2 - p1, t); }

constexpr Vec3 GetPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float s = Clamp01(t), u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}
constexpr Vec3 GetFirstDerivative(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    return 3 * GetPoint(p1 - p0, p2 - p1, p3 - p2, t);
}

}  // namespace Kuvo3::KuvoUtils
