// The body is a cage of rings, made for the right side, mirrored, subdivided once and then sculpted.

#include "content/figures/base_body/surface.h"
#include "content/modelling/solids.h"

namespace content::base_body {
namespace {

using enum HumanBone;

const Skeleton& Neutral() {
    static const Skeleton skeleton = HumanSkeleton();
    return skeleton;
}

// clang-format off
constexpr Girth kTrunk[] = {
    // front y, z        side x, y, z               back y, z        fullness
    {{0.818f, 0.058f}, {0.161f, 0.866f, -0.008f}, {0.814f, -0.094f}, 0.24f, 0.32f},  // Where the legs begin.
    {{0.856f, 0.071f}, {0.156f, 0.895f, -0.008f}, {0.858f, -0.107f}, 0.18f, 0.26f},
    {{0.900f, 0.080f}, {0.148f, 0.926f, -0.005f}, {0.905f, -0.103f}, 0.12f, 0.20f},
    {{0.945f, 0.085f}, {0.135f, 0.961f,  0.000f}, {0.950f, -0.081f}, 0.10f, 0.16f},
    {{0.990f, 0.084f}, {0.116f, 0.999f,  0.006f}, {0.995f, -0.062f}, 0.10f, 0.14f},
    {{1.035f, 0.083f}, {0.103f, 1.038f,  0.010f}, {1.038f, -0.058f}, 0.10f, 0.14f},  // Waist.
    {{1.080f, 0.087f}, {0.108f, 1.082f,  0.008f}, {1.085f, -0.065f}, 0.14f, 0.16f},
    {{1.120f, 0.091f}, {0.117f, 1.125f,  0.003f}, {1.130f, -0.078f}, 0.18f, 0.18f},
    {{1.155f, 0.094f}, {0.124f, 1.165f, -0.002f}, {1.175f, -0.090f}, 0.22f, 0.20f},
    {{1.190f, 0.092f}, {0.131f, 1.205f, -0.008f}, {1.210f, -0.096f}, 0.22f, 0.22f},
    {{1.225f, 0.084f}, {0.137f, 1.240f, -0.014f}, {1.245f, -0.098f}, 0.20f, 0.22f},  // Armpit.
    {{1.258f, 0.070f}, {0.152f, 1.278f, -0.018f}, {1.282f, -0.095f}, 0.08f, 0.12f},
    {{1.288f, 0.052f}, {0.152f, 1.315f, -0.020f}, {1.315f, -0.087f}, 0.04f, 0.04f},
    {{1.308f, 0.037f}, {0.134f, 1.343f, -0.022f}, {1.342f, -0.078f}, 0.00f, 0.00f},  // Top of the shoulder.
    {{1.322f, 0.027f}, {0.088f, 1.352f, -0.025f}, {1.362f, -0.071f}, 0.00f, 0.00f},
    {{1.338f, 0.019f}, {0.053f, 1.368f, -0.024f}, {1.381f, -0.066f}, 0.00f, 0.00f},
    {{1.358f, 0.0175f}, {0.0437f, 1.388f, -0.021f}, {1.398f, -0.0625f}, 0.00f, 0.00f},
};
/// The male trunk, ring for ring: the hips and seat narrower, the waist and the ribs fuller, the same from the armpit
/// up, where the arms and the neck join.
constexpr Girth kMaleTrunk[] = {
    // front y, z        side x, y, z               back y, z        fullness
    {{0.818f, 0.060f}, {0.150f, 0.866f, -0.008f}, {0.814f, -0.088f}, 0.22f, 0.26f},  // Where the legs begin.
    {{0.856f, 0.072f}, {0.146f, 0.895f, -0.008f}, {0.858f, -0.097f}, 0.16f, 0.20f},
    {{0.900f, 0.080f}, {0.141f, 0.926f, -0.005f}, {0.905f, -0.094f}, 0.12f, 0.16f},
    {{0.945f, 0.085f}, {0.134f, 0.961f,  0.000f}, {0.950f, -0.079f}, 0.10f, 0.14f},
    {{0.990f, 0.086f}, {0.126f, 0.999f,  0.004f}, {0.995f, -0.066f}, 0.10f, 0.14f},
    {{1.035f, 0.087f}, {0.121f, 1.038f,  0.006f}, {1.038f, -0.064f}, 0.12f, 0.16f},  // Waist.
    {{1.080f, 0.090f}, {0.124f, 1.082f,  0.004f}, {1.085f, -0.070f}, 0.14f, 0.18f},
    {{1.120f, 0.093f}, {0.130f, 1.125f,  0.000f}, {1.130f, -0.080f}, 0.18f, 0.20f},
    {{1.155f, 0.095f}, {0.135f, 1.165f, -0.004f}, {1.175f, -0.090f}, 0.22f, 0.22f},
    {{1.190f, 0.094f}, {0.139f, 1.205f, -0.008f}, {1.210f, -0.096f}, 0.24f, 0.22f},
    {{1.225f, 0.086f}, {0.142f, 1.240f, -0.014f}, {1.245f, -0.098f}, 0.22f, 0.22f},  // Armpit.
    kTrunk[11], kTrunk[12], kTrunk[13], kTrunk[14], kTrunk[15], kTrunk[16],
};
static_assert(std::size(kMaleTrunk) == std::size(kTrunk));
constexpr int kTrunkColumns = 12;
constexpr Block kArmHole{10, 13, 4, 7};
constexpr Vec3 kCrotch[] = {{0, 0.786f, -0.036f}, {0, 0.788f, 0.018f}};

struct ArmRing {
    float x, top, bottom, front, back;  // The last four from the line of the bones.
};
constexpr ArmRing kArm[] = {
    {0.172f, 0.050f, 0.044f, 0.049f, 0.053f},
    {0.205f, 0.048f, 0.041f, 0.046f, 0.048f},
    {0.245f, 0.040f, 0.040f, 0.040f, 0.042f},
    {0.295f, 0.033f, 0.038f, 0.037f, 0.039f},
    {0.345f, 0.031f, 0.033f, 0.033f, 0.037f},
    {0.383f, 0.029f, 0.029f, 0.026f, 0.035f},
    {0.405f, 0.029f, 0.030f, 0.023f, 0.037f},  // Elbow.
    {0.427f, 0.031f, 0.031f, 0.026f, 0.036f},
    {0.465f, 0.032f, 0.032f, 0.032f, 0.036f},
    {0.520f, 0.025f, 0.026f, 0.029f, 0.032f},
    {0.580f, 0.018f, 0.018f, 0.024f, 0.026f},
    {0.618f, 0.016f, 0.015f, 0.023f, 0.023f},
    {0.636f, 0.0155f, 0.016f, 0.024f, 0.024f},  // Wrist.
};

/// Across the hand: where the sides of the four fingers run, from the thumb's side, measured from the wrist.
struct PalmRing {
    std::array<float, 5> x, z;
    float top, bottom;
};
constexpr PalmRing kPalm[] = {
    {{0.014f, 0.016f, 0.016f, 0.016f, 0.015f}, {0.024f, 0.013f, 0.000f, -0.013f, -0.025f}, 0.0145f, 0.020f},
    {{0.036f, 0.037f, 0.037f, 0.036f, 0.034f}, {0.031f, 0.016f, 0.000f, -0.016f, -0.031f}, 0.0140f, 0.019f},
    {{0.060f, 0.060f, 0.060f, 0.058f, 0.054f}, {0.035f, 0.017f, -0.001f, -0.018f, -0.034f}, 0.0130f, 0.012f},
    {{0.080f, 0.083f, 0.082f, 0.078f, 0.073f}, {0.037f, 0.0175f, -0.001f, -0.0185f, -0.036f}, 0.0130f, 0.014f},
    {{0.094f, 0.099f, 0.098f, 0.093f, 0.086f}, {0.0365f, 0.018f, -0.001f, -0.019f, -0.036f}, 0.0095f, 0.011f},
};

struct LegRing {
    Vec2 front, back;  // Height and z. In the foot these are the instep and the sole.
    float inner, outer;
    float tilt = 0;  // How much higher the outer side is.
    float squareness = 2;
};
constexpr LegRing kLeg[] = {
    {{0.800f, 0.065f}, {0.785f, -0.088f}, 0.008f, 0.166f, 0.028f},
    {{0.760f, 0.073f}, {0.755f, -0.074f}, 0.010f, 0.165f, 0.014f},
    {{0.700f, 0.076f}, {0.700f, -0.067f}, 0.016f, 0.159f},
    {{0.630f, 0.071f}, {0.630f, -0.057f}, 0.025f, 0.148f},
    {{0.565f, 0.062f}, {0.565f, -0.045f}, 0.033f, 0.136f},
    {{0.520f, 0.055f}, {0.525f, -0.038f}, 0.035f, 0.128f},
    {{0.492f, 0.055f}, {0.497f, -0.036f}, 0.035f, 0.125f},
    {{0.470f, 0.054f}, {0.470f, -0.038f}, 0.035f, 0.124f},  // Knee.
    {{0.447f, 0.047f}, {0.443f, -0.044f}, 0.039f, 0.124f},
    {{0.415f, 0.038f}, {0.412f, -0.056f}, 0.040f, 0.128f},
    {{0.365f, 0.032f}, {0.365f, -0.072f}, 0.034f, 0.134f},
    {{0.310f, 0.026f}, {0.310f, -0.072f}, 0.036f, 0.132f},
    {{0.240f, 0.018f}, {0.240f, -0.058f}, 0.049f, 0.120f},
    {{0.170f, 0.010f}, {0.170f, -0.049f}, 0.058f, 0.109f},
    {{0.120f, 0.008f}, {0.115f, -0.047f}, 0.060f, 0.105f},
    {{0.095f, 0.013f}, {0.070f, -0.052f}, 0.056f, 0.108f},  // Ankle.
    {{0.082f, 0.023f}, {0.028f, -0.070f}, 0.055f, 0.109f, 0, 2.2f},
    {{0.074f, 0.032f}, {-0.0005f, -0.060f}, 0.052f, 0.113f, 0, 2.6f},
    {{0.066f, 0.042f}, {0.000f, -0.008f}, 0.054f, 0.116f, 0, 2.7f},
    {{0.054f, 0.059f}, {0.002f, 0.036f}, 0.052f, 0.120f, 0, 2.8f},
    {{0.040f, 0.083f}, {0.000f, 0.076f}, 0.043f, 0.127f, 0, 3},
};

/// Where the sides of the toes begin, from the inner side: x, the height of the top, and z.
constexpr Vec3 kToeSides[] = {{0.046f, 0.025f, 0.116f}, {0.069f, 0.027f, 0.121f}, {0.085f, 0.023f, 0.120f},
                              {0.100f, 0.021f, 0.115f}, {0.114f, 0.019f, 0.108f}, {0.127f, 0.016f, 0.097f}};
/// The tip of each toe, and its radius.
constexpr Vec4 kToes[] = {{0.058f, 0.0110f, 0.164f, 0.0135f}, {0.0785f, 0.0078f, 0.161f, 0.0088f},
                          {0.094f, 0.0072f, 0.153f, 0.0082f}, {0.1085f, 0.0068f, 0.143f, 0.0078f},
                          {0.122f, 0.0064f, 0.129f, 0.0074f}};

constexpr Stroke kBreasts[] = {
    {{0.060f, 1.186f, 0.084f}, {0.060f, 1.186f, 0.084f}, 0.076f, 0.018f},
    {{0.062f, 1.170f, 0.082f}, {0.062f, 1.170f, 0.082f}, 0.056f, 0.005f},
    {{0, 1.182f, 0.093f}, {0, 1.182f, 0.093f}, 0.054f, 0.0045f},
};
/// Flat plates that fall to a crease below, and a furrow between them.
constexpr Stroke kChestMuscles[] = {
    {{0.045f, 1.222f, 0.088f}, {0.098f, 1.236f, 0.074f}, 0.050f, 0.0065f},
    {{0.040f, 1.178f, 0.092f}, {0.090f, 1.186f, 0.084f}, 0.018f, -0.0025f},
    {{0, 1.240f, 0.090f}, {0, 1.170f, 0.094f}, 0.012f, -0.002f},
    {{0.030f, 1.095f, 0.092f}, {0.030f, 1.020f, 0.088f}, 0.028f, 0.0025f},  // The belly's muscles, beside the line.
};

constexpr Stroke kAnatomy[] = {
    {{0.022f, 1.316f, 0.030f}, {0.115f, 1.328f, 0.004f}, 0.020f, 0.0035f},    // Collarbone,
    {{0.050f, 1.340f, 0.008f}, {0.080f, 1.342f, 0.000f}, 0.026f, -0.002f},    // and the hollow above it.
    {{0.070f, 1.270f, -0.092f}, {0.062f, 1.210f, -0.094f}, 0.048f, 0.006f},   // Shoulder blade.
    {{0, 1.280f, -0.096f}, {0, 1.000f, -0.062f}, 0.030f, -0.005f},            // Spine.
    {{0.066f, 0.838f, -0.096f}, {0.066f, 0.838f, -0.096f}, 0.085f, 0.009f},   // Seat.
    {{0, 0.890f, -0.104f}, {0, 0.815f, -0.086f}, 0.032f, -0.006f},
    {{0, 1.120f, 0.091f}, {0, 1.000f, 0.084f}, 0.028f, -0.002f},              // Belly.
    {{0, 0.950f, 0.084f}, {0, 0.950f, 0.084f}, 0.070f, 0.003f},
    {{0.081f, 0.482f, 0.054f}, {0.081f, 0.474f, 0.054f}, 0.032f, 0.005f},     // Kneecap.
    {{0.057f, 0.078f, -0.018f}, {0.057f, 0.078f, -0.018f}, 0.020f, 0.004f},   // Ankle bones.
    {{0.107f, 0.068f, -0.026f}, {0.107f, 0.068f, -0.026f}, 0.020f, 0.004f},
    {{0.668f, 1.279f, 0.008f}, {0.678f, 1.280f, 0.018f}, 0.022f, 0.003f},     // Ball of the thumb.
    {{0.405f, 1.293f, -0.056f}, {0.405f, 1.293f, -0.056f}, 0.022f, 0.003f},   // Elbow.
};
// clang-format on

// ---- Weights

Weights ArmWeights(Vec3 p) {
    Weights weights = TrunkWeights(p);
    const float reach = Lerp(0.034f, 0.018f, Ramp(-0.05f, 0, p.z));
    Mix(weights, JointOf(RightLowerArm), Ramp(-reach, reach, p.x - PositionOf(RightLowerArm).x));
    Mix(weights, JointOf(RightHand), Ramp(0.612f, 0.656f, p.x));
    return weights;
}

// ---- Fingers and toes

/// A joint of a finger or toe, or its tip.
struct Knuckle {
    Vec3 position;
    float radius;
};

/// Grows rings from a loop of the cage, and closes them in a rounded tip.
class Digit {
public:
    Digit(Shape& cage, Row loop) : cage_(cage), rows_{std::move(loop)} {}

