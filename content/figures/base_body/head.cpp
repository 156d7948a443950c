// The head is a grid over a smooth skull, with loops around the eyes and the mouth. It is made for the right side.

#include "content/figures/base_body/surface.h"
#include "content/modelling/solids.h"

namespace content::base_body {
namespace {

using enum HumanBone;

struct Level {
    Girth girth;
    int rows;  ///< From here to the next.
};

// clang-format off
constexpr Level kSkull[] = {
    // front y, z         side x, y, z                back y, z         fullness
    {{{1.358f, 0.0170f}, {0.0432f, 1.388f, -0.021f}, {1.398f, -0.062f},  0.00f, 0.00f}, 2},  // Where the body ends.
    {{{1.380f, 0.0195f}, {0.0402f, 1.405f, -0.019f}, {1.416f, -0.059f},  0.00f, 0.00f}, 2},
    {{{1.398f, 0.0280f}, {0.0408f, 1.420f, -0.017f}, {1.433f, -0.058f}, -0.04f, 0.00f}, 3},
    {{{1.403f, 0.0460f}, {0.0460f, 1.432f, -0.014f}, {1.446f, -0.060f}, -0.16f, 0.00f}, 3},
    {{{1.4045f, 0.066f}, {0.0555f, 1.440f, -0.010f}, {1.456f, -0.065f}, -0.24f, 0.00f}, 3},  // Jaw line.
    {{{1.413f, 0.0755f}, {0.0630f, 1.450f, -0.008f}, {1.465f, -0.072f}, -0.16f, 0.00f}, 3},  // Chin.
    {{{1.428f, 0.0775f}, {0.0680f, 1.462f, -0.007f}, {1.475f, -0.079f},  0.00f, 0.02f}, 4},
    {{{1.445f, 0.0810f}, {0.0712f, 1.475f, -0.007f}, {1.485f, -0.085f},  0.10f, 0.04f}, 8},
    {{{1.470f, 0.0805f}, {0.0738f, 1.490f, -0.007f}, {1.498f, -0.091f},  0.19f, 0.06f}, 8},  // Cheekbones.
    {{{1.502f, 0.0770f}, {0.0762f, 1.510f, -0.008f}, {1.515f, -0.097f},  0.21f, 0.08f}, 4},  // Eyes.
    {{{1.535f, 0.0810f}, {0.0790f, 1.537f, -0.009f}, {1.540f, -0.101f},  0.16f, 0.08f}, 4},
    {{{1.568f, 0.0770f}, {0.0770f, 1.568f, -0.010f}, {1.568f, -0.098f},  0.10f, 0.08f}, 3},
    {{{1.598f, 0.0600f}, {0.0630f, 1.598f, -0.011f}, {1.598f, -0.082f},  0.08f, 0.06f}, 3},
    {{{1.621f, 0.0280f}, {0.0360f, 1.621f, -0.012f}, {1.621f, -0.052f},  0.02f, 0.02f}, 3},
    {{{1.630f, -0.012f}, {0.0000f, 1.630f, -0.012f}, {1.630f, -0.012f},  0.00f, 0.00f}, 0},
};
constexpr float kColumns[] = {0, 1.6f, 3.2f, 5, 7, 9.5f, 12, 15, 18, 21, 24, 27, 30, 33.5f, 37, 41, 45.5f, 50.5f, 56, 62, 69,
                              77, 86, 96, 107, 119, 131, 143, 155, 167, 180};

/// Swellings of the face, as seen from the front.
struct Relief {
    Vec2 centre, reach;
    float height;
};
constexpr Relief kReliefs[] = {
    {{0, 1.4840f}, {0.0072f, 0.0150f}, 0.0042f},  // The nose: bridge,
    {{0, 1.4690f}, {0.0066f, 0.0075f}, 0.0072f},  // tip
    {{0, 1.4650f}, {0.0110f, 0.0050f}, 0.0036f},  // and wings.
    {{0, 1.4445f}, {0.0130f, 0.0036f}, 0.0022f},  // Lips.
    {{0, 1.4365f}, {0.0110f, 0.0036f}, 0.0028f},
    {{0, 1.4180f}, {0.0130f, 0.0070f}, 0.0015f},  // Chin.
};
// clang-format on

constexpr int kCrown = std::size(kSkull) - 1, kColumnCount = std::size(kColumns);
constexpr float kEyeRadius = 0.036f, kLidThickness = 0.0018f;

/// The grid's row that lies `steps` above a level. The first row is half a level above the body.
constexpr int RowOf(int level, int steps) {
    for (int below = 0; below < level; ++below) steps += kSkull[below].rows;
    return steps - 1;
}
/// The neck is shaded with the body, and the face from this level on. No expression moves what lies below it.
constexpr int kTopOfNeck = 3;
constexpr Block kNeck{0, RowOf(kTopOfNeck, 0), 0, kColumnCount - 1};
constexpr Block kEyeHole{RowOf(8, 3), RowOf(9, 3), 4, 16}, kMouthHole{RowOf(6, 0), RowOf(7, 2), 0, 10};

// ---- The surface

/// A spline through the levels, which carries on over the crown and down the other side.
Vec3 OnSkull(float level, float degrees) {
    const auto ring = [&](int i) {
        if (i < 0) return kSkull[0].girth.At(degrees) * 2 - kSkull[1].girth.At(degrees);
        if (i > kCrown) return kSkull[kCrown - 1].girth.At(180 - degrees) * Vec3{-1, 1, 1};
        return kSkull[i].girth.At(degrees);
    };
    const int i = Clamp(FloorToInt(level), 0, kCrown - 1);
    const float t = level - i;
    const Vec3 a = ring(i - 1), b = ring(i), c = ring(i + 1), d = ring(i + 2);
    return b + (c - a + (a * 2 - b * 5 + c * 4 - d + (d - a + (b - c) * 3) * t) * t) * (t / 2);
}

/// The z of a ball around the eye's joint.
float EyeDepth(Vec2 place, float radius) {
    const Vec3 centre = PositionOf(RightEye);
    return centre.z + std::sqrt(std::max(Square(radius) - LengthSquared(place - centre.XY()), 0.0f));
}

Vec3 WithFeatures(Vec3 p) {
    if (p.z < 0.03f) return p;
    for (const Relief& relief : kReliefs) p.z += relief.height * Bell(p.XY() - relief.centre, relief.reach);
    // The lids lie on the eyeball, so that they can slide over it.
    const float lid = EyeDepth(p.XY(), kEyeRadius + kLidThickness);
    p.z = Lerp(p.z, lid, 0.75f * Bell(p.XY() - kEyeCentre, {0.017f, 0.014f}) * Ramp(0, 0.016f, p.x));
    p.z = std::max(p.z, lid - 0.004f * Ramp(0.016f, 0, p.x));
    return p;
}

Weights HeadWeights(Vec3 p, float aboveNeck) {
    Weights weights = TrunkWeights(p);
    const float below = MouthLine(p.x) + 0.3f * std::max(p.x - kMouthCorner.x, 0.0f) - p.y;
    const float parted = std::pow(std::max(1 - Square(p.x / kMouthCorner.x), 0.0f), 0.6f);
    const float apart = Lerp(parted, 1, Ramp(0, 0.016f + 0.3f * p.x, std::abs(below)));
    // Most of a mouth's opening is the lower lip's, so the corners go only a third of the way.
    const float share = below > 0 ? Lerp(0.35f, 1, apart) : Lerp(0.35f, 0, apart);
    Mix(weights, JointOf(Jaw), share * Ramp(0.005f, 0.06f, p.z) * aboveNeck);
    return weights;
}

/// By the direction from the middle of the head, with most of the room for the face. The neck has a strip at the top of
/// the body's texture.
Vec2 SkinUv(Vec3 position, int part) {
    const Vec3 direction = position - Vec3{0, 1.49f, -0.012f};
    const float around = std::atan2(std::abs(direction.x), direction.z) / kPi, up = 1 - Angle(direction, kUp) / 180;
    if (part == kBodySkin) return {0.5f + 0.36f * around, 0.92f + 0.27f * up};
    return {0.5f + 0.495f * around * (1.7f - 0.7f * around), up};
}

// ---- The outlines of the features

/// `along` runs from 0 at the inner corner to 1 at the outer one.
Vec2 LidEdge(float along, bool upper, const EyePose& pose) {
    const float outwards = -std::cos(along * kPi), arch = std::max(std::sin(along * kPi), 0.0f);
    const Vec2 line = kEyeCentre + Vec2{0.0178f, 0.0028f} * outwards;
    const float low = -0.0088f * std::pow(arch, 1.35f) * (1 + 0.22f * outwards);
    const float high = 0.0122f * std::pow(arch, 1.1f) * (1 - 0.14f * outwards);
    const float lower = Lerp(low * (1 - 0.4f * Clamp01(pose.closed)), 0.004f * Square(arch), pose.squint);
    return line + Vec2{0, upper ? LerpUnclamped(high, lower, pose.closed) : lower};
}

class HeadBuilder {
public:
    explicit HeadBuilder(const EyePose& pose) : pose_(pose) {}

