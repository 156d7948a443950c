#include "platform/cloth/cloth_collider.h"

#include "platform/scene/fields.h"

namespace platform {

StrandObstacle ClothCollider::Shape() const {
    const Transform& transform = GetTransform();
    const Vec3 scale = Abs(transform.WorldScale());
    return {transform.TransformPoint(start), transform.TransformPoint(end),
            radius * std::max({scale.x, scale.y, scale.z})};
}

void ClothCollider::Describe(Fields& fields) {
    fields("start", start);
    fields("end", end);
    fields("radius", radius);
}

}  // namespace platform