    /// Each ring takes the turn and the sense that suit the one before.
    void AddRing(Knuckle at, Vec3 direction, const Weights& weights) {
        const Quat frame = Quat::Look(direction);
        const int count = static_cast<int>(rows_[0].size());
        const auto place = [&](int i, int start, int sense) {
            return at.position +
                   frame * (ToVec3(AroundSection(90 + 360.0f * (start + sense * i) / count)) * Vec3{1.04f, 1, 0}) *
                       at.radius * kSwell;
        };
        std::tuple best{kInfinity, 0, 0};
        for (const int sense : {1, -1}) {
            for (int start = 0; start < count; ++start) {
                float gaps = 0;
                for (int i = 0; i < count; ++i)
                    gaps += LengthSquared(place(i, start, sense) - cage_.points[rows_.back()[i]].position);
                best = std::min(best, {gaps, start, sense});
            }
        }
        Row ring;
        for (int i = 0; i < count; ++i)
            ring.push_back(cage_.Add({place(i, std::get<1>(best), std::get<2>(best)), weights}));
        rows_.push_back(std::move(ring));
    }

    /// `tile` is its place among the ten small parts of the texture.
    void Finish(Knuckle tip, Vec3 direction, const Weights& weights, int tile) {
        AddRing({tip.position - direction * tip.radius * 1.2f, tip.radius}, direction, weights);
        AddRing({tip.position - direction * tip.radius * 0.2f, tip.radius * 0.7f}, direction, weights);
        rows_.emplace_back(rows_[0].size(), cage_.Add({tip.position + direction * tip.radius * 0.15f, weights}));
        const Vec2 corner{0.77f + 0.046f * (tile % 5), 0.02f + 0.13f * (tile / 5)};
        Skin(cage_, rows_, {.closed = true, .uvFrom = corner, .uvTo = corner + Vec2{0.036f, 0.11f}});
    }

private:
    static constexpr float kSwell = 1.08f;  // Subdivision takes this much off so small a ring.

