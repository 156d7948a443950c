/*
 * Turns tracked points into rotations for the fingers, hand and head and into target positions for
 * the body, and times blinks without any tracking. BodySolver keeps state between pictures: its
 * constructor measures a rest pose, and Track then takes directions from the points but lengths
 * from that rest pose, building the body down from the shoulders. Limbs that are not seen well
 * enough keep their last directions. Blinker also keeps state and counts each call of Step as one
 * frame.
 */
#include "posing/capture/pose_solvers.h"

namespace KuvoLab {
namespace {

constexpr int kJointsPerFinger = 3, kLandmarksPerFinger = 4, kBonesPerHand = 15;
constexpr float kSurelyVisible = 0.6f;

constexpr float kClosedMouthRatio = 2.3f, kWidestMouth = 1.5f;
constexpr float kBlinkClosingSeconds = 0.33f, kShortestBlinkPause = 5;

HumanBone After(HumanBone bone, int places) { return static_cast<HumanBone>(static_cast<int>(bone) + places); }

/// The right side's points follow the left side's.
const MyLandmark& OnSide(const TrackingPacket& pose, BlazePose left, int side) {
    return pose[static_cast<int>(left) + side];
}

Vec3 Midpoint(const TrackingPacket& pose, BlazePose left) {
    return (OnSide(pose, left, 0).Position() + OnSide(pose, left, 1).Position()) / 2;
}

// The points give only the direction, so a tracked body of another size does not change the
// figure's proportions. From (0, 0, 0) towards (0, 3, 4) with length 10 gives (0, 6, 8).
Vec3 Towards(Vec3 from, Vec3 to, float length) { return Normalize(to - from) * length; }

}  // namespace

bool PoseViewHelper::IsQuaternionInvalid(Quat q) {
    return q == kUnknownRotation || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

// The first pair is matched exactly, and the second only decides the roll about it. The swing is
// undone on `toB` because the roll is applied before the swing and so has to be measured in the
// frame before it.
Quat PoseViewHelper::RotateVectors(Vec3 fromA, Vec3 fromB, Vec3 toA, Vec3 toB) {
    const Quat swing = Quat::FromTo(fromA, toA);
    const Vec3 from = ProjectOnPlane(fromB, fromA), to = ProjectOnPlane(Inverse(swing) * toB, fromA);
    // The axis is given, since for half a roll the shortest rotation might take any.
    const Quat roll = fromA == kZero ? Quat::FromTo(from, to) : Quat::AngleAxis(SignedAngle(from, to, fromA), fromA);
    return Normalize(swing * roll);
}

Quat PoseViewHelper::RemoveTwist(Quat q, Vec3 v) {
    const float along = Dot(q.XYZ(), v);
    return ToQuat(q.XYZW() - ToVec4(v, Length(v)) * along);
}

// ---- Hands

int HumanBodyToBlaseHand(HumanBone bone) {
    if (bone < HumanBone::LeftThumbProximal || bone > HumanBone::RightLittleDistal) return 0;
    const int place = (static_cast<int>(bone) - static_cast<int>(HumanBone::LeftThumbProximal)) % kBonesPerHand;
    // A finger has three bones but four points, the last being its tip. The first bone of the
    // second finger has place 3 and gives 1 + 1 * 4 + 0 = 5; the last bone has place 14 and gives
    // 19, so the point after it, 20, is the highest one read.
    return 1 + place / kJointsPerFinger * kLandmarksPerFinger + place % kJointsPerFinger;
}

// Writes the goals of the finger bones into `bones` and returns the rotation of the hand itself,
// in which the index finger's base is matched exactly and the little finger's sets the roll.
Quat SolveHand(const TrackingPacket& packet, bool isLeft, PerBone<BoneValue>& bones) {
    using enum HumanBone;
    const auto at = [&packet](auto point) { return packet[point].Position(); };

    for (int place = 0; place < kBonesPerHand; ++place) {
        const HumanBone bone = After(isLeft ? LeftThumbProximal : RightThumbProximal, place);
        // The last bone has no child to point at, and carries on the line of its parent.
        const HumanBone start = place % kJointsPerFinger == kJointsPerFinger - 1 ? After(bone, -1) : bone;
        const Vec3 rest = (bones[After(start, 1)].DefaultPosition - bones[start].DefaultPosition) * Vec3{-1, 1, -1};
        const int joint = HumanBodyToBlaseHand(bone);
        bones[bone].RotationGoal = PoseViewHelper::RemoveTwist(Quat::FromTo(rest, at(joint + 1) - at(joint)), rest);
    }

    const Vec3 wrist = at(BlaseHand::Wrist);
    return PoseViewHelper::RotateVectors(bones[isLeft ? LeftIndexProximal : RightIndexProximal].DefaultLocalVector,
                                         bones[isLeft ? LeftLittleProximal : RightLittleProximal].DefaultLocalVector,
                                         at(BlaseHand::IndexFinger0) - wrist, at(BlaseHand::Pinky0) - wrist);
}

// ---- The body

BodySolver::BodySolver(const BodyTargets& rest) : next_(rest) {
    const Vec3 shoulders = (rest.arms[0].upper + rest.arms[1].upper) / 2;
    const Vec3 hips = (rest.legs[0].upper + rest.legs[1].upper) / 2;
    for (const int side : {0, 1}) {
        const BodyTargets::Limb &arm = rest.arms[side], &leg = rest.legs[side];
        arms_[side] = {arm.lower - arm.upper, arm.tip - arm.lower};
        legs_[side] = {leg.lower - leg.upper, leg.tip - leg.lower};
        hipOffsets_[side] = leg.upper - hips;
    }
    // Only side 0 is measured, and these lengths serve both sides.
    _upperArmLength = Length(arms_[0].upper);
    _lowerArmLength = Length(arms_[0].lower);
    _upperLegLength = Length(legs_[0].upper);
    _lowerLegLength = Length(legs_[0].lower);
    _neckToUperArmLength = Distance(shoulders, rest.arms[0].upper);
    _luCenterToUperLegLength = Length(hipOffsets_[0]);

    // Where the root lies along the torso, as a share of its length, and how far it lies off that line.
    _lastTrackedCuArmsToCuLegs = hips - shoulders;
    torsoLength_ = Length(_lastTrackedCuArmsToCuLegs);
    // With a torso of 0.5 and a root 0.1 above the hips the share is 0.05 / 0.25 = 0.2, and Track
    // puts the root 0.8 of the way down from the shoulders.
    _upFromCuLegsToRootRate = Dot(rest.root - hips, shoulders - hips) * SafeReciprocal(Square(torsoLength_));
    const Vec3 front = Normalize(Cross(shoulders - hips, hipOffsets_[1] - hipOffsets_[0]));
    _frontFromBoneCuLegsToRoot = Dot(rest.root - hips, front);
}

// `acrossHips` has to point from side 0 to side 1, as the hip vector in the constructor does; the
// other way round, the root's offset to the front would go to the back.
void BodySolver::Track(const TrackingPacket& pose, Vec3 acrossHips) {
    const Vec3 shoulders = Midpoint(pose, BlazePose::LeftUpperArm), hips = Midpoint(pose, BlazePose::LeftUpperLeg);
    const bool areHipsSeen = pose[BlazePose::LeftUpperLeg].visibility >= kSurelyVisible &&
                             pose[BlazePose::RightUpperLeg].visibility >= kSurelyVisible;
    // With either hip in doubt the last torso vector is kept, at first that of the rest pose, so
    // the root and the legs still hang from the tracked shoulders.
    if (areHipsSeen) _lastTrackedCuArmsToCuLegs = Towards(shoulders, hips, torsoLength_);
    const Vec3 down = _lastTrackedCuArmsToCuLegs;
    next_.root = shoulders + down * (1 - _upFromCuLegsToRootRate) +
                 Normalize(Cross(-down, acrossHips)) * _frontFromBoneCuLegsToRoot;

    for (const int side : {0, 1}) {
        const Vec3 hip = OnSide(pose, BlazePose::LeftUpperLeg, side).Position();
        if (areHipsSeen) hipOffsets_[side] = Towards(hips, hip, _luCenterToUperLegLength);
        // Set before TrackLeg, which builds the knee and the ankle on it.
        next_.legs[side].upper = shoulders + down + hipOffsets_[side];
        TrackLeg(pose, side, areHipsSeen);
        TrackArm(pose, side, shoulders);
    }
}

void BodySolver::TrackArm(const TrackingPacket& pose, int side, Vec3 shoulders) {
    const MyLandmark &shoulder = OnSide(pose, BlazePose::LeftUpperArm, side),
                     &elbow = OnSide(pose, BlazePose::LeftLowerArm, side),
                     &wrist = OnSide(pose, BlazePose::LeftHand, side);
    BodyTargets::Limb& arm = next_.arms[side];
    if (shoulder.visibility > kSurelyVisible) {
        arm.upper = shoulders + Towards(shoulders, shoulder.Position(), _neckToUperArmLength);
    }
    // Both have to be seen; otherwise the whole arm keeps its last directions and moves along with
    // its upper end.
    if (elbow.visibility > 0 && wrist.visibility > 0) {
        arms_[side] = {Towards(shoulder.Position(), elbow.Position(), _upperArmLength),
                       Towards(elbow.Position(), wrist.Position(), _lowerArmLength)};
    }
    arm.lower = arm.upper + arms_[side].upper;
    arm.tip = arm.lower + arms_[side].lower;
}

void BodySolver::TrackLeg(const TrackingPacket& pose, int side, bool areHipsSeen) {
    const MyLandmark &hip = OnSide(pose, BlazePose::LeftUpperLeg, side),
                     &knee = OnSide(pose, BlazePose::LeftLowerLeg, side),
                     &ankle = OnSide(pose, BlazePose::LeftFoot, side);
    // The lower leg is renewed only along with the upper one: while the hips or the knee are
    // unseen, a visible ankle changes nothing.
    if (areHipsSeen && knee.visibility > 0) {
        legs_[side].upper = Towards(hip.Position(), knee.Position(), _upperLegLength);
        if (ankle.visibility > 0) legs_[side].lower = Towards(knee.Position(), ankle.Position(), _lowerLegLength);
    }
    BodyTargets::Limb& leg = next_.legs[side];
    leg.lower = leg.upper + legs_[side].upper;
    leg.tip = leg.lower + legs_[side].lower;
}

// ---- The face

Quat SolveHead(const TrackingPacket& face) {
    const Vec3 across = face[BlazeFace::Left].Position() - face[BlazeFace::Right].Position();
    const Vec3 up = face[BlazeFace::Top].Position() - face[BlazeFace::Bottom].Position();
    return PoseViewHelper::RotateVectors(kLeft, kUp, across, up);
}

float MouthOpening(const TrackingPacket& face) {
    const auto belowNose = [&face](BlazeFace point) {
        return Distance(face[BlazeFace::NoseBottom].Position(), face[point].Position());
    };
    const float ratio = belowNose(BlazeFace::RipBottom) * SafeReciprocal(belowNose(BlazeFace::RipTop));
    // The ratio does not change with the size of the face. Up to 2.3 the result is 0, a ratio of
    // 3.0 gives 0.7, and from 3.8 on it stays at 1.5.
    return Clamp(ratio - kClosedMouthRatio, 0, kWidestMouth);
}

// The lower limit of 1 keeps Step from dividing by zero. Frames of 0.1 seconds give 3 closing
// frames.
Blinker::Blinker(float frameSeconds)
    : _closingFrames(Clamp(ToInt(kBlinkClosingSeconds * SafeReciprocal(frameSeconds)), 1, 1000)) {}

std::optional<float> Blinker::Step(float frameSeconds) {
    if (_blinkingFrameCount < 0) {
        if (_nextBlinkWaitFrame < 0) _blinkingFrameCount = 2 * _closingFrames;
        _nextBlinkWaitFrame -= 1;
        return std::nullopt;
    }
    // Counts down from twice the closing frames: with 3 of them, the counts 6 to 0 give 0, 1/3,
    // 2/3, 1, 2/3, 1/3 and 0.
    const int count = _blinkingFrameCount--;
    if (count == 0) {
        // The pause lasts between 5 and 10 seconds, which is 50 to 100 frames of 0.1 seconds.
        const float pause = kShortestBlinkPause * std::uniform_real_distribution<float>(1, 2)(random_);
        _nextBlinkWaitFrame = pause * SafeReciprocal(frameSeconds);
    }
    return 1 - static_cast<float>(std::abs(count - _closingFrames)) / static_cast<float>(_closingFrames);
}

}  // namespace KuvoLab
