#pragma once

#include "platform/cloth/strands.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A capsule that the cloth and spring bones which list it stay out of, while it runs. Rays do not hit it.
class ClothCollider final : public Component {
public:
    /// The ends of its axis, in the object's own space. In one place they make a sphere.
    Vec3 start, end;
    float radius = 0.05f;

    /// In the world. The radius grows with the object's largest scale.
    StrandObstacle Shape() const;

    void Describe(Fields& fields) override;

private:
    // Every strand that keeps out of the collider asks for its shape in every frame, and most of a figure's colliders
    // ride on bones that the strands do not move.
    struct Cached {
        uint32_t version = 0;
        Vec3 start, end;
        float radius = -1;
        StrandObstacle shape;
    };
    mutable Cached cached_;
};

}  // namespace platform
