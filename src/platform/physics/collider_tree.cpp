/*
 * Finds the running colliders whose bounds a ray crosses, sorted by where it enters them, using
 * Bullet's dynamic bounding volume tree. Colliders sit in a flat list and know their slot in it;
 * Add, Remove and MarkReshaped work through that slot. Changes are only noted as they happen. Each
 * query first calls Refresh, which places the colliders that were reshaped or moved, or whose mesh
 * has a new version.
 */
#include "platform/physics/collider_tree.h"

#include "platform/base/engine_local.h"

namespace platform {
namespace {

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// A little larger, so that rounding cannot let a ray slip past a flat shape.
Bounds Padded(const Bounds& bounds) {
    // Float rounding grows with the distance from the origin, and so does the margin: with both
    // corners 1000 away it is 0.021.
    const Vec3 margin = kOne * (1e-3f + 1e-5f * (Length(bounds.min) + Length(bounds.max)));
    return {bounds.min - margin, bounds.max + margin};
}

template <class Visit>
struct LeafVisitor final : btDbvt::ICollide {
    explicit LeafVisitor(Visit visit) : visit(visit) {}
    using ICollide::Process;
    void Process(const btDbvtNode* leaf) override { visit(*leaf); }
    Visit visit;
};

}  // namespace

ColliderTree& ColliderTree::Get() { return EngineLocal<ColliderTree>(); }

void ColliderTree::Add(Collider& collider) {
    collider.slot_ = static_cast<int>(entries_.size());
    entries_.push_back({&collider, dynamic_cast<const MeshCollider*>(&collider)});
}

void ColliderTree::Remove(Collider& collider) {
    if (collider.slot_ < 0) return;
    Entry& entry = entries_[collider.slot_];
    if (entry.leaf) tree_.remove(entry.leaf);
    // The last entry fills the gap, so removing slot 0 of three moves slot 2 there. Its leaf
    // refers to the collider rather than the slot and stays valid.
    entry = entries_.back();
    entry.collider->slot_ = collider.slot_;
    entries_.pop_back();
    // Must come last: if the collider was itself the last entry, the line that updates the moved
    // slot has just written to it.
    collider.slot_ = -1;
}

void ColliderTree::MarkReshaped(Collider& collider) {
    if (collider.slot_ >= 0) entries_[collider.slot_].stale = true;
}

void ColliderTree::Refresh() {
    // One global count tells whether any transform has changed, which spares comparing versions
    // for each entry while nothing moves.
    const bool anyMoved = std::exchange(seenChanges_, Transform::ChangeCount()) != Transform::ChangeCount();
    for (Entry& entry : entries_) {
        if (entry.asMesh && entry.asMesh->GetMesh()) {
            const uint64_t version = entry.asMesh->GetMesh()->Version();
            entry.stale |= std::exchange(entry.meshVersion, version) != version;
        }
        if (entry.stale || (anyMoved && entry.transformVersion != entry.collider->GetTransform().Version())) {
            Place(entry);
        }
    }
}

void ColliderTree::Place(Entry& entry) {
    entry.stale = false;
    entry.transformVersion = entry.collider->GetTransform().Version();
    const Bounds bounds = Padded(entry.collider->WorldBounds());
    btDbvtVolume volume = btDbvtVolume::FromMM(ToBullet(bounds.min), ToBullet(bounds.max));
    if (!IsFinite(bounds.Size())) {
        // Bounds that are not finite cannot be sorted into the tree. Clearing the leaf lets a
        // later Place insert the collider again.
        if (entry.leaf) tree_.remove(std::exchange(entry.leaf, nullptr));
    } else if (entry.leaf) {
        tree_.update(entry.leaf, volume);
    } else {
        entry.leaf = tree_.insert(volume, entry.collider);
    }
}

std::span<const ColliderTree::Candidate> ColliderTree::Along(const Ray& ray, float maxDistance, LayerMask layers) {
    candidates_.clear();
    if (!IsUsable(ray)) return {};
    Refresh();

    LeafVisitor collect([&](const btDbvtNode& leaf) {
        auto* collider = static_cast<Collider*>(leaf.data);
        if (!HasLayer(layers, collider->GetObject().Layer())) return;
        const Bounds box{FromBullet(leaf.volume.Mins()), FromBullet(leaf.volume.Maxs())};
        if (const auto distance = box.Raycast(ray)) candidates_.push_back({*distance, collider});
    });
    // An axis along which the ray does not move gets a huge value instead of a division by zero. A
    // direction of (0, -1, 0) sets only the second sign.
    const Vec3 slowness = PerAxis([](float c) { return std::abs(c) > 1e-18f ? 1 / c : BT_LARGE_FLOAT; }, ray.direction);
    unsigned signs[] = {slowness.x < 0, slowness.y < 0, slowness.z < 0};
    const btVector3 origin = ToBullet(ray.origin), noWidth(0, 0, 0);
    // The length comes from maxDistance; the second origin merely fills the place of an end point.
    tree_.rayTestInternal(tree_.m_root, origin, origin, ToBullet(slowness), signs, maxDistance, noWidth, noWidth,
                          stack_, collect);
    std::ranges::sort(candidates_, {}, &Candidate::distance);
    // The span points into candidates_ and lasts until the next call. Its distances are those of
    // the padded boxes, not of the shapes.
    return candidates_;
}

}  // namespace platform
