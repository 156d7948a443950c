/*
 * Answers where a ray first enters a box, sphere, capsule or mesh from outside, and keeps the
 * collider tree informed of shapes that change. Raycast makes the direction a unit vector, lets
 * the shape's Intersect find a distance and a normal of any length, then checks the range and
 * fills in the rest of the hit. Measures are taken to world scale first, except for meshes, where
 * the ray goes into the mesh's space instead. Enabling, disabling and reshaping only notify the
 * tree, which works out bounds when it is next queried.
 */
#include "platform/physics/collider.h"

#include "platform/physics/collider_tree.h"
#include "platform/physics/triangle_tree.h"
#include "platform/scene/fields.h"

// Boxes, spheres and capsules are solved in closed form. Bullet's casts at convex shapes iterate to a fixed
// tolerance, which is coarser than the handle of a finger joint.

namespace platform {
namespace {

// Leaves the collider and the point empty; Collider::Raycast fills them in.
RayHit HitAt(float distance, Vec3 normal) { return {nullptr, {}, normal, distance}; }

/// Where `offset + direction * t` first comes within `radius` of zero; negative when that lies behind.
std::optional<float> EnterBall(Vec3 offset, Vec3 direction, float radius) {
    // The direction need not be a unit vector: the capsule passes one flattened onto a plane. The
    // result counts in steps of that direction, so it fits the unflattened ray as well.
    const float speedSquared = LengthSquared(direction);
    if (speedSquared < 1e-12f || radius <= 0) return std::nullopt;
    // Measuring from the closest approach stays accurate for a small ball far away.
    const float closest = -Dot(offset, direction) / speedSquared;
    // The square of half the chord that the ray cuts through the ball. From 5 away with a radius
    // of 1, aimed at the centre, closest is 5, this is 1, and the ball is entered at 4.
    const float depthSquared = Square(radius) - LengthSquared(offset + direction * closest);
    if (depthSquared < 0) return std::nullopt;
    return closest - std::sqrt(depthSquared / speedSquared);
}

std::optional<RayHit> IntersectCapsule(const Ray& ray, const Capsule& capsule) {
    const auto& [from, to, radius] = capsule;
    const auto fromAxis = [&](Vec3 point) { return point - ClosestPointOnSegment(point, capsule.from, capsule.to); };
    if (Length(fromAxis(ray.origin)) < radius) return std::nullopt;

    const Vec3 axis = to - from;
    // Seen along the axis, the endless cylinder around it is a disc, so the ball test on flattened
    // vectors finds its side.
    auto side = EnterBall(ProjectOnPlane(ray.origin - from, axis), ProjectOnPlane(ray.direction, axis), radius);
    if (side) {
        // This is the distance along the axis times the axis length, hence the squared length as
        // the limit. Beyond either end the balls decide.
        const float along = Dot(ray.PointAt(*side) - from, axis);
        if (along < 0 || along > LengthSquared(axis)) side.reset();
    }
    float nearest = kInfinity;
    for (const auto& distance : {side, EnterBall(ray.origin - from, ray.direction, radius),
                                 EnterBall(ray.origin - to, ray.direction, radius)}) {
        // The start is outside the whole capsule, so a negative entry belongs to a part that lies
        // behind, and the smallest of the others is where the ray enters the capsule.
        if (distance && *distance >= 0) nearest = std::min(nearest, *distance);
    }
    if (nearest == kInfinity) return std::nullopt;
    return HitAt(nearest, fromAxis(ray.PointAt(nearest)));
}

std::optional<RayHit> IntersectCenteredBox(const Ray& ray, Vec3 extents) {
    RayHit entry = HitAt(-kInfinity, {});
    float exit = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float speed = std::abs(ray.direction[axis]), sign = Sign(ray.direction[axis]);
        // Mirrors the axis so that the ray always moves towards larger values, in at -extents and
        // out at +extents. With an extent of 1, an origin of 5 and a direction of -1, start is -5,
        // the entry 4, the exit 6 and the normal +1.
        const float start = ray.origin[axis] * sign;
        if (speed < 1e-12f) {
            if (std::abs(start) > extents[axis]) return std::nullopt;
            continue;
        }
        exit = std::min(exit, (extents[axis] - start) / speed);
        if (const float distance = (-extents[axis] - start) / speed; distance > entry.distance) {
            entry = HitAt(distance, {});
            entry.normal[axis] = -sign;
        }
    }
    // The ray is inside the box only between its last entry and its first exit. A negative entry
    // means that it starts inside or has the box behind it.
    if (entry.distance < 0 || entry.distance > exit) return std::nullopt;
    return entry;
}

Bounds BoundsOf(const Capsule& capsule) {
    const Vec3 reach = kOne * capsule.radius;
    return {Min(capsule.from, capsule.to) - reach, Max(capsule.from, capsule.to) + reach};
}

/// The rows of the inverse of a matrix's three axes. One axis of zero length is given a slight thickness, because a
/// flattened mesh can still be seen; with more there is no inverse.
std::optional<std::array<Vec3, 3>> InverseRows(const Mat4& matrix) {
    std::array axes{matrix[0].XYZ(), matrix[1].XYZ(), matrix[2].XYZ()};
    // Reads the axes anew at each call, so the rows below already use an axis that the loop has
    // replaced.
    const auto across = [&axes](int i) { return Cross(axes[(i + 1) % 3], axes[(i + 2) % 3]); };
    for (int i = 0; i < 3; ++i) {
        // The thickness follows the size of the other two axes: lengths of 4 and 9 at right angles
        // give 6 * 1e-3. If a second axis is zero, the product is zero as well, and so is the
        // volume below.
        if (axes[i] == kZero) axes[i] = across(i) * SafeReciprocal(std::sqrt(Length(across(i)))) * 1e-3f;
    }
    const float perVolume = SafeReciprocal(Dot(axes[0], across(0)));
    if (perVolume == 0) return std::nullopt;
    return std::array{across(0) * perVolume, across(1) * perVolume, across(2) * perVolume};
}

}  // namespace

