// The blouse and its collar are cut from the body's own surface, so they bend exactly as the skin does.

#include "content/figures/clothes/piece.h"
#include "content/modelling/solids.h"

namespace content::clothes {
namespace {

using namespace base_body;

enum Cloth { kCotton, kNavy, kSilk };

constexpr float kHem = 0.945f, kCuff = 0.292f, kPointOfNeckline = 1.252f;

/// The room between skin and cloth. There is little at the waist, where a skirt goes over it.
float Ease(Vec3 p) {
    return 0.0025f + 0.006f * Ramp(1.045f, 1.09f, p.y) - 0.004f * Ramp(1.2f, 1.3f, p.y) +
           0.008f * Ramp(0.17f, kCuff, std::abs(p.x));
}

float Front(Vec3 p) { return Ramp(-0.03f, -0.005f, p.z); }

/// Round behind, and a V in front.
float OutsideNeckline(Vec3 p) {
    const float x = std::abs(p.x);
    const float round = std::max(Length(Vec2{x, (p.z + 0.022f) * 1.06f}) - 0.063f, 1.3f - p.y);
    const float vee = 0.86f * (x - 0.063f * std::sin(Clamp((p.y - kPointOfNeckline) / 0.08f, -1.5f, 1.5f)));
    return Lerp(round, vee, Front(p));
}

float InsideBlouse(Vec3 p) { return std::min({p.y - kHem, kCuff - std::abs(p.x), OutsideNeckline(p)}); }

/// A square flap behind, which comes over the shoulders and tapers to the point of the neckline.
float InsideCollarEdge(Vec3 p) {
    const float x = std::abs(p.x);
    const float flap = std::min(0.118f - x, p.y - 1.232f);
    const float lapel = std::min(0.118f - x, 0.8f * (p.y - kPointOfNeckline + 0.024f) - 0.6f * x);
    return Lerp(flap, lapel, Front(p));
}

/// A stripe is narrower than the faces, so its two sides are cut one after the other.
Shape WithStripe(Shape shape, const Field& edge, float from, float to, int material, int beyond) {
    shape = WithPatch(
        std::move(shape), [&](Vec3 p) { return edge(p) - from; }, material);
    return WithPatch(
        std::move(shape), [&](Vec3 p) { return edge(p) - to; }, beyond);
}

Shape Collar(const Shape& cloth) {
    Shape collar = Subdivided(Trimmed(cloth, [](Vec3 p) { return InsideCollarEdge(p) + 0.03f; }));
    collar = Inflated(std::move(collar), [](Vec3) { return 0.004f; });
    collar = WithStripe(WithMaterial(std::move(collar), kNavy), InsideCollarEdge, 0.007f, 0.011f, kCotton, kNavy);
    collar = Trimmed(Trimmed(std::move(collar), InsideCollarEdge), [](Vec3 p) { return OutsideNeckline(p) + 0.003f; });
    return Hemmed(std::move(collar), [](Vec3 p) { return Lerp(0.014f, 0.004f, Ramp(0, 0.01f, OutsideNeckline(p))); });
}

/// A knot and two pointed ends, which lie on the cloth.
Shape Neckerchief(const Shape& cloth) {
    const auto onChest = [&](Vec3 place) {
        Point mean;
        float total = 0;
        for (const Point& point : cloth.points) {
            const float share = point.position.z > 0 ? Bell(point.position.XY() - place.XY(), {0.014f, 0.014f}) : 0;
            if (share == 0) continue;
            mean += point * share;
            total += share;
        }
        mean = mean * (1 / total);
        return Point{{place.x, place.y, mean.position.z + place.z}, mean.weights};
    };
    const Vec3 knot{0, kPointOfNeckline - 0.019f, 0.008f};
    Shape scarf = Ellipsoid(knot, {0.0115f, 0.0125f, 0.008f}, 12);
    const Shape end = Loft({{{0, -0.092f, 0}, {0, 0}},
                            {{0, -0.078f, 0}, {0.009f, 0.002f}},
                            {{0, -0.060f, 0}, {0.0175f, 0.004f}},
                            {{0, -0.045f, 0}, {0.0165f, 0.0045f}},
                            {{0, -0.025f, 0}, {0.011f, 0.004f}},
                            {{0, 0, 0}, {0.004f, 0.003f}}},
                           10);
    for (const float turn : {-19.0f, 17.0f}) scarf += Placed(end, knot - Vec3{0, 0, 0.002f}, {0, 0, turn});
    for (Point& point : scarf.points) point = onChest(point.position);
    return WithMaterial(std::move(scarf), kSilk);
}

}  // namespace

Piece SailorBlouse() {
    const auto tension = [](Vec3 p) {
        return Ramp(1.04f, 1.08f, p.y) * Ramp(1.34f, 1.3f, p.y) *
               Ramp(0.135f, 0.10f, std::abs(p.x) * Ramp(1.1f, 1.2f, p.y));
    };
    const Shape cloth = Draped(Inflated(BodySurface(), Ease), tension, 40);

    Shape blouse = Trimmed(cloth, InsideBlouse);
    const Field alongSleeve = [](Vec3 p) { return std::abs(p.x) - kCuff + 0.024f; };
    blouse = WithStripe(WithPatch(std::move(blouse), alongSleeve, kNavy), alongSleeve, 0.012f, 0.016f, kCotton, kNavy);

    Piece piece;
    piece.shape = Hemmed(std::move(blouse), [](Vec3 p) { return Ease(p) + 0.002f; });
    piece.shape += Collar(cloth);
    piece.shape += Neckerchief(cloth);
    piece.materials = {Fabric("BlouseCotton", Color::FromBytes(246, 244, 240)),
                       Fabric("BlouseCollar", Color::FromBytes(58, 72, 116)),
                       Fabric("BlouseScarf", Color::FromBytes(204, 66, 74))};
    piece.covered = [](Vec3 p) { return std::min(InsideBlouse(p) - 0.014f, OutsideNeckline(p) - 0.03f); };
    return piece;
}

}  // namespace content::clothes
