/*
 * Answers rays in two steps: the collider tree lists the colliders whose boxes the ray meets,
 * nearest box first, and each collider then tests its own shape.
 */
#include "platform/physics/raycast.h"

#include "platform/physics/collider_tree.h"

namespace platform {
namespace {

bool IsNearer(const RayHit& a, const RayHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
}

std::span<const ColliderTree::Candidate> Candidates(const Ray& ray, float maxDistance, LayerMask layers) {
    // Box distances come out in units of the direction's length, so it is normalized to make them
    // comparable with `maxDistance` and hit distances.
    return ColliderTree::Get().Along({ray.origin, Normalize(ray.direction)}, maxDistance, layers);
}

}  // namespace

std::optional<RayHit> Raycast(const Ray& ray, float maxDistance, LayerMask layers) {
    std::optional<RayHit> nearest;
    for (const auto& candidate : Candidates(ray, maxDistance, layers)) {
        // No hit lies nearer than its box, and the boxes are sorted. Equal distances go on, as
        // `IsNearer` may still prefer that collider.
        if (nearest && candidate.distance > nearest->distance) break;
        const auto hit = candidate.collider->Raycast(ray, maxDistance);
        if (hit && (!nearest || IsNearer(*hit, *nearest))) nearest = hit;
    }
    return nearest;
}

std::vector<RayHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layers) {
    std::vector<RayHit> hits;
    for (const auto& candidate : Candidates(ray, maxDistance, layers)) {
        if (const auto hit = candidate.collider->Raycast(ray, maxDistance)) hits.push_back(*hit);
    }
    std::ranges::sort(hits, IsNearer);
    return hits;
}

}  // namespace platform