    /// `neck` is the right half of the body's opening, from the front. Its points come first in the result.
    Shape Build(const std::vector<Point>& neck) {
        Row collar;
        for (const Point& point : neck) collar.push_back(shape_.Add(point));
        const std::vector<Row> grid = AddGrid();
        Skin(shape_, grid, {.material = kFaceSkin, .holes = {kNeck, kEyeHole, kMouthHole}});
        Stitch(collar, grid[0]);
        Skin(shape_, {grid.begin(), grid.begin() + RowOf(kTopOfNeck, 1)}, {.material = kBodySkin});

        AddEyeOpening(Rim(grid, kEyeHole));
        AddMouth(Rim(grid, kMouthHole));
        AddEar();
        for (Face& face : shape_.faces) {
            if (face.material > kFaceSkin) continue;
            for (Corner& corner : face.corners) corner.uv = SkinUv(PositionOfPoint(corner.point), face.material);
        }
        AddEyeball();
        AddLashes();
        AddBrow();
        AddTeethAndTongue();
        return WithoutLoosePoints(std::move(shape_));
    }

private:
    Vec3 PositionOfPoint(int point) const { return shape_.points[point].position; }
    int AddSkinPoint(Vec3 position, float level = kCrown) {
        return shape_.Add({position, HeadWeights(position, Ramp(kTopOfNeck, kTopOfNeck + 1.2f, level))});
    }
    int AddRigidPoint(Vec3 position, HumanBone bone = Head) { return shape_.Add({position, {{JointOf(bone), 1}}}); }

