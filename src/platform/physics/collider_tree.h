#pragma once

#include <span>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "platform/physics/collider.h"

namespace platform {

inline bool IsUsable(const Ray& ray) {
    return IsFinite(ray.origin) && IsFinite(ray.direction) && ray.direction != kZero;
}

/// The boxes of all running colliders. They are brought up to date when a ray asks, so moving costs nothing.
class ColliderTree {
public:
    struct Candidate {
        float distance;  ///< To its box.
        Collider* collider;
    };

    static ColliderTree& Get();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkReshaped(Collider& collider);

    /// The colliders whose boxes the ray meets, nearest first. Good until the next call.
    std::span<const Candidate> Along(const Ray& ray, float maxDistance, LayerMask layers);

private:
    struct Entry {
        Collider* collider;
        const MeshCollider* asMesh;
        btDbvtNode* leaf = nullptr;
        uint64_t meshVersion = 0;
        uint32_t transformVersion = 0;
        bool stale = true;
    };

    void Refresh();
    void Place(Entry& entry);

    std::vector<Entry> entries_;
    btDbvt tree_;
    uint64_t seenChanges_ = 0;
    btAlignedObjectArray<const btDbvtNode*> stack_;
    std::vector<Candidate> candidates_;
};

}  // namespace platform
