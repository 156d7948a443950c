#pragma once

#include <memory>
#include <optional>

#include "platform/geometry/mesh.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Collider;
class TriangleTree;

/// Where a ray meets a collider, in world space.
struct RayHit {
    Ref<Collider> collider;
    Vec3 point;
    Vec3 normal;  ///< A unit vector on the side from which the ray came.
    float distance = 0;
};

/// A shape that the rays of "raycast.h" can hit while it runs. Sizes are in its object's local space, and their signs
/// do not matter. A ray hits a shape only from outside, so one that starts within passes out freely.
class Collider : public Component {
public:
    bool isTrigger = false;  ///< Marks a region rather than a solid. Rays hit both.

    // These two are plain geometry: they also answer while the collider does not run.
    virtual Bounds WorldBounds() const = 0;
    std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity);

    /// Marks this collider and `other` as never colliding with each other, or takes the mark away, for whatever
    /// brings colliders into contact. Rays hit both as before.
    void IgnoreCollision(Collider& other, bool ignore = true);
    bool IsIgnoringCollision(const Collider& other) const;

protected:
    void OnEnable() final;
    void OnDisable() final;

    template <class T>
    void Reshape(T& field, T value) {
        field = std::move(value);
        ShapeChanged();
    }
    void ShapeChanged();

    /// Fills in the distance and the normal, whose length does not matter. The direction is a unit vector.
    virtual std::optional<RayHit> Intersect(const Ray& ray) = 0;

private:
    friend class ColliderTree;

    int slot_ = -1;  // Its place in the tree's list while it runs.
    std::vector<Ref<Collider>> ignored_;
};

/// A collider that is given by a few measures around a centre.
class SolidCollider : public Collider {
public:
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center) { Reshape(center_, center); }
    Vec3 WorldCenter() const { return GetTransform().TransformPoint(center_); }

    void Describe(Fields& fields) override;

private:
    Vec3 center_;
};

class BoxCollider final : public SolidCollider {
public:
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size) { Reshape(size_, size); }

    Bounds WorldBounds() const override;
    void Describe(Fields& fields) override;

private:
    std::optional<RayHit> Intersect(const Ray& ray) override;
    Vec3 WorldExtents() const;

    Vec3 size_ = kOne;
};

/// Stays round: it takes the largest of its object's scales.
class SphereCollider final : public SolidCollider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius) { Reshape(radius_, radius); }
    float WorldRadius() const;

    Bounds WorldBounds() const override;
    void Describe(Fields& fields) override;

private:
    std::optional<RayHit> Intersect(const Ray& ray) override;

    float radius_ = 0.5f;
};

/// The points within `radius` of a segment.
struct Capsule {
    Vec3 from, to;
    float radius = 0;
};

/// Stays round: its radius takes the larger of the two scales across it.
class CapsuleCollider final : public SolidCollider {
public:
    enum class Axis { X, Y, Z };

    float Radius() const { return radius_; }
    void SetRadius(float radius) { Reshape(radius_, radius); }
    /// Includes the round ends.
    float Height() const { return height_; }
    void SetHeight(float height) { Reshape(height_, height); }
    Axis LongAxis() const { return axis_; }
    Capsule WorldCapsule() const;

    Bounds WorldBounds() const override;
    void Describe(Fields& fields) override;

private:
    std::optional<RayHit> Intersect(const Ray& ray) override;

    float radius_ = 0.5f;
    float height_ = 2;
    Axis axis_ = Axis::Y;
};

/// The fronts of a mesh's triangles; without a mesh nothing is hit. It follows the mesh's `MarkChanged`. Giving it a
/// mesh costs nothing until a ray comes near, and colliders of one mesh share that work.
class MeshCollider final : public Collider {
public:
    const Shared<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(Shared<Mesh> mesh);

    /// Lets rays hit the backs too: for ribbons and other shapes that have no inside.
    bool twoSided = false;

    Bounds WorldBounds() const override;
    void Describe(Fields& fields) override;

private:
    std::optional<RayHit> Intersect(const Ray& ray) override;

    Shared<Mesh> mesh_;
    std::shared_ptr<TriangleTree> triangles_;
};

}  // namespace platform
