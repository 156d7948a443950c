#include "platform/cloth/strands.h"

#include <utility>

#include "platform/scene/fields.h"

namespace platform {
namespace {

// A pose that moves further in one step than a figure does is a jump (a seek of the timeline, a figure set down
// elsewhere), which carries the strands; a body that jumped while its hair trailed would land on the far side of it.
constexpr float kLeapMetres = 0.1f, kLeapDegrees = 25;
constexpr float kShortestBone = 1e-4f;
constexpr float kMinDamping = 0.01f;  // Without any, nothing would ever come to rest.
constexpr int kCollisionPasses = 4;
constexpr float kInheritedLean = 0.5f;                    // Curves a strand towards its end, without losing its shape.
constexpr float kMaxSpring = 0.5f / Square(kStrandStep);  // Any stiffer would overshoot within a step.

/// The angles of `Quat::Euler`, each in [-180, 180], read as `EulerAngles` reads them but in single precision: the
/// limits of every bone are looked at in every step.
Vec3 SignedEulerAngles(Quat q) {
    const float a = q.w + q.x, b = q.y - q.z, c = q.w - q.x, d = q.y + q.z;
    const float down = std::sqrt(a * a + b * b), up = std::sqrt(c * c + d * d);
    if (down + up == 0) return {};
    float difference = std::atan2(b, a), sum = std::atan2(d, c);
    float pitch = 2 * std::atan2(down, up) - kPi / 2;
    constexpr float kPole = 1e-6f;
    if (up < kPole * down) {
        sum = difference;
        pitch = kPi / 2;
    } else if (down < kPole * up) {
        difference = sum;
        pitch = -kPi / 2;
    }
    const auto degrees = [](float radians) {
        const float turn = ToDegrees(radians);
        return turn > 180 ? turn - 360 : turn < -180 ? turn + 360 : turn;
    };
    return {degrees(pitch), degrees(sum + difference), degrees(sum - difference)};
}

Vec3 NearestOnAxis(const StrandObstacle& obstacle, Vec3 point) {
    const Vec3 axis = obstacle.end - obstacle.start;
    return obstacle.start + axis * Clamp01(Dot(point - obstacle.start, axis) * SafeReciprocal(LengthSquared(axis)));
}

/// Turns a bone by the least angle that gets its tail out of a ball, so that it keeps its length. False when the tail
/// was outside.
bool TurnOutOfBall(Vec3 head, float length, Vec3& direction, Vec3 centre, float radius) {
    if (LengthSquared(head + direction * length - centre) >= Square(radius - 1e-6f)) return false;
    const Vec3 inwards = Normalize(centre - head);
    if (inwards == kZero) return false;

    const float distance = Distance(head, centre);
    const float cosine = Clamp((Square(length) + Square(distance) - Square(radius)) / (2 * length * distance), -1, 1);
    Vec3 aside = Normalize(ProjectOnPlane(direction, inwards));
    if (aside == kZero) aside = AnyPerpendicular(inwards);
    direction = inwards * cosine + aside * std::sqrt(1 - Square(cosine));
    return true;
}

/// Whether the bone passes through an obstacle itself, short of its margin: a bone that lies on a body, as hair lies on
/// the back, does not.
bool Crosses(Vec3 head, Vec3 tail, std::span<const StrandObstacle> obstacles) {
    for (const StrandObstacle& obstacle : obstacles) {
        for (const float share : {0.25f, 0.5f, 0.75f, 1.0f}) {
            const Vec3 point = Lerp(head, tail, share);
            if (LengthSquared(point - NearestOnAxis(obstacle, point)) < Square(obstacle.radius)) return true;
        }
    }
    return false;
}

Vec3 AvoidObstacles(Vec3 head, float length, Vec3 direction, std::span<const StrandObstacle> obstacles, float margin) {
    for (int pass = 0; pass < kCollisionPasses; ++pass) {
        bool turned = false;
        for (const StrandObstacle& obstacle : obstacles) {
            const Vec3 centre = NearestOnAxis(obstacle, head + direction * length);
            turned |= TurnOutOfBall(head, length, direction, centre, obstacle.radius + margin);
        }
        if (!turned) break;
    }
    return direction;
}

/// Turns `direction`, where the bone would point in the world, back within the bone's limits.
Vec3 WithinLimits(StrandBone& bone, const Pose& unbent, Vec3 direction) {
    if (bone.limits.IsFree()) return direction;
    return unbent.rotation * bone.limits.Aim(Normalize(bone.reach), Inverse(unbent.rotation) * direction, bone.twist);
}

/// Where `bone` is when its parent is at `parentPose` and it does not bend itself.
Pose Carried(const StrandBone& bone, const StrandBone& parent, const Pose& parentPose) {
    const Quat turn = parentPose.rotation * Inverse(parent.posed.rotation);
    return {parentPose.position + turn * (bone.posed.position - parent.posed.position), turn * bone.posed.rotation};
}

/// Leans `balance` with gravity and wind. Returns the sum of all that pulls on the bone.
Vec3 Lean(StrandBone& bone, const StrandSettings& settings, const StrandSurroundings& around) {
    const Quat carried = bone.balance.rotation;
    const Quat home = Lerp(bone.posed.rotation, bone.balance.rotation, kInheritedLean);
    const Vec3 along = home * (bone.reach / Length(bone.reach));
    Vec3 pull = along * settings.stiffness + Normalize(settings.gravityDirection) * settings.gravity;
    for (const Wind& wind : around.winds) pull += WindAcceleration(wind, bone.posed * bone.reach, around.seconds);
    bone.balance.rotation = Quat::FromTo(along, pull) * home;
    // A balance beyond the limits would hold the tail against them, and aim the bones below it where none can go.
    if (!bone.limits.IsFree())
        bone.balance.rotation = carried * bone.limits.Clamp(Inverse(carried) * bone.balance.rotation);
    return pull;
}

// Each tail swings about its own point of balance, like a pendulum as long as the strand above it. Were it sprung to
// its parent instead, every bone would amplify the one before, and a long strand would crack like a whip.
void Swing(StrandBone& bone, const Pose& unbent, float pull, const StrandSettings& settings,
           std::span<const StrandObstacle> obstacles) {
    const float length = Length(bone.reach);
    const Vec3 head = unbent.position;
    const Vec3 acceleration = (bone.balance * bone.reach - bone.tail) * std::min(pull / bone.strandLength, kMaxSpring);
    Vec3 velocity = bone.velocity * (1 - Clamp(settings.damping, kMinDamping, 1)) + acceleration * kStrandStep;
    Vec3 direction = Normalize((bone.tail + velocity * kStrandStep - head) / length);
    if (direction == kZero) direction = unbent.rotation * (bone.reach / length);

    // A body that jumped with its pose may have landed on the strand that the jump carried along, where pushing it out
    // would choose a side by chance, and often the wrong one (hair that hung behind the legs ends up in front of the
    // hips). The pose knows which side the bone belongs on: it starts again from there.
    if (std::exchange(bone.leapt, false) && Crosses(head, head + direction * length, obstacles)) {
        bone.tail = bone.posed * bone.reach;
        velocity = kZero;
        direction = Normalize(bone.tail - head);
        if (direction == kZero) direction = unbent.rotation * (bone.reach / length);
    }
    // The limits come before the obstacles: a bone may be pushed beyond them, never into a body.
    direction = AvoidObstacles(head, length, WithinLimits(bone, unbent, direction), obstacles, settings.radius);

    // Being dragged or shoved may take speed away but gives none, or a limb that moves into the cloth would fling it.
    const Vec3 tail = head + direction * length;
    bone.velocity = ClampLength((tail - bone.tail) / kStrandStep, Length(velocity));
    bone.tail = tail;
    bone.bend = Quat::FromTo(bone.reach / length, Inverse(unbent.rotation) * direction);
}

}  // namespace

void ResetStrandBone(StrandBone& bone) {
    bone.tail = bone.posed * bone.reach;
    bone.velocity = {};
    bone.leapt = false;
    bone.twist = 0;
    bone.simulated = bone.balance = bone.posed;
    bone.bend = {};
}

void PoseStrandBone(StrandBone& bone, const Pose& posed, Vec3 reach, float inertia) {
    if (Distance(bone.posed.position, posed.position) > kLeapMetres ||
        Angle(bone.posed.rotation, posed.rotation) > kLeapDegrees) {
        const Pose leap = posed * Inverse(bone.posed);
        bone.tail = leap * bone.tail;
        bone.velocity = leap.rotation * bone.velocity;
        bone.leapt = true;
    } else {
        bone.tail += (posed * reach - bone.posed * bone.reach) * (1 - Clamp(inertia, 0.0f, 1.0f));
    }
    bone.posed = posed;
    bone.reach = reach;
}

float StepStrands(std::span<StrandBone> bones, const StrandSettings& settings, const StrandSurroundings& surroundings) {
    float fastest = 0;
    for (StrandBone& bone : bones) {
        const StrandBone* parent = bone.parent >= 0 ? &At(bones, bone.parent) : surroundings.above;
        const Pose unbent = parent ? Carried(bone, *parent, parent->simulated) : bone.posed;
        bone.balance = parent ? Carried(bone, *parent, parent->balance) : bone.posed;
        bone.strandLength = (parent ? parent->strandLength : 0) + Length(bone.reach);

        const Vec3 earlier = bone.tail;
        if (Length(bone.reach) > kShortestBone) {
            Swing(bone, unbent, Length(Lean(bone, settings, surroundings)), settings, surroundings.obstacles);
        } else {
            bone.tail = unbent.position;
            bone.bend = {};
        }
        bone.simulated = {unbent.position, Normalize(unbent.rotation * bone.bend)};
        fastest = std::max(fastest, Distance(earlier, bone.tail) / kStrandStep);
    }
    return fastest;
}

bool BendLimits::IsFree() const {
    for (int axis = 0; axis < 3; ++axis) {
        if (low[axis] > -180 || high[axis] < 180) return false;
    }
    return true;
}

namespace {

// Twisted any further, a bone would rather bend the other way round.
constexpr float kMostTwist = 90;
// Degrees: the twist is tried this far either way, and moved at most this far in one try.
constexpr float kTwistProbe = 0.5f, kLongestTwistStep = 10;
// Squared degrees: within these a bone meets its limits, and beyond these its twist is tried a few times in a step.
constexpr float kWithinLimits = Square(1e-3f), kFarBeyondLimits = Square(1.0f);
constexpr int kTwistTriesFarBeyond = 4;

/// How far the angles of `bend` lie beyond the limits: the sum of their squares, in degrees.
float Excess(const BendLimits& limits, Quat bend) {
    const Vec3 turned = SignedEulerAngles(Inverse(limits.frame) * bend * limits.frame);
    float excess = 0;
    for (int axis = 0; axis < 3; ++axis)
        excess += Square(std::max({limits.low[axis] - turned[axis], turned[axis] - limits.high[axis], 0.0f}));
    return excess;
}

}  // namespace

Vec3 BendLimits::Aim(Vec3 along, Vec3 direction, float& twist) const {
    // The least turn that points the bone somewhere may lie beyond the limits where a twisted one does not. Clamping
    // the least turn's angles would point the bone elsewhere, whose least turn lies beyond them again: a bone that
    // leant on its limits would creep along them in every step, and never come to rest. So the bone keeps its twist
    // from step to step, and the twist gives way towards where the limits hold the bone least, as a joint that turns
    // freely about the bone between them does: in one try a step, where the bone leans on them, or a few where it is
    // pushed far beyond.
    const Quat swing = Quat::FromTo(along, direction);
    const auto excess = [&](float degrees) { return Excess(*this, swing * Quat::AngleAxis(degrees, along)); };
    float least = excess(twist);
    // A bone that has left its limits behind needs no twist to point where it did at first.
    if (const float untwisted = least > kWithinLimits && twist != 0 ? excess(0) : least; untwisted < least)
        std::tie(twist, least) = std::pair{0.0f, untwisted};
    const int tries = least > kFarBeyondLimits ? kTwistTriesFarBeyond : 1;
    for (int attempt = 0; attempt < tries && least > kWithinLimits; ++attempt) {
        // To the lowest point of the parabola through three tries, or downhill where it has none.
        const float below = excess(twist - kTwistProbe), above = excess(twist + kTwistProbe);
        const float curvature = below + above - 2 * least;
        const float step = curvature > 0 ? kTwistProbe * (below - above) / (2 * curvature)
                                         : (below < above   ? -kTwistProbe
                                            : above < below ? kTwistProbe
                                                            : 0);
        const float next = platform::Clamp(twist + platform::Clamp(step, -kLongestTwistStep, kLongestTwistStep),
                                           -kMostTwist, kMostTwist);
        const float there = excess(next);
        if (there >= least) break;
        std::tie(twist, least) = std::pair{next, there};
    }
    if (least <= kWithinLimits) return direction;

    // The twist of the turn that the limits hold the bone at, so that the next step finds it within them at once.
    const Quat within = Clamp(swing * Quat::AngleAxis(twist, along));
    const Vec3 aimed = within * along;
    const Quat rest = Inverse(Quat::FromTo(along, aimed)) * within;
    twist = ToDegrees(2 * std::atan2(Dot(Vec3{rest.x, rest.y, rest.z}, along), rest.w));
    twist = twist > 180 ? twist - 360 : twist < -180 ? twist + 360 : twist;
    return aimed;
}

Quat BendLimits::Clamp(Quat bend) const {
    const Vec3 turned = SignedEulerAngles(Inverse(frame) * bend * frame);
    Vec3 within;
    for (int axis = 0; axis < 3; ++axis) within[axis] = platform::Clamp(turned[axis], low[axis], high[axis]);
    return within == turned ? bend : frame * Quat::Euler(within) * Inverse(frame);
}

void BendLimits::Describe(Fields& fields) {
    fields("frame", frame);
    fields("low", low);
    fields("high", high);
}

void StrandSettings::Describe(Fields& fields) {
    fields("gravity", gravity);
    fields("gravityDirection", gravityDirection);
    fields("stiffness", stiffness);
    fields("damping", damping);
    fields("radius", radius);
    fields("inertia", inertia);
}

}  // namespace platform