void Collider::IgnoreCollision(Collider& other, bool ignore) {
    if (&other == this) return;
    // Both keep the mark, so that either may be asked; marks of destroyed colliders are dropped on the way.
    const auto mark = [ignore](Collider& holder, Collider& target) {
        // Erasing first keeps a repeated call from adding a second mark, and is all that taking
        // the mark away needs.
        std::erase_if(holder.ignored_, [&](const Ref<Collider>& each) { return !each || each.Get() == &target; });
        if (ignore) holder.ignored_.emplace_back(&target);
    };
    mark(*this, other);
    mark(other, *this);
}

bool Collider::IsIgnoringCollision(const Collider& other) const {
    return std::ranges::any_of(ignored_, [&](const Ref<Collider>& each) { return each && each.Get() == &other; });
}

std::optional<RayHit> Collider::Raycast(const Ray& ray, float maxDistance) {
    const Ray unit{ray.origin, Normalize(ray.direction)};
    if (!IsUsable(unit)) return std::nullopt;
    std::optional<RayHit> hit = Intersect(unit);
    // Written so that a distance that is not a number is refused as well.
    if (!hit || !(hit->distance <= maxDistance)) return std::nullopt;
    const float length = Length(hit->normal);
    return RayHit{this, unit.PointAt(hit->distance), length > 0 ? hit->normal / length : -unit.direction,
                  hit->distance};
}

void Collider::OnEnable() { ColliderTree::Get().Add(*this); }
void Collider::OnDisable() { ColliderTree::Get().Remove(*this); }
void Collider::ShapeChanged() { ColliderTree::Get().MarkReshaped(*this); }

void SolidCollider::Describe(Fields& fields) {
    fields("center", center_);
    // Loading writes the field without Reshape, so the tree must be told here. Derived classes may
    // load their own measures after this, because the mark is read only at the next query.
    if (fields.IsLoading()) ShapeChanged();
}

// ---- Box

Vec3 BoxCollider::WorldExtents() const { return Abs(size_ * GetTransform().WorldScale()) / 2; }

Bounds BoxCollider::WorldBounds() const {
    return Bounds{-WorldExtents(), WorldExtents()}.Transformed(Mat4::Trs(WorldCenter(), GetTransform().Rotation()));
}

