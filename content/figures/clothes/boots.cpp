/*
 * Builds a pair of ankle boots by modelling the right one and mirroring it. `Lasted` turns a table
 * of levels into a foot-shaped tube, once for the leather upper and once for the sole, and `Laces`
 * adds the cords. The upper is cut, hemmed and painted on its own before the rest joins it; joint
 * weights come next and the mirror image last.
 */
#include "content/figures/clothes/piece.h"
#include "content/modelling/paint.h"
#include "content/modelling/solids.h"

namespace content::clothes {
namespace {

using namespace base_body;

// These number both the faces and `piece.materials`, so the two orders must agree.
enum Stuff { kLeather, kRubber, kCord };

constexpr float kCentre = 0.0835f, kTop = 0.175f, kWelt = 0.015f;

struct Level {
    float height, heel, toe, halfWidth, squareness = 2;
};

// The foot is masked out, so the sole takes the place of its underside and the figure stands no taller.
constexpr Level kSole[] = {{0, -0.072f, 0.179f, 0.045f, 2.5f},
                           {0.003f, -0.075f, 0.182f, 0.048f, 2.5f},
                           {kWelt, -0.075f, 0.182f, 0.048f, 2.5f}};
constexpr Level kUpper[] = {
    {0.006f, -0.072f, 0.179f, 0.046f, 2.5f}, {0.024f, -0.074f, 0.180f, 0.047f, 2.5f},
    {0.038f, -0.074f, 0.172f, 0.045f, 2.4f}, {0.048f, -0.072f, 0.140f, 0.042f, 2.3f},
    {0.058f, -0.069f, 0.096f, 0.039f, 2.2f}, {0.078f, -0.064f, 0.056f, 0.036f},
    {0.100f, -0.059f, 0.030f, 0.033f},       {0.125f, -0.056f, 0.019f, 0.031f},
    {0.152f, -0.057f, 0.018f, 0.032f},       {kTop + 0.008f, -0.060f, 0.020f, 0.035f},
};

/// Narrow at the heel and wide at the ball of the foot, with the toe turned a little inwards.
Shape Lasted(std::span<const Level> levels, int sides) {
    std::vector<Section> sections;
    for (const Level& level : levels) {
        // Heel and toe are z values, so -0.072 and 0.179 give a section centred on 0.0535 that
        // reaches 0.1255 either way.
        sections.push_back({{0, level.height, (level.heel + level.toe) / 2},
                            {level.halfWidth, (level.toe - level.heel) / 2},
                            level.squareness});
    }
    Shape shape = Loft(sections, sides);
    for (Point& point : shape.points) {
        Vec3& p = point.position;
        // Behind z = 0 and below 0.04 the width shrinks to 0.83 of the table's, so 47 mm becomes
        // 39. Sole and upper go through the same warp, which keeps them aligned.
        const float waist = 1 - 0.17f * Ramp(0.08f, 0, p.z) * Ramp(0.09f, 0.04f, p.y);
        p.x = kCentre + p.x * waist - 0.005f * Ramp(0.1f, 0.18f, p.z);
    }
    return shape;
}

/// Crossing from side to side, up the instep.
Shape Laces() {
    constexpr Vec2 kEyelets[] = {{0.062f, 0.086f}, {0.073f, 0.064f},  {0.088f, 0.043f}, {0.106f, 0.027f},
                                 {0.126f, 0.020f}, {0.146f, 0.0185f}, {0.165f, 0.019f}};
    Shape laces;
    for (size_t i = 1; i < std::size(kEyelets); ++i) {
        const Vec3 from{kCentre, kEyelets[i - 1].x, kEyelets[i - 1].y}, to{kCentre, kEyelets[i].x, kEyelets[i].y};
        for (const float side : {-0.012f, 0.012f}) {
            // The middle stands 1 mm forward and the ends 3 mm back, so the cord bows over the
            // instep and dips towards the leather at its ends.
            const Vec3 middle = (from + to) / 2 + Vec3{0, 0.0005f, 0.001f};
            laces +=
                Sweep({from + Vec3{side, -0.001f, -0.003f}, middle, to + Vec3{-side, -0.001f, -0.003f}}, 0.0015f, 5);
        }
    }
    return WithMaterial(std::move(laces), kCord);
}

Color LeatherColor(Vec3 p) {
    constexpr Color kTan = Color::FromBytes(140, 90, 60), kSeam = Color::FromBytes(78, 48, 38);
    const auto seam = [](float offset) { return Ramp(0.0016f, 0.0006f, std::abs(offset)); };
    const float tongue = 0.013f - std::abs(p.x - kCentre), onInstep = Ramp(-0.01f, 0, p.z) * Ramp(0.054f, 0.058f, p.y);
    const float toeCap = p.z - 0.122f, counter = 0.062f - p.y - 1.1f * std::max(p.z + 0.06f, 0.0f);
    // Taking the largest keeps crossing seams from adding up to a darker spot.
    const float dark = std::max({0.55f * Ramp(-0.001f, 0.001f, tongue) * onInstep, seam(toeCap), seam(counter),
                                 seam(p.y - kTop + 0.012f), 0.2f * Ramp(0, 0.001f, std::max(toeCap, counter))});
    return Lerp(kTan, kSeam, dark);
}

}  // namespace

Piece AnkleBoots() {
    Shape boot =
        Trimmed(Subdivided(Lasted(kUpper, 20)), [](Vec3 p) { return std::min(kTop - p.y, p.y - kWelt + 0.003f); });
    boot = Hemmed(std::move(boot), [](Vec3) { return 0.013f; });
    Piece piece;
    piece.materials = {
        Fabric("BootLeather", PaintSurface(boot, kLeather, 512, LeatherColor), Color::FromBytes(140, 90, 60)),
        Fabric("BootSole", Color::FromBytes(62, 48, 46)), Fabric("BootLace", Color::FromBytes(226, 204, 170))};
    piece.materials[kCord]->SetFloat("_Outline", 0);

    boot += WithMaterial(Lasted(kSole, 40), kRubber);
    boot += Laces();
    // Weights wait until sole and laces are in, so that all bend alike, but precede the mirroring,
    // because `LegWeights` knows only the right leg.
    for (Point& point : boot.points) point.weights = LegWeights(point.position);
    piece.shape = WithMirrorImage(std::move(boot), HumanSkeleton().OtherSide());
    // Stops 2 cm below the rim, so that skin still shows inside the opening.
    piece.covered = [](Vec3 p) { return kTop - 0.02f - p.y; };
    return piece;
}

}  // namespace content::clothes