    std::vector<Row> AddGrid() {
        std::vector<Row> rows;
        for (int level = 0; level < kCrown; ++level) {
            for (int step = level == 0 ? 1 : 0; step < kSkull[level].rows; ++step) {
                const float height = level + 1.0f * step / kSkull[level].rows;
                // Columns crowd together on the face, and spread evenly again towards the neck and the crown.
                const float crowding = Ramp(0, 5, height) * Ramp(kCrown + 0.5f, 10, height);
                Row& row = rows.emplace_back();
                for (int i = 0; i < kColumnCount; ++i) {
                    const float degrees = Lerp(180.0f * i / (kColumnCount - 1), kColumns[i], crowding);
                    row.push_back(AddSkinPoint(WithFeatures(OnSkull(height, degrees)), height));
                }
            }
        }
        rows.emplace_back(kColumnCount, AddSkinPoint(kSkull[kCrown].girth.side));
        return rows;
    }

    /// Triangles between two rows of different lengths.
    void Stitch(const Row& lower, const Row& upper) {
        for (size_t i = 0, j = 0; i + 1 < lower.size() || j + 1 < upper.size();) {
            const bool alongLower = (2 * i + 1) * (upper.size() - 1) < (2 * j + 1) * (lower.size() - 1);
            const Corner first{lower[i]}, last{upper[j]};
            shape_.faces.push_back({{first, {alongLower ? lower[++i] : upper[++j]}, last}, kBodySkin});
        }
    }

    /// Loops of skin that lead from a hole's rim in to an outline.
    std::vector<Row> AddLoops(const Row& rim, const std::vector<Vec2>& outline, std::initializer_list<float> steps) {
        std::vector<Row> rows{rim};
        for (const float step : steps) {
            Row& row = rows.emplace_back();
            for (size_t i = 0; i < rim.size(); ++i) {
                row.push_back(AddSkinPoint(OnFace(Lerp(PositionOfPoint(rim[i]).XY(), outline[i], step))));
            }
        }
        return rows;
    }

