/*
 * Casts rays at a mesh's triangles through a Bullet bounding volume tree. `For` shares one tree
 * among all holders of a mesh version and keeps only weak pointers, so a tree dies with its last
 * holder. The constructor copies the triangles into members because Bullet goes on reading those
 * arrays; if that yields none, no shape is built and `Raycast` finds nothing.
 */
#include "platform/physics/triangle_tree.h"

#include <unordered_map>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/base/engine_local.h"

namespace platform {
namespace {

/// Compressed nodes have 21 bits for the number of a triangle.
constexpr int kMaxCompressedTriangles = 1 << 21;

struct LivingTrees {
    std::unordered_map<uint64_t, std::weak_ptr<TriangleTree>> byVersion;
    size_t nextSweep = 64;
};

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }

struct NearestTriangle final : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;

    btScalar reportHit(const btVector3& hitNormal, btScalar fraction, int, int) override {
        normal = Vec3{hitNormal.x(), hitNormal.y(), hitNormal.z()};
        // The returned fraction becomes Bullet's new limit, so later reports are nearer and the
        // last normal kept is the nearest one.
        return fraction;
    }

    std::optional<Vec3> normal;
};

}  // namespace

std::shared_ptr<TriangleTree> TriangleTree::For(const Mesh& mesh) {
    auto& [trees, nextSweep] = EngineLocal<LivingTrees>();
    if (auto living = trees[mesh.Version()].lock()) return living;
    const auto tree = std::make_shared<TriangleTree>(mesh);
    trees[mesh.Version()] = tree;
    // Expired entries are dropped only when the map reaches this limit. With 10 survivors the next
    // sweep waits for 84 entries, which spreads its cost over many additions.
    if (trees.size() >= nextSweep) {
        std::erase_if(trees, [](const auto& entry) { return entry.second.expired(); });
        nextSweep = 2 * trees.size() + 64;
    }
    return tree;
}

TriangleTree::TriangleTree(const Mesh& mesh) : meshVersion_(mesh.Version()) {
    // Leaving when there are no indices also keeps `positions_[0]` below from being read in an
    // empty mesh.
    if (!Guarded([&] { CopyTriangles(mesh); }) || indices_.empty()) return;
    const int count = static_cast<int>(indices_.size() / 3);
    array_ = std::make_unique<btTriangleIndexVertexArray>(count, indices_.data(), 3 * sizeof(int), mesh.VertexCount(),
                                                          &positions_[0].x, sizeof(Vec3));
    // Must precede the shape, whose constructor takes this box instead of visiting every vertex.
    array_->setPremadeAabb(ToBullet(bounds_.min), ToBullet(bounds_.max));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), count < kMaxCompressedTriangles);
}

TriangleTree::~TriangleTree() = default;

void TriangleTree::CopyTriangles(const Mesh& mesh) {
    mesh.Validate();
    if (!std::ranges::all_of(mesh.positions, IsFinite<Vec3>)) {
        throw Error("The mesh \"{}\" has a vertex that is not finite", mesh.name);
    }
    positions_ = mesh.positions;
    bounds_ = Bounds::Around(positions_);
    for (const auto& [indices, topology] : mesh.subMeshes) {
        if (topology == Topology::Triangles) indices_.insert(indices_.end(), indices.begin(), indices.end());
    }
}

std::optional<TriangleTree::Hit> TriangleTree::Raycast(Vec3 origin, Vec3 direction, bool twoSided) const {
    if (!shape_) return std::nullopt;
    // Bullet takes a segment, and is only as accurate as that is short: cut the ray to the ball around the mesh.
    const float perLength = SafeReciprocal(Length(direction));
    // `middle`, `reach`, `first` and `last` count lengths of `direction`. With a direction of
    // length 2, a centre 10 ahead and extents of length 1, they are 5, 0.505, 4.495 and 5.505.
    const float middle = Dot(bounds_.Center() - origin, direction * perLength) * perLength;
    const float reach = Length(bounds_.Extents()) * 1.01f * perLength;
    const float first = std::max(middle - reach, 0.0f), last = middle + reach;
    // The mesh is wholly behind the origin, or a value is NaN, which the negated test catches too.
    if (!(first < last)) return std::nullopt;

    const btVector3 from = ToBullet(origin + direction * first), to = ToBullet(origin + direction * last);
    NearestTriangle nearest(from, to, twoSided ? NearestTriangle::kF_None : NearestTriangle::kF_FilterBackfaces);
    shape_->performRaycast(&nearest, from, to);
    if (!nearest.normal) return std::nullopt;
    // Bullet's fraction runs along the cut segment, so it is mapped back to steps of the whole
    // ray.
    return Hit{Lerp(first, last, nearest.m_hitFraction), *nearest.normal};
}

}  // namespace platform
