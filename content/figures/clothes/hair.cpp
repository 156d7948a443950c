// Pointed locks, in two layers over a cap. All of them lie on one bell-shaped shell and spread from its crown.

#include "content/figures/clothes/piece.h"

namespace content::clothes {
namespace {

using namespace base_body;

constexpr Vec3 kMiddle{0, 1.537f, -0.011f}, kRadii{0.0865f, 0.111f, 0.0985f};

/// Metres along the hair from the crown to where it begins to hang, and to the end of the picture.
constexpr float kOverSkull = 0.155f, kLongest = 0.33f;

float HeightAt(float length) { return kMiddle.y + kOverSkull - length; }
float LengthAt(float height) { return kMiddle.y + kOverSkull - height; }

/// `out` is in metres from the shell. Below the temples it swells and then turns in towards the neck.
Vec3 OnShell(float degrees, float length, float out = 0) {
    const float fromCrown = ToRadians(90 * std::min(length / kOverSkull, 1.0f));
    const float hanging = std::max(length - kOverSkull, 0.0f), beside = Ramp(20, 72, std::abs(degrees));
    const float swell = 1 + 0.11f * beside * Ramp(0, 0.075f, hanging) - 36 * Square(std::max(hanging - 0.07f, 0.0f)) -
                        (1 - beside) * 0.07f * Ramp(0, 0.05f, hanging);
    const Vec2 around = Vec2{std::sin(ToRadians(degrees)), std::cos(ToRadians(degrees))} * std::sin(fromCrown);
    // The skull is squarer than a ball, both from above and from the front.
    const float square =
        1 + 0.035f * Square(std::sin(ToRadians(2 * degrees))) + 0.015f * Square(std::sin(2 * fromCrown));
    const Vec3 direction{around.x * swell * square, std::cos(fromCrown), around.y * swell * square};
    return kMiddle + direction * (kRadii + kOne * out) - kUp * hanging;
}

struct Lock {
    float root, tip;  ///< Degrees around the head, with 0 in front and 90 on the right.
    float halfWidth;  ///< In degrees too.
    float end;        ///< The height of the tip.
    float out = 0;    ///< Metres off the shell,
    float flick = 0;  ///< and how many more at the tip.
};

// The fringe is swept from a parting on the figure's left.
constexpr Lock kFringe[] = {
    {-46, -47, 11, 1.508f, 0.001f}, {-31, -34, 10, 1.524f, 0.003f}, {-20, -22, 6, 1.533f, 0.001f},
    {-13, -5, 10, 1.521f, 0.004f},  {-2, 4, 7, 1.512f, 0.0015f},    {8, 17, 11, 1.524f, 0.005f},
    {22, 29, 8, 1.526f, 0.002f},    {33, 41, 11, 1.517f, 0.004f},   {46, 50, 10, 1.503f, 0.001f},
};

// These are on both sides.
constexpr Lock kSideLocks[] = {
    {59, 53, 8, 1.436f, 0.006f, -0.002f}, {70, 61, 11, 1.404f, 0.008f, -0.003f}, {79, 74, 11, 1.396f, 0.002f},
    {92, 85, 14, 1.392f, 0.006f},         {106, 103, 12, 1.388f, 0.002f},        {120, 115, 15, 1.392f, 0.006f},
    {135, 133, 12, 1.386f, 0.002f},       {150, 146, 15, 1.390f, 0.006f},        {165, 164, 12, 1.386f, 0.002f},
    {99, 96, 5, 1.420f, 0.009f, 0.016f},  {138, 141, 5, 1.425f, 0.009f, 0.012f},
};
constexpr Lock kNape{180, 182, 14, 1.388f, 0.006f};

class Hairdresser {
public:
    explicit Hairdresser(Skeleton& skeleton)
        : chains_(
              skeleton, "Hair", {-155, -105, -62, 62, 105, 155}, {1.52f, 1.455f, 1.39f},
              [](float degrees, float height) { return OnShell(degrees, LengthAt(height)); },
              [](float) { return HumanBone::Head; }) {}

    /// A lens in section. `shift` moves its highlight up or down.
    Shape MakeLock(const Lock& lock, float shift) const {
        // Across, outwards, and where in the picture. The underside has the dark of the edges.
        constexpr Vec3 kSection[] = {{1, 0, 1},  {0.6f, 0.72f, 0.8f}, {0, 1, 0.5f}, {-0.6f, 0.72f, 0.2f},
                                     {-1, 0, 0}, {0, -0.4f, 0},       {1, 0, 0}};
        constexpr int kRows = 24;
        const float whole = LengthAt(lock.end), tapering = std::min(0.3f * whole, 0.075f);
        std::vector<std::vector<Stitch>> rows;
        for (int row = 0; row <= kRows; ++row) {
            const float share = std::lerp(1.0f * row / kRows, std::sin(ToRadians(90.0f * row / kRows)), 0.4f);
            const float length = Lerp(0.001f, whole, share), toTip = InverseLerp(whole - tapering, whole, length);
            const float width = 1 - std::pow(toTip, 2.0f), grown = Ramp(0, 0.11f, length);
            const float middle = Lerp(lock.root, lock.tip, std::pow(share, 3.0f));
            std::vector<Stitch>& stitches = rows.emplace_back();
            for (const auto [across, rise, u] : kSection) {
                const float out =
                    (lock.out + rise * width * 0.00036f * lock.halfWidth) * grown + lock.flick * Square(toTip);
                stitches.push_back(StitchAt(middle + across * width * lock.halfWidth, length, out,
                                            {u, 1 - (length + shift) / kLongest}));
            }
        }
        return Sheet(rows);
    }

