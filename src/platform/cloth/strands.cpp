#include "platform/cloth/strands.h"

#include "platform/scene/fields.h"

namespace platform {
namespace {

constexpr float kLeapMetres = 0.4f, kLeapDegrees = 60;
constexpr float kShortestBone = 1e-4f;
constexpr int kCollisionPasses = 4;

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

/// `unbent` is where the bone would be if it only followed its parent.
void Swing(StrandBone& bone, const Pose& unbent, const StrandSettings& settings, const StrandSurroundings& around) {
    const float length = Length(bone.reach);
    const Vec3 head = unbent.position;
    const Vec3 home = unbent.rotation * (bone.reach / length);

    Vec3 load = Normalize(settings.gravityDirection) * settings.gravity;
    for (const Wind& wind : around.winds) load += WindAcceleration(wind, bone.tail, around.seconds);
    const Vec3 pull = home * settings.stiffness + load;

    // Only what turns the bone counts, and no more than would carry a very short one past its balance in one step.
    const Vec3 turning = ProjectOnPlane(ClampLength(pull, 0.5f * length / Square(kStrandStep)), bone.tail - head);
    const Vec3 velocity = bone.velocity * (1 - Clamp01(settings.damping)) + turning * kStrandStep;
    Vec3 direction = Normalize((bone.tail + velocity * kStrandStep - head) / length);
    if (direction == kZero) direction = home;

    // Being shoved by an obstacle gives no speed, or a limb that moves into the cloth would fling it away.
    const Vec3 unhindered = head + direction * length;
    direction = AvoidObstacles(head, length, direction, around.obstacles, settings.radius);
    const Vec3 tail = head + direction * length;
    bone.velocity = ClampLength(tail - bone.tail, Distance(bone.tail, unhindered)) / kStrandStep;
    bone.tail = tail;
    bone.bend = Quat::FromTo(bone.reach / length, Inverse(unbent.rotation) * direction);
}

}  // namespace

void ResetStrandBone(StrandBone& bone) {
    bone.tail = bone.posed * bone.reach;
    bone.velocity = {};
    bone.simulated = bone.posed;
    bone.bend = {};
}

void PoseStrandBone(StrandBone& bone, const Pose& posed, Vec3 reach) {
    if (Distance(bone.posed.position, posed.position) > kLeapMetres ||
        Angle(bone.posed.rotation, posed.rotation) > kLeapDegrees) {
        const Pose leap = posed * Inverse(bone.posed);
        bone.tail = leap * bone.tail;
        bone.velocity = leap.rotation * bone.velocity;
    }
    bone.posed = posed;
    bone.reach = reach;
}

float StepStrands(std::span<StrandBone> bones, const StrandSettings& settings, const StrandSurroundings& surroundings) {
    float fastest = 0;
    for (StrandBone& bone : bones) {
        Pose unbent = bone.posed;
        if (bone.parent >= 0) {
            const StrandBone& parent = At(bones, bone.parent);
            const Quat turn = parent.simulated.rotation * Inverse(parent.posed.rotation);
            unbent = {parent.simulated.position + turn * (bone.posed.position - parent.posed.position),
                      turn * bone.posed.rotation};
        }
        if (Length(bone.reach) > kShortestBone) {
            Swing(bone, unbent, settings, surroundings);
        } else {
            ResetStrandBone(bone);
        }
        bone.simulated = {unbent.position, Normalize(unbent.rotation * bone.bend)};
        fastest = std::max(fastest, Length(bone.velocity));
    }
    return fastest;
}

void StrandSettings::Describe(Fields& fields) {
    fields("gravity", gravity);
    fields("gravityDirection", gravityDirection);
    fields("stiffness", stiffness);
    fields("damping", damping);
    fields("radius", radius);
}

}  // namespace platform