    void AddEyeOpening(Row rim) {
        std::ranges::rotate(rim, rim.begin() + (kEyeHole.lastRow - kEyeHole.firstRow) / 2);
        const int half = static_cast<int>(rim.size()) / 2;
        std::vector<Vec2> outline;
        for (int i = 0; i < 2 * half; ++i)
            outline.push_back(LidEdge(1 - std::abs(1.0f * i / half - 1), i < half, pose_));
        std::vector<Row> rows = AddLoops(rim, outline, {0.3f, 0.6f, 0.88f, 1});
        Row socket;
        for (const Vec2 place : outline)
            socket.push_back(AddRigidPoint(ToVec3(place, EyeDepth(place, kEyeRadius - 0.003f))));
        Skin(shape_, rows, {.closed = true, .material = kFaceSkin});
        // The thickness of the lids has points of its own, so that it does not bend the light on the skin.
        Row edge;
        for (const int point : rows.back()) edge.push_back(shape_.Add(shape_.points[point]));
        Skin(shape_, {socket, edge}, {.closed = true, .uvFrom = {0, 0.9f}, .uvTo = {1, 0.95f}, .material = kEyeWhite});
    }

    void AddMouth(Row rim) {
        // The hole lies on the centre line, so what is left of its rim runs from above the lips to below them.
        rim.push_back(rim[0]);
        rim.erase(rim.begin(), rim.begin() + kMouthHole.lastRow - kMouthHole.firstRow);
        std::vector<Vec2> outline;
        for (size_t i = 0; i < rim.size(); ++i) {
            const float around = 2.0f * i / (rim.size() - 1) - 1, across = 1 - std::pow(std::abs(around), 1.3f);
            const float x = kMouthCorner.x * across;
            // The lips are a hair apart, which is how the weights tell the one from the other.
            outline.push_back({x, MouthLine(x) - 2e-6f * Sign(around)});
        }
        const std::vector<Row> lips = AddLoops(rim, outline, {0.3f, 0.55f, 0.78f, 0.92f, 1});
        for (const int point : lips.back()) shape_.points[point].position.z -= 0.0009f;
        Skin(shape_, lips, {.material = kFaceSkin});

        std::vector<Row> cavity;
        for (const auto [depth, width, height] : {Vec3{0, 1, 0},
                                                  {0.003f, 1.05f, 0.002f},
                                                  {0.006f, 1.25f, 0.009f},
                                                  {0.024f, 1.15f, 0.011f},
                                                  {0.034f, 0.7f, 0.006f}}) {
            Row& row = cavity.emplace_back();
            for (size_t i = 0; i < rim.size(); ++i) {
                Point point = shape_.points[lips.back()[i]];
                point.position.x *= width;
                point.position += Vec3{0, height * std::cos(kPi * i / (rim.size() - 1)), -depth};
                row.push_back(shape_.Add(point));
            }
        }
        cavity.emplace_back(rim.size(), AddRigidPoint({0, kMouthCorner.y, 0.04f}));
        for (Row& row : cavity) std::ranges::reverse(row);
        Skin(shape_, cavity, {.material = kMouth});
    }

    /// A dish with a rolled rim, whose front edge sinks into the head.
    void AddEar() {
        constexpr int kSides = 20;
        const Mat4 place = Mat4::Trs({0.0760f, 1.4895f, -0.014f}, Quat::Euler(-14, -18, -9));
        std::vector<Row> rows;
        for (const auto [size, out] : {Vec2{0.55f, -0.012f},
                                       {0.85f, -0.003f},
                                       {1, 0.002f},
                                       {0.96f, 0.0048f},
                                       {0.82f, 0.0052f},
                                       {0.70f, 0.0022f},
                                       {0.52f, 0.0026f},
                                       {0.32f, -0.0005f}}) {
            Row& row = rows.emplace_back();
            for (int i = 0; i < kSides; ++i) {
                const Vec2 around = AroundSection(-360.0f * i / kSides);
                const Vec3 position{out, 0.0215f * around.x * size, 0.0132f * around.y * (1 + 0.22f * around.x) * size};
                row.push_back(AddRigidPoint(place.TransformPoint(position)));
            }
        }
        rows.emplace_back(kSides, AddRigidPoint(place.TransformPoint({-0.0015f, 0, 0})));
        Skin(shape_, rows, {.closed = true, .material = kFaceSkin});
    }

