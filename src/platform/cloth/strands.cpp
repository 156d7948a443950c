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
Vec3 WithinLimits(const StrandBone& bone, const Pose& unbent, Vec3 direction) {
    if (bone.limits.IsFree()) return direction;
    const Vec3 along = Normalize(bone.reach);
    const Quat bend = Quat::FromTo(along, Inverse(unbent.rotation) * direction);
    return unbent.rotation * (bone.limits.Clamp(bend) * along);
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
