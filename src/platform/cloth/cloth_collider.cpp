/*
 * Turns a capsule given in the object's space into a world-space obstacle, and hands out the
 * stored result until the transform's version or one of the capsule's own fields differs.
 */
#include "platform/cloth/cloth_collider.h"

#include "platform/scene/fields.h"

namespace platform {

StrandObstacle ClothCollider::Shape() const {
    const Transform& transform = GetTransform();
    const uint32_t version = transform.Version();
    if (version == cached_.version && start == cached_.start && end == cached_.end && radius == cached_.radius)
        return cached_.shape;
    // A mirrored object has a negative scale, which must not shrink or negate the radius.
    const Vec3 scale = Abs(transform.WorldScale());
    cached_ = {version,
               start,
               end,
               radius,
               {transform.TransformPoint(start), transform.TransformPoint(end),
                radius * std::max({scale.x, scale.y, scale.z})}};
    return cached_.shape;
}

void ClothCollider::Describe(Fields& fields) {
    fields("start", start);
    fields("end", end);
    fields("radius", radius);
}

}  // namespace platform
