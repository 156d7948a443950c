#pragma once

#include "content/figures/base_body/surface.h"
#include "content/modelling/tailoring.h"
#include "platform/cloth/strands.h"
#include "platform/image/image.h"

namespace content::clothes {

/// `HumanSkeleton` without the fingers, which nothing here covers. The joints keep their numbers.
Skeleton PieceSkeleton();

/// A garment or a hairstyle on the neutral base body.
struct Piece {
    /// What swinging bones stay out of, between two places of the body at rest.
    struct Obstacle {
        HumanBone bone;
        Vec3 start, end;
        float radius;
    };

    Shape shape;
    std::vector<Shared<Material>> materials;
    float hardAngle = 70;
    /// Where it hides the skin; absent when it hides none.
    Field covered;

    Skeleton skeleton = PieceSkeleton();  ///< Every joint that is added to it swings.
    StrandSettings swing;
    std::vector<Obstacle> obstacles;
};

/// Chains of swinging joints that hang side by side around the body.
class Curtain {
public:
    /// `degrees` rise from -180 to 180, with 0 in front and 90 on the right. `heights` fall, and the last is the tips'.
    /// The joints are called `name` and two numbers.
    Curtain(Skeleton& skeleton, std::string_view name, std::vector<float> degrees, std::vector<float> heights,
            const std::function<Vec3(float degrees, float height)>& place,
            const std::function<HumanBone(float degrees)>& carrier);

    /// Between the two nearest chains, and between the joints down each.
    Weights WeightsAt(float degrees, float height) const;

private:
    std::vector<float> degrees_, heights_;
    int firstJoint_;
};

/// Cel-shaded, with an outline in a dark tone of `ink`. The colour is all in the picture, where the editor tints it.
Shared<Material> Fabric(std::string name, Image picture, Color ink);
Shared<Material> Fabric(std::string name, Color color);

/// A tall, narrow picture for a pleat or a lock. A square one would blur along its length from any distance.
Image PaintStrip(int width, const std::function<Color(Vec2 uv)>& colorAt);

Piece SailorBlouse();
Piece PleatedSkirt();
Piece AnkleBoots();
Piece BobHair();

}  // namespace content::clothes
