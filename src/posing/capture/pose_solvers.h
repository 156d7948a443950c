#pragma once

#include <optional>
#include <random>

#include "platform/humanoid/human_bone.h"
#include "posing/capture/landmarks.h"

// From landmarks to the targets of an avatar, as plain data. The avatar's bones have no rotation at rest, and it stands
// half a turn round, facing the user. Positions and rotations are in the world.

namespace KuvoLab {

namespace PoseViewHelper {

/// All zero, which stands for "not yet known", or not a number.
bool IsQuaternionInvalid(Quat q);
/// Turns `fromA` exactly onto `toA`, and rolls about that until `fromB` is as near to `toB` as it can be.
Quat RotateVectors(Vec3 fromA, Vec3 fromB, Vec3 toA, Vec3 toB);
/// Lessens the turn about `v`, the more the longer that is. The result is not normalised.
Quat RemoveTwist(Quat q, Vec3 v);

}  // namespace PoseViewHelper

inline constexpr Quat kUnknownRotation{0, 0, 0, 0};

// ---- Hands

/// One bone at rest, and for a finger where it is heading.
struct BoneValue {
    Vec3 DefaultLocalVector, DefaultPosition;
    Quat DefaultRotation = kUnknownRotation;
    Quat LastRotation = kUnknownRotation, RotationGoal = kUnknownRotation;
};

/// The landmark on a finger bone's own joint; the wrist for any other bone.
int HumanBodyToBlaseHand(HumanBone bone);

/// Sets the `RotationGoal` of that hand's fingers, and returns the rotation of the hand.
Quat SolveHand(const TrackingPacket& packet, bool isLeft, PerBone<BoneValue>& bones);

// ---- The body

/// The joints that the solver is drawn to. Pairs are left and right.
struct BodyTargets {
    struct Limb {
        Vec3 upper, lower, tip;
    };

    Vec3 root;
    std::array<Limb, 2> arms, legs;
};

/// Rebuilds the avatar's skeleton from the middle of the shoulders outwards. Each segment keeps the avatar's own length
/// and takes only its direction from the landmarks; one that is out of sight keeps its last.
class BodySolver {
public:
    /// Measures the avatar as it stands. The left side's lengths serve both.
    explicit BodySolver(const BodyTargets& rest);

    const BodyTargets& Targets() const { return next_; }

    /// `acrossHips` leads from the avatar's left thigh to its right, as they are now.
    void Track(const TrackingPacket& pose, Vec3 acrossHips);

private:
    /// From one joint to the next.
    struct Segments {
        Vec3 upper, lower;
    };

    void TrackArm(const TrackingPacket& pose, int side, Vec3 shoulders);
    void TrackLeg(const TrackingPacket& pose, int side, bool areHipsSeen);

    BodyTargets next_;
    float _upperArmLength, _lowerArmLength, _upperLegLength, _lowerLegLength;
    float _neckToUperArmLength, _luCenterToUperLegLength, torsoLength_;
    float _upFromCuLegsToRootRate, _frontFromBoneCuLegsToRoot;

    // As last seen.
    Vec3 _lastTrackedCuArmsToCuLegs;
    std::array<Vec3, 2> hipOffsets_;
    std::array<Segments, 2> arms_, legs_;
};

// ---- The face

/// The head's rotation, in the tracker's terms as the body's joints are: the camera lies straight before the avatar.
Quat SolveHead(const TrackingPacket& face);
/// The weight of the expression "A", from 0 to 1.5.
float MouthOpening(const TrackingPacket& face);

/// Blinks every five to ten seconds.
class Blinker {
public:
    explicit Blinker(float frameSeconds);

    /// Advances one frame. Gives how far the eyes are closed, or nothing between blinks.
    std::optional<float> Step(float frameSeconds);

private:
    int _closingFrames;
    int _blinkingFrameCount = -1;  // Counts down through closing and opening.
    float _nextBlinkWaitFrame = 100;
    std::minstd_rand random_;
};

}  // namespace KuvoLab
