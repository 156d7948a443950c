#pragma once

#include <span>

#include "platform/cloth/wind.h"
#include "platform/math/mat4.h"

namespace platform {

class Fields;

inline constexpr float kStrandStep = 1.0f / 60;

struct StrandSettings {
    float gravity = 3;  ///< Metres per second squared.
    Vec3 gravityDirection = kDown;
    /// The pull back to the pose, in the unit of gravity: a bone gives way by 45 degrees where the two are equal.
    float stiffness = 12;
    float damping = 0.1f;  ///< The share of its speed that a bone loses in each step.
    float radius = 0.02f;  ///< How far the ends of the bones keep from colliders, in metres.
    /// How far a tail lags behind when its pose is carried along, from 0 (it moves with the pose) to 1 (it stays
    /// where it was, and swings). By default a tail follows most of a drag: a hand drags a figure far faster than
    /// anybody walks.
    float inertia = 0.4f;

    void Describe(Fields& fields);
    bool operator==(const StrandSettings&) const = default;
};

/// How far a bone may turn from where the bone above it carries it, as the joints of many figures allow: Euler angles
/// in degrees, applied z, then x, then y, about the axes of `frame`, a turn from the bone's own axes. By default every
/// axis turns freely.
struct BendLimits {
    Quat frame;
    /// Each low limit at most its high one; where they meet, the bone is held at that angle.
    Vec3 low{-180, -180, -180}, high{180, 180, 180};

    bool IsFree() const;
    /// The turn nearest `bend`, a turn in the bone's own axes, whose every angle lies within the limits.
    Quat Clamp(Quat bend) const;
    /// Where a bone that points `along` unbent may point in place of `direction`, both unit vectors in its own axes:
    /// `direction` itself where the limits let it point there. Twisting about its length, by up to a quarter turn, the
    /// bone reaches further within them: `twist`, in degrees, is its twist in the step before, and gives way towards
    /// where the limits hold the bone least.
    Vec3 Aim(Vec3 along, Vec3 direction, float& twist) const;

    void Describe(Fields& fields);
    bool operator==(const BendLimits&) const = default;
};

/// The points within `radius` of a line. With both ends in one place it is a sphere.
struct StrandObstacle {
    Vec3 start, end;
    float radius = 0;

    bool operator==(const StrandObstacle&) const = default;
};

/// A bone that swings about its head, in the world.
struct StrandBone {
    int parent = -1;  ///< An earlier bone of the list; none for one that hangs from the pose itself.
    Pose posed;       ///< Where it is without the simulation.
    Vec3 reach;       ///< From its head to its tail, in its own axes. Zero makes it ride stiffly on its parent.
    BendLimits limits;

    Vec3 tail, velocity;
    bool leapt = false;  ///< Its pose jumped since the last step, and its tail was carried along.
    float twist = 0;     ///< About its own length, in degrees, where it last met its limits.

    /// The results of a step: where the bone is, and how it is turned against its pose, in its own axes.
    Pose simulated;
    Quat bend;
    /// Also results: where it would come to rest among no obstacles, and the length of the strand down to its tail.
    Pose balance;
    float strandLength = 0;
};

/// Puts the bone into its pose, at rest.
void ResetStrandBone(StrandBone& bone);

/// Gives the bone a new pose. Its tail comes along all but `inertia` of the way, and all of it for a leap that no body
/// could make in a frame. Where the leap has carried the bone into an obstacle, the next step puts its tail where its
/// pose has it.
void PoseStrandBone(StrandBone& bone, const Pose& posed, Vec3 reach, float inertia);

/// What acts on the bones in one step.
struct StrandSurroundings {
    std::span<const StrandObstacle> obstacles;
    std::span<const Wind> winds;
    double seconds = 0;
    const StrandBone* above = nullptr;  ///< A bone of another list that those without a parent hang from.
};

/// Advances by `kStrandStep`. Bones keep their lengths and bend within their limits, unless an obstacle pushes one
/// further. Returns the speed of the fastest tail.
float StepStrands(std::span<StrandBone> bones, const StrandSettings& settings, const StrandSurroundings& surroundings);

}  // namespace platform