std::optional<RayHit> BoxCollider::Intersect(const Ray& ray) {
    const Vec3 extents = WorldExtents();
    // Only a box without any extent is skipped; a flat one can still be hit, as its entry and exit
    // may be equal.
    if (extents == kZero) return std::nullopt;
    const Quat rotation = GetTransform().Rotation(), back = Inverse(rotation);
    // The ray is only shifted and turned, never scaled, so the distance holds in the world too.
    auto hit = IntersectCenteredBox({back * (ray.origin - WorldCenter()), back * ray.direction}, extents);
    if (hit) hit->normal = rotation * hit->normal;
    return hit;
}

void BoxCollider::Describe(Fields& fields) {
    SolidCollider::Describe(fields);
    fields("size", size_);
}

// ---- Sphere

float SphereCollider::WorldRadius() const {
    const Vec3 scale = Abs(GetTransform().WorldScale());
    return std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
}

Bounds SphereCollider::WorldBounds() const { return Bounds::FromCenter(WorldCenter(), kOne * 2 * WorldRadius()); }

std::optional<RayHit> SphereCollider::Intersect(const Ray& ray) {
    const Vec3 offset = ray.origin - WorldCenter();
    const auto distance = EnterBall(offset, ray.direction, WorldRadius());
    if (!distance || *distance < 0) return std::nullopt;
    return HitAt(*distance, offset + ray.direction * *distance);
}

void SphereCollider::Describe(Fields& fields) {
    SolidCollider::Describe(fields);
    fields("radius", radius_);
}

// ---- Capsule

Capsule CapsuleCollider::WorldCapsule() const {
    // A loaded axis_ may lie outside the enum, and it is used as an index below.
    const int axis = Clamp(static_cast<int>(axis_), 0, 2);
    const Vec3 scale = Abs(GetTransform().WorldScale());
    const float radius = std::abs(radius_) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    Vec3 half;
    // The height includes both round ends. A height of 2 with a radius of 0.5 leaves 0.5 on each
    // side of the centre; a height below 1 leaves 0, which makes a sphere.
    half[axis] = std::max(std::abs(height_) * scale[axis] / 2 - radius, 0.0f);
    half = GetTransform().TransformDirection(half);
    return {WorldCenter() - half, WorldCenter() + half, radius};
}

Bounds CapsuleCollider::WorldBounds() const { return BoundsOf(WorldCapsule()); }

std::optional<RayHit> CapsuleCollider::Intersect(const Ray& ray) { return IntersectCapsule(ray, WorldCapsule()); }

void CapsuleCollider::Describe(Fields& fields) {
    SolidCollider::Describe(fields);
    fields("radius", radius_);
    fields("height", height_);
    fields("axis", axis_);
}

// ---- Mesh

void MeshCollider::SetMesh(Shared<Mesh> mesh) {
    // Must come before Reshape, which replaces the mesh_ compared here.
    if (mesh != mesh_) triangles_.reset();
    Reshape(mesh_, std::move(mesh));
}

Bounds MeshCollider::WorldBounds() const {
    return (mesh_ ? mesh_->LocalBounds() : Bounds{}).Transformed(GetTransform().LocalToWorld());
}

std::optional<RayHit> MeshCollider::Intersect(const Ray& ray) {
    const auto inverse = InverseRows(GetTransform().LocalToWorld());
    if (!mesh_ || !inverse) return std::nullopt;
    // Built at the first ray, and again once the mesh's version has moved on.
    if (!triangles_ || triangles_->MeshVersion() != mesh_->Version()) triangles_ = TriangleTree::For(*mesh_);

    const std::array<Vec3, 3>& rows = *inverse;
    const auto toLocal = [&rows](Vec3 v) { return Vec3{Dot(rows[0], v), Dot(rows[1], v), Dot(rows[2], v)}; };
    const auto hit =
        triangles_->Raycast(toLocal(ray.origin - GetTransform().Position()), toLocal(ray.direction), twoSided);
    if (!hit) return std::nullopt;
    // Normals need the transposed inverse to stay perpendicular under uneven scales, hence the sum
    // of its rows.
    return HitAt(hit->steps, rows[0] * hit->normal.x + rows[1] * hit->normal.y + rows[2] * hit->normal.z);
}

void MeshCollider::Describe(Fields& fields) {
    fields("mesh", mesh_);
    fields("twoSided", twoSided);
    if (fields.IsLoading()) ShapeChanged();
}

}  // namespace platform