    /// Closes the gaps between the locks, and is seen from within beside the neck.
    Shape MakeCap() const {
        std::vector<std::vector<Stitch>> rows;
        for (int row = 0; row <= 16; ++row) {
            std::vector<Stitch>& stitches = rows.emplace_back();
            for (int degrees = 180; degrees >= -180; degrees -= 6) {
                const float end = Lerp(LengthAt(1.562f), LengthAt(1.418f), Ramp(52, 76, std::abs(degrees)));
                const float length = end * row / 16;
                stitches.push_back(StitchAt(degrees, length, -0.001f, {0, 1 - length / kLongest}));
            }
        }
        Shape cap = Sheet(rows);
        return cap += InsideOut(Inflated(cap, [](Vec3) { return -0.001f; }));
    }

private:
    Stitch StitchAt(float degrees, float length, float out, Vec2 uv) const {
        degrees = std::remainder(degrees, 360.0f);
        const float loose = Ramp(1.53f, 1.48f, HeightAt(length)) * Ramp(40, 50, std::abs(degrees));
        Point point{{}, {{JointOf(HumanBone::Head), 1 - loose}}};
        point += Point{{}, chains_.WeightsAt(degrees, HeightAt(length))} * loose;
        point.position = OnShell(degrees, length, out);
        return {point, uv};
    }

    Curtain chains_;
};

/// Across one lock, and from its tip up to the crown: darker at its edges, with fine lines and a jagged highlight.
Color LockColor(Vec2 uv) {
    constexpr Color kHair = Color::FromBytes(128, 88, 70), kDeep = Color::FromBytes(78, 50, 50);
    const float length = (1 - uv.y) * kLongest, across = 2 * uv.x - 1;
    Color color = Lerp(kHair, kDeep, 0.3f * Ramp(0.17f, 0.3f, length) + 0.2f * Ramp(0.06f, 0, length));
    const auto line = [&](float at, float middle, float reach) {
        return Ramp(0.05f, 0, std::abs(across - at) + 0.05f * Square((length - middle) / reach));
    };
    color = Lerp(color, kDeep,
                 0.5f * std::max({line(-0.34f, 0.17f, 0.06f), line(0.28f, 0.23f, 0.07f), line(0.2f, 0.05f, 0.04f)}));

    const float teeth = std::abs(std::remainder(across * 1.7f + 0.2f, 1.0f)) * 2;
    const float reach = (0.0035f + 0.0065f * Square(teeth)) * (1 - Square(Square(across * 1.1f)));
    color = Lerp(color, Color::FromBytes(196, 152, 122),
                 0.85f * Ramp(-0.0008f, 0.0008f, reach - std::abs(length - 0.102f)));
    return Lerp(color, kDeep, 0.55f * Ramp(0.84f, 0.98f, std::abs(across)) * Ramp(0, 0.08f, length));
}

}  // namespace

Piece BobHair() {
    Piece piece;
    const Hairdresser hairdresser(piece.skeleton);
    piece.shape = hairdresser.MakeCap();
    int count = 0;
    const auto add = [&](const Lock& lock) {
        piece.shape += hairdresser.MakeLock(lock, 0.002f * std::sin(2.4f * ++count));
    };
    for (const Lock& lock : kFringe) add(lock);
    for (const Lock& lock : kSideLocks) {
        add(lock);
        add({-lock.root, -lock.tip, lock.halfWidth, lock.end + 0.004f * std::sin(lock.root), lock.out, lock.flick});
    }
    add(kNape);

    piece.materials = {Fabric("Hair", PaintStrip(64, LockColor), Color::FromBytes(128, 88, 70))};
    piece.materials[0]->SetColor("_ShadowTintColor", {0.76f, 0.7f, 0.78f});
    piece.hardAngle = 180;
    piece.swing = {.stiffness = 16, .damping = 0.16f, .radius = 0.008f};
    piece.obstacles = {{HumanBone::Head, {0, 1.53f, -0.01f}, {0, 1.47f, 0}, 0.07f},
                       {HumanBone::Neck, {0, 1.43f, -0.018f}, {0, 1.35f, -0.022f}, 0.042f},
                       {HumanBone::UpperChest, {-0.14f, 1.3f, -0.022f}, {0.14f, 1.3f, -0.022f}, 0.055f}};
    return piece;
}

}  // namespace content::clothes