    /// An oval on a ball around the eye's joint, with the whole texture across it.
    void AddEyePatch(Vec2 centre, Vec2 size, float radius, SurfacePart part, const Weights& weights) {
        constexpr int kSides = 20, kRings = 4;
        std::vector<Row> rows;
        const auto add = [&](Vec2 place) { return shape_.Add({ToVec3(place, EyeDepth(place, radius)), weights}); };
        for (int ring = kRings; ring > 0; --ring) {
            Row& row = rows.emplace_back();
            for (int i = 0; i < kSides; ++i)
                row.push_back(add(centre + AroundSection(-360.0f * i / kSides) * size * (1.0f * ring / kRings)));
        }
        rows.emplace_back(kSides, add(centre));
        const size_t first = shape_.faces.size();
        Skin(shape_, rows, {.closed = true, .material = part});
        for (Face& face : std::span(shape_.faces).subspan(first)) {
            for (Corner& corner : face.corners)
                corner.uv = (PositionOfPoint(corner.point).XY() - centre) / size / 2 + Vec2{0.5f, 0.5f};
        }
    }

    void AddEyeball() {
        AddEyePatch(kEyeCentre + Vec2{-0.0005f, 0.002f}, {0.0195f, 0.017f}, kEyeRadius - 0.0016f, kEyeWhite,
                    {{JointOf(Head), 1}});
        // The eyeball is three times life size, so an iris that went all the way with it would soon be out of sight.
        AddEyePatch(kEyeCentre + Vec2{-0.0014f, 0.0022f}, {0.0100f, 0.0114f}, kEyeRadius, kRightIris,
                    {{JointOf(Head), 0.45f}, {JointOf(RightEye), 0.55f}});
    }

    /// A stroke of the pen just above the skin. `edges` gives its lower and upper edge, from the nose outwards.
    /// In its texture it runs from the middle to the side, and from the bottom to the top.
    void AddStroke(SurfacePart part, float lift, auto edges) {
        constexpr int kSteps = 20;
        std::vector<Row> rows(2);
        for (int i = 0; i <= kSteps; ++i) {
            const auto [lower, upper] = edges(1.0f * i / kSteps);
            rows[0].push_back(AddRigidPoint(OnFace(lower) + Vec3{0.3f * lift, 0, lift}));
            rows[1].push_back(AddRigidPoint(OnFace(upper) + Vec3{0.3f * lift, 0, lift}));
        }
        const size_t first = shape_.faces.size();
        Skin(shape_, rows, {.material = part});
        for (Face& face : std::span(shape_.faces).subspan(first)) {
            for (Corner& corner : face.corners) {
                const int number = corner.point - rows[0][0];
                corner.uv = {0.5f + 0.5f * (number / 2) / kSteps, 1.0f * (number % 2)};
            }
        }
    }

    void AddLashes() {
        AddStroke(kEyeline, 0.0007f, [&](float along) {
            const Vec2 edge = LidEdge(along, true, pose_);
            const float width = Lerp(0.0007f, 0.0030f, Ramp(0, 0.55f, along));
            const Vec2 flick = Vec2{0.0046f, -0.0006f} * Ramp(0.55f, 1, along);
            return std::pair(edge - Vec2{0, 0.0005f}, edge + Vec2{0, width} + flick);
        });
        AddStroke(kEyeline, 0.0005f, [&](float along) {
            const Vec2 edge = LidEdge(Lerp(0.35f, 1, along), false, pose_);
            return std::pair(edge + Vec2{0.0005f, -0.0006f} * Lerp(0.1f, 1, along * 1.5f), edge + Vec2{0, 0.0001f});
        });
    }

