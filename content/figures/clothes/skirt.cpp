// The skirt's chains hang from the thighs, so it stays over the legs in any pose, even with the simulation off.

#include "content/figures/clothes/piece.h"

namespace content::clothes {
namespace {

using namespace base_body;
using enum HumanBone;

constexpr int kPleats = 24;
// Mesh and picture share these heights: the rings turn a height between kHem and kWaist into v,
// and PleatColor turns v back into a height. Both must use the same bounds, or the stripe and the
// band line drift.
constexpr float kWaist = 1.052f, kUnderBand = 1.022f, kHem = 0.615f;

// clang-format off
constexpr Girth kOutline[] = {
    // front y, z        side x, y, z               back y, z        fullness
    {{kWaist, 0.0895f}, {0.1100f, kWaist, 0.010f}, {kWaist, -0.0660f}, 0.12f, 0.15f},
    {{1.022f, 0.0900f}, {0.1140f, 1.022f, 0.009f}, {1.022f, -0.0660f}, 0.11f, 0.15f},
    {{0.990f, 0.0940f}, {0.1300f, 0.990f, 0.005f}, {0.990f, -0.0740f}, 0.11f, 0.15f},
    {{0.950f, 0.0990f}, {0.1510f, 0.950f, 0.000f}, {0.950f, -0.0950f}, 0.12f, 0.17f},
    {{0.900f, 0.1020f}, {0.1700f, 0.900f, -0.006f}, {0.900f, -0.1180f}, 0.15f, 0.21f},
    {{0.840f, 0.1060f}, {0.1850f, 0.840f, -0.009f}, {0.840f, -0.1320f}, 0.19f, 0.24f},
    {{0.740f, 0.1190f}, {0.2070f, 0.740f, -0.010f}, {0.740f, -0.1450f}, 0.19f, 0.21f},
    {{kHem,   0.1370f}, {0.2330f, kHem,   -0.010f}, {kHem,   -0.1600f}, 0.15f, 0.15f},
};
// clang-format on

/// `out` is in metres from the outline.
Vec3 OnSkirt(float degrees, float height, float out = 0) {
    // The search leaves out the first and last entries, so `lower[-1]` exists and a height below
    // the others falls to the last girth. At 0.80 it stops at 0.740, with 0.840 above it, for a
    // share of 0.4.
    const Girth* lower = std::ranges::find_if(kOutline + 1, std::end(kOutline) - 1,
                                              [&](const Girth& girth) { return girth.side.y <= height; });
    const float around = std::abs(degrees), share = InverseLerp(lower[-1].side.y, lower->side.y, height);
    Vec3 position = Lerp(lower[-1].At(around), lower->At(around), share);
    // Moves straight away from the body's vertical axis. The height is left as it was asked for.
    position += Normalize(position * Vec3{1, 0, 1}) * out;
    // The outline is read at the absolute angle, so left and right mirror each other; the sign of
    // `degrees` puts x back on its side.
    return {std::copysign(position.x, degrees), height, position.z};
}

/// Around the hips it bends as the body does; below them it goes over to the chains.
Weights SkirtWeights(const Curtain& chains, float degrees, Vec3 position) {
    // The numbers of the full skeleton also fit the piece's, because PieceSkeleton only cuts off
    // the end of the list.
    static const std::vector<int> otherSide = HumanSkeleton().OtherSide();
    const Weights right = TrunkWeights({std::abs(position.x), position.y, position.z});
    // The weights are looked up on the right and shared with the mirrored joints across the middle
    // 6 cm. At x = 0 each side gets half, so nothing jumps from one thigh to the other.
    const float rightShare = Ramp(-0.03f, 0.03f, position.x);
    Point body;
    for (const auto& [joint, weight] : right) {
        body.weights[joint] += weight * rightShare;
        body.weights[otherSide[joint]] += weight * (1 - rightShare);
    }
    // At 0.80 and above the body alone moves the cloth, at 0.71 and below the chains alone.
    const float loose = Ramp(0.80f, 0.71f, position.y);
    return (body * (1 - loose) += Point{{}, chains.WeightsAt(degrees, position.y)} * loose).weights;
}

/// One pleat across, and from the hem to the waist upwards.
Color PleatColor(Vec2 uv) {
    constexpr Color kWool = Color::FromBytes(58, 72, 116), kFold = Color::FromBytes(32, 38, 68);
    const float height = Lerp(kHem, kWaist, uv.y);
    const float stripe = Ramp(0.0045f, 0.003f, std::abs(height - kHem - 0.032f));
    const Color cloth = Lerp(kWool, Color::FromBytes(236, 236, 240), stripe);
    const float pleated = Ramp(kUnderBand, kUnderBand - 0.05f, height);
    // Darkest from 0.8 on, the part that folds back under the edge, and more weakly at the start,
    // where the previous pleat laps over. Both fade out towards the band, which is flat.
    const float fold = std::max(Ramp(0.74f, 0.8f, uv.x), 0.55f * Ramp(0.2f, 0, uv.x)) * pleated;
    return Lerp(cloth, kFold, 0.75f * std::max(fold, Ramp(0.003f, 0.001f, std::abs(height - kUnderBand))));
}

}  // namespace

Piece PleatedSkirt() {
    Piece piece;
    const Curtain chains(
        piece.skeleton, "Skirt", {-165, -120, -70, -16, 16, 70, 120, 165}, {0.79f, 0.70f, kHem},
        [](float degrees, float height) { return OnSkirt(degrees, height); },
        [](float degrees) { return degrees > 0 ? RightUpperLeg : LeftUpperLeg; });

    // Each pleat rises to its edge and folds back under it: how far round, how far out, and where in the picture.
    constexpr Vec3 kPleat[] = {{0, 0, 0}, {0.52f, 0.55f, 0.4f}, {1.04f, 1, 0.8f}, {1, 0, 1}};
    const auto ring = [&](float height, float out) {
        // The pleats stand out by 0.5 mm at the band and by 13.5 mm at the hem.
        const float depth = 0.0005f + 0.013f * InverseLerp(kUnderBand, kHem, height);
        std::vector<Stitch> row;
        for (int pleat = 0; pleat < kPleats; ++pleat) {
            for (const auto [across, rise, u] : kPleat) {
                // At the band the edge stops at 0.9 of a pleat; from a height of 0.9 down it
                // reaches 1.04 and laps over the next one. The last point, with u = 1, is exempt
                // below, since it must land exactly where the next pleat starts.
                const float overlapped = std::min(across, Lerp(0.9f, 1.04f, Ramp(kUnderBand, 0.9f, height)));
                // Wraps into -180 to 180, the range the outline and the chains work in: pleat 18
                // starts at -270, which becomes 90. The last point of pleat 23, at -360, becomes
                // 0, where pleat 0 starts, and so closes the ring.
                const float degrees = std::remainder(-360.0f * (pleat + (u < 1 ? overlapped : 1)) / kPleats, 360.0f);
                const Vec3 position = OnSkirt(degrees, height, out + rise * depth);
                row.push_back(
                    {{position, SkirtWeights(chains, degrees, position)}, {u, InverseLerp(kHem, kWaist, height)}});
            }
        }
        return row;
    };

    // This extra ring lies 12 mm inside the next one at the same height, so the top edge turns
    // inwards.
    std::vector<std::vector<Stitch>> outside{ring(kWaist, -0.012f)}, lining;
    for (const float height : {kWaist, kUnderBand, 0.99f, 0.96f, 0.93f, 0.9f, 0.875f, 0.85f, 0.825f, 0.8f, 0.775f,
                               0.745f, 0.71f, 0.665f, kHem}) {
        outside.push_back(ring(height, 0));
        // The lining runs 2 mm inside the wool but meets it at the hem, which leaves no slit
        // there.
        lining.push_back(ring(height, height > kHem ? -0.002f : 0));
    }
    piece.shape = Sheet(outside);
    // The 1 is an index into `materials`, so the lining must stay second in that list.
    piece.shape += WithMaterial(InsideOut(Sheet(lining)), 1);
    piece.materials = {Fabric("SkirtWool", PaintStrip(32, PleatColor), Color::FromBytes(58, 72, 116)),
                       Fabric("SkirtLining", Color::FromBytes(40, 48, 80))};
    piece.materials[1]->SetFloat("_Outline", 0);
    piece.hardAngle = 50;
    // Positive between 0.86 and 1.038, with its peak of 0.089 midway at 0.949.
    piece.covered = [](Vec3 p) { return std::min(kWaist - 0.014f - p.y, p.y - 0.86f); };

    piece.swing = {.stiffness = 24, .damping = 0.18f, .radius = 0.012f};
    for (const HumanBone thigh : {LeftUpperLeg, RightUpperLeg}) {
        const float x = PositionOf(thigh).x;
        // Starts level with the top of the chains at 0.79 and runs past the hem at 0.615, so the
        // tips are kept off the thigh as well.
        piece.obstacles.push_back({thigh, {x, 0.79f, 0}, {x, 0.56f, 0.006f}, 0.078f});
    }
    return piece;
}

}  // namespace content::clothes