    Shape& cage_;
    std::vector<Row> rows_;
};

/// Divides the end of a hand or foot into loops of six. `end` starts in the middle of one side and goes over the top.
std::vector<Row> SplitIntoDigits(Shape& cage, const Row& end) {
    const int count = static_cast<int>(end.size()) / 2 - 2;
    const auto top = [&](int side) { return end[1 + side]; };
    const auto bottom = [&](int side) { return end[end.size() - 1 - side]; };
    Row webs{end[0]};
    for (int side = 1; side < count; ++side) {
        webs.push_back(cage.Add(cage.points[top(side)]* 0.5f += cage.points[bottom(side)] * 0.5f));
    }
    webs.push_back(end[count + 2]);
    std::vector<Row> loops;
    for (int i = 0; i < count; ++i)
        loops.push_back({webs[i], top(i), top(i + 1), webs[i + 1], bottom(i + 1), bottom(i)});
    return loops;
}

/// The joints of the finger that begins with that bone, and its tip.
std::array<int, 4> FingerJoints(HumanBone first) {
    std::array<int, 4> joints{};
    for (int i = 0; i < 3; ++i) joints[i] = JointOf(static_cast<HumanBone>(static_cast<int>(first) + i));
    const auto& all = Neutral().joints;
    joints[3] = static_cast<int>(std::ranges::find(all, joints[2], &Joint::parent) - all.begin());
    return joints;
}

/// Three rings at each of the two outer joints keep the knuckle round when it bends.
void AddFinger(Shape& cage, const Row& loop, HumanBone first, std::array<float, 3> radii, int tile) {
    const std::array<int, 4> joints = FingerJoints(first);
    const auto position = [&](int i) { return Neutral().joints[joints[i]].position; };
    const Vec3 direction = Normalize(position(3) - position(1));
    Digit digit(cage, loop);
    if (first != RightThumbProximal) {
        digit.AddRing({Lerp(position(0), position(1), 0.52f), radii[0] * 1.03f}, direction, {{joints[0], 1}});
    }
    for (const int i : {1, 2}) {
        for (const float step : {-1, 0, 1}) {
            const float radius = radii[i - 1] * (step == 0 ? 1.02f : 0.98f - 0.02f * step), share = 0.5f + 0.45f * step;
            digit.AddRing({position(i) + direction * step * radius * 0.7f, radius}, direction,
                          {{joints[i - 1], 1 - share}, {joints[i], share}});
        }
    }
    digit.Finish({position(3), radii[2]}, direction, {{joints[2], 1}}, tile);
}

constexpr HumanBone kFingers[] = {RightIndexProximal, RightMiddleProximal, RightRingProximal, RightLittleProximal};

/// The twelve points start under the thumb's side and go over the back of the hand.
Row AddPalmRing(Shape& cage, const PalmRing& ring) {
    const Vec3 wrist = PositionOf(RightHand);
    const auto add = [&](int lane, float height, float outwards = 0) {
        const bool edge = lane == 0 || lane == 4;
        const Vec3 offset{ring.x[lane], edge ? height * 0.72f : height, ring.z[lane] + outwards};
        Point point{wrist + offset, ArmWeights(wrist + offset)};
        Weights fingers;
        float knuckle = 0;
        for (const int finger : {std::max(lane - 1, 0), std::min(lane, 3)}) {
            fingers[JointOf(kFingers[finger])] += 0.5f;
            knuckle += PositionOf(kFingers[finger]).x / 2;
        }
        const float share = Ramp(-0.014f, 0.018f, point.position.x - knuckle);
        if (share > 0) point.weights = (point * (1 - share) += Point{{}, fingers} * share).weights;
        const float thumb = Bell(offset - Vec3{0.032f, -0.016f, 0.03f}, {0.03f, 0.02f, 0.022f});
        Mix(point.weights, JointOf(RightThumbProximal), thumb * 0.65f);
        return cage.Add(point);
    };
    Row row{add(0, -ring.bottom), add(0, 0, 0.003f)};
    for (int lane = 0; lane < 5; ++lane) row.push_back(add(lane, ring.top));
    row.push_back(add(4, 0, -0.003f));
    for (int lane = 4; lane > 0; --lane) row.push_back(add(lane, -ring.bottom));
    return row;
}

// ---- Limbs

void AddArm(Shape& cage, const Row& hole) {
    std::vector<Row> rows{hole};
    for (const ArmRing& ring : kArm) {
        Row& row = rows.emplace_back();
        // The loop turns a little on its way, from the square hole in the trunk to the flat hand.
        const float start = Lerp(-45, -30, Ramp(0.2f, 0.6f, ring.x));
        for (size_t i = 0; i < hole.size(); ++i) {
            const Vec2 around = AroundSection(start + 30.0f * i);
            const Vec3 position = PositionOf(RightUpperArm) * Vec3{0, 1, 1} +
                                  Vec3{ring.x, around.x * (around.x > 0 ? ring.top : ring.bottom),
                                       around.y * (around.y > 0 ? ring.front : ring.back)};
            row.push_back(cage.Add({position, ArmWeights(position)}));
        }
    }
    const int palm = static_cast<int>(rows.size());
    for (const PalmRing& ring : kPalm) rows.push_back(AddPalmRing(cage, ring));

    // The texture's seam goes under the arm, which also brings the thumb's hole inside the patch.
    for (Row& row : rows) std::ranges::rotate(row, row.begin() + 10);
    const Block thumbHole{palm, palm + 2, 1, 3};
    Skin(cage, rows, {.closed = true, .uvFrom = {0.875f, 0.99f}, .uvTo = {0.995f, 0.3f}, .holes = {thumbHole}});
    AddFinger(cage, Rim(rows, thumbHole), RightThumbProximal, {0.0124f, 0.0104f, 0.0092f}, 0);

    Row end = rows.back();
    std::ranges::rotate(end, end.begin() + 3);
    constexpr float kSizes[] = {1, 1.03f, 0.97f, 0.87f};
    for (int i = 0; const Row& loop : SplitIntoDigits(cage, end)) {
        AddFinger(cage, loop, kFingers[i], {0.0095f * kSizes[i], 0.0084f * kSizes[i], 0.0075f * kSizes[i]}, 1 + i);
        ++i;
    }
}

/// In the order of a leg's ring: over the top from the inner side, and back along the sole.
Row AddToeBase(Shape& cage) {
    Row row;
    const auto add = [&](Vec3 position) { row.push_back(cage.Add({position, LegWeights(position)})); };
    const auto addSide = [&](Vec3 top, float outwards) { add({top.x + outwards, top.y * 0.45f, top.z}); };
    for (const Vec3 top : kToeSides) add(top);
    addSide(kToeSides[5], 0.003f);
    for (int i = 5; i >= 0; --i) add({kToeSides[i].x, 0, kToeSides[i].z});
    addSide(kToeSides[0], -0.004f);
    return row;
}

void AddLeg(Shape& cage, const Row& hole) {
    std::vector<Row> rows{hole};
    for (const LegRing& ring : kLeg) {
        Row& row = rows.emplace_back();
        const float start = Lerp(-51.4f, -64.3f, Ramp(0.8f, 0.3f, ring.front.x));
        for (size_t i = 0; i < hole.size(); ++i) {
            const Vec2 around = AroundSection(start + 360.0f * i / hole.size(), ring.squareness);
            const Vec2 profile = Lerp(ring.back, ring.front, around.y / 2 + 0.5f);
            const Vec3 position{Lerp(ring.inner, ring.outer, around.x / 2 + 0.5f), profile.x + ring.tilt * around.x,
                                profile.y};
            row.push_back(cage.Add({position, LegWeights(position)}));
        }
    }
    rows.push_back(AddToeBase(cage));
    for (Row& row : rows) std::ranges::rotate(row, row.end() - 1);
    Skin(cage, rows, {.closed = true, .uvFrom = {0.51f, 0.425f}, .uvTo = {0.75f, 0.01f}});

    for (int i = 0; const Row& loop : SplitIntoDigits(cage, rows.back())) {
        const Vec3 base = (kToeSides[i] + kToeSides[i + 1]) * Vec3{0.5f, 0.24f, 0.5f}, tip = kToes[i].XYZ();
        const Weights weights{{JointOf(RightToes), 1}};
        Digit toe(cage, loop);
        toe.AddRing({Lerp(base, tip, 0.34f), kToes[i].w * 0.95f}, kForward, weights);
        toe.Finish({tip, kToes[i].w}, kForward, weights, 5 + i);
        ++i;
    }
}

Shape RightHalfOfCage(BodyForm form) {
    Shape cage;
    std::vector<Row> rows;
    const auto add = [&](Vec3 position) { return cage.Add({position, TrunkWeights(position)}); };
    for (const Girth& girth :
         form == BodyForm::Male ? std::span<const Girth>(kMaleTrunk) : std::span<const Girth>(kTrunk)) {
        Row& row = rows.emplace_back();
        for (int i = 0; i < kTrunkColumns; ++i) row.push_back(add(girth.At(180.0f * i / (kTrunkColumns - 1))));
    }
    Skin(cage, rows, {.uvFrom = {0.5f, 0.44f}, .uvTo = {0.86f, 0.93f}, .holes = {kArmHole}});
    AddArm(cage, Rim(rows, kArmHole));
    Row legHole = rows[0];
    for (const Vec3 position : kCrotch) legHole.push_back(add(position));
    AddLeg(cage, legHole);
    return WithoutLoosePoints(std::move(cage));
}

}  // namespace

int JointOf(HumanBone bone) { return Neutral().Find(bone); }
Vec3 PositionOf(HumanBone bone) { return Neutral().PositionOf(bone); }

Vec3 Girth::At(float degrees) const {
    const float across = std::sin(ToRadians(std::min(degrees, 180 - degrees))), ahead = std::cos(ToRadians(degrees));
    const float fullness = ahead > 0 ? frontFullness : backFullness;
    const float tilt = (front.x - back.x) / 2, bend = (front.x + back.x) / 2 - side.y;
    const float depth = (front.y - back.y) / 2, shift = (front.y + back.y) / 2 - side.z;
    return {side.x * across * (1 + fullness * Square(ahead)), side.y + tilt * ahead + bend * Square(ahead),
            side.z + depth * ahead + shift * Square(ahead)};
}

Weights TrunkWeights(Vec3 p) {
    Weights weights{{JointOf(Hips), 1}};
    Mix(weights, JointOf(Spine), Ramp(0.92f, 1.04f, p.y));
    Mix(weights, JointOf(Chest), Ramp(1.03f, 1.14f, p.y));
    Mix(weights, JointOf(UpperChest), Ramp(1.13f, 1.25f, p.y));

    const float besideChest = Ramp(1.18f, 1.27f, p.y + std::max(p.x - 0.14f, 0.0f) * 2);
    Mix(weights, JointOf(RightShoulder), Ramp(0.03f, 0.13f, p.x) * Ramp(1.18f, 1.31f, p.y));
    // The armpit creases within a short way. Blended as widely as the top of the shoulder, it would hollow the arm.
    const float under = Ramp(1.32f, 1.26f, p.y);
    Mix(weights, JointOf(RightUpperArm),
        Ramp(Lerp(0.095f, 0.118f, under), Lerp(0.208f, 0.172f, under), p.x) * besideChest);

    // The neck leans forward, and so do the planes at which its joints take over.
    const float upNeck = p.y + 0.35f * (p.z + 0.02f);
    Mix(weights, JointOf(Neck), Ramp(1.33f, 1.39f, upNeck - 0.6f * std::max(p.x - 0.045f, 0.0f)));
    Mix(weights, JointOf(Head), Ramp(1.385f, 1.435f, upNeck));

    // In front the thigh folds at the groin; behind, the whole seat stretches and stays mostly with the hips.
    const float behind = Ramp(0.03f, -0.08f, p.z), outside = Ramp(0.08f, 0.16f, p.x);
    const float fold = Lerp(0.79f + 0.55f * p.x, 0.785f + 0.3f * p.x, behind);
    const float reach = Lerp(Lerp(0.045f, 0.07f, outside), 0.095f, behind);
    Mix(weights, JointOf(RightUpperLeg),
        Ramp(reach, -reach, p.y - fold) * std::max(Ramp(-0.02f, 0.05f, p.x), Ramp(0.81f, 0.71f, p.y)));
    return weights;
}

Weights LegWeights(Vec3 p) {
    Weights weights = TrunkWeights(p);
    // The inside of a bend creases sharply, which keeps the limb full; the outside stretches over the joint.
    const float reach = Lerp(0.016f, 0.042f, Ramp(-0.03f, 0.04f, p.z));
    Mix(weights, JointOf(RightLowerLeg), Ramp(reach, -reach, p.y - PositionOf(RightLowerLeg).y));
    Mix(weights, JointOf(RightFoot), Ramp(0.108f, 0.052f, p.y - 0.45f * std::max(p.z + 0.01f, 0.0f)));
    Mix(weights, JointOf(RightToes), Ramp(0.072f, 0.112f, p.z + 0.25f * (p.x - 0.086f)) * Ramp(0.1f, 0.06f, p.y));
    return weights;
}

Shape BothSides(const Shape& rightHalf) {
    Shape whole = WithMirrorImage(rightHalf, Neutral().OtherSide());
    for (Face& face : std::span(whole.faces).subspan(rightHalf.faces.size())) {
        if (face.material == kRightIris) face.material = kLeftIris;
        // Strokes and eye whites share one picture. An iris turns its own round, to keep the catchlight on one side.
        if (face.material > kFaceSkin && face.material != kLeftIris) continue;
        for (Corner& corner : face.corners) corner.uv.x = 1 - corner.uv.x;
    }
    return whole;
}

const Shape& BodySurface(BodyForm form) {
    const auto make = [](BodyForm of) {
        const std::span<const Stroke> chest =
            of == BodyForm::Male ? std::span<const Stroke>(kChestMuscles) : std::span<const Stroke>(kBreasts);
        std::vector<Stroke> strokes(chest.begin(), chest.end());
        strokes.insert(strokes.end(), std::begin(kAnatomy), std::end(kAnatomy));
        return Sculpted(Subdivided(BothSides(RightHalfOfCage(of))), strokes);
    };
    static const Shape female = make(BodyForm::Female), male = make(BodyForm::Male);
    return form == BodyForm::Male ? male : female;
}

}  // namespace content::base_body