    void AddBrow() {
        AddStroke(kBrow, 0.0009f, [&](float along) {
            const float arch = 0.0046f * std::sin(std::pow(along, 1.2f) * kPi * 0.94f);
            const Vec2 middle = Vec2{Lerp(0.0145f, 0.056f, along), 1.5275f - 0.003f * along + arch} +
                                Lerp(pose_.innerBrow, pose_.outerBrow, along);
            const Vec2 half{0, 0.0017f * Ramp(-0.12f, 0.12f, along) * Lerp(1, 0.12f, Square(along))};
            return std::pair(middle - half, middle + half);
        });
    }

    void AddTeethAndTongue() {
        for (const auto& [bone, low, high, inset] :
             {std::tuple{Head, -0.0022f, 0.007f, 0.0045f}, {Jaw, -0.009f, -0.0032f, 0.006f}}) {
            std::vector<Row> rows(2);
            for (int i = 0; i <= 6; ++i) {
                const Vec2 around = AroundSection(14.0f * i) * Vec2{0.0185f, 0.013f};
                const Vec3 position{around.x, kMouthCorner.y + 6 * Square(around.x), 0.068f - inset + around.y};
                rows[0].push_back(AddRigidPoint(position + kUp * low, bone));
                rows[1].push_back(AddRigidPoint(position + kUp * high, bone));
            }
            Skin(shape_, rows, {.material = kTeeth});
        }
        const Shape tongue = Ellipsoid({0.0035f, 1.4345f, 0.058f}, {0.008f, 0.0035f, 0.0145f}, 10);
        shape_ += BoundTo(WithMaterial(tongue, kTongue), JointOf(Jaw));
    }

    EyePose pose_;
    Shape shape_;
};

/// The points around the body's one opening.
Row NeckOpening(const Shape& body) {
    std::map<std::pair<int, int>, int> uses;
    for (const Face& face : body.faces) {
        for (size_t i = 0; i < face.corners.size(); ++i) {
            ++uses[std::minmax(face.corners[i].point, face.corners[(i + 1) % face.corners.size()].point)];
        }
    }
    Row opening;
    for (const auto& [edge, count] : uses) {
        if (count == 1) opening.insert(opening.end(), {edge.first, edge.second});
    }
    std::ranges::sort(opening, {}, [&](int point) { return std::pair(-body.points[point].position.z, point); });
    opening.erase(std::unique(opening.begin(), opening.end()), opening.end());
    return opening;
}

}  // namespace

float MouthLine(float x) {
    const float across = std::min(std::abs(x) / kMouthCorner.x, 1.0f);
    return kMouthCorner.y - 0.0014f * (1 - Square(across)) + 0.0003f * std::sin(std::min(across * 1.6f, 1.0f) * kPi);
}

Vec3 OnFace(Vec2 place) {
    const Vec2 target{std::abs(place.x), place.y};
    float level = 9 + (place.y - 1.502f) / 0.028f, degrees = target.x * 700;
    for (int round = 0; round < 5; ++round) {
        const Vec2 here = OnSkull(level, degrees).XY(), miss = target - here;
        const Vec2 up = (OnSkull(level + 0.05f, degrees).XY() - here) / 0.05f,
                   aside = OnSkull(level, degrees + 1).XY() - here;
        level += Cross(miss, aside) / Cross(up, aside);
        degrees += Cross(up, miss) / Cross(up, aside);
    }
    return ToVec3(place, WithFeatures(ToVec3(target, OnSkull(level, degrees).z)).z);
}

Shape WholeSurface(const EyePose& eyes, BodyForm form) {
    Shape whole = BodySurface(form);
    // Both forms share the neck, where the head is joined on.
    static const Row opening = NeckOpening(whole);
    std::vector<Point> neck;
    for (const int point : opening) {
        if (whole.points[point].position.x > -1e-4f) neck.push_back(whole.points[point]);
    }
    const size_t firstFace = whole.faces.size();
    whole += BothSides(HeadBuilder(eyes).Build(neck));
    for (Face& face : std::span(whole.faces).subspan(firstFace)) {
        for (Corner& corner : face.corners) {
            const auto same = std::ranges::find_if(opening, [&](int point) {
                return Near(whole.points[point].position, whole.points[corner.point].position);
            });
            if (same != opening.end()) corner.point = *same;
        }
    }
    return WithoutLoosePoints(std::move(whole));
}

}  // namespace content::base_body
