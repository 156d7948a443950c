#include "platform/tracking/body_facing.h"

#include <cmath>

#include "platform/base/error.h"
#include "platform/math/scalar.h"

namespace platform::tracking {
namespace {

constexpr int kLeftWrist = 15, kRightWrist = 16;
constexpr int kNose = 0, kLeftEar = 7, kRightEar = 8, kLeftShoulder = 11, kRightShoulder = 12, kLeftHip = 23,
              kRightHip = 24;
/// The head's points, which lie before the ears when the person faces the camera.
constexpr int kFacePoints[] = {0, 1, 2, 3, 4, 5, 6, 9, 10};
/// The face's points at its sides beside the ears (the person's left, then the right), at the top of the forehead and
/// at the bottom of the chin.
constexpr int kFaceLeftEdge = 454, kFaceRightEdge = 234, kForehead = 10, kChin = 152;
/// How far a person can turn their face from the way their body faces, with the neck and the chest, in degrees.
constexpr float kMostTwist = 120;
/// A face network this sure has a face before it. It is less sure, but often above a half, of the cheek and ear of a
/// head turned aside, on which it lays a face that looks at the camera.
constexpr float kFaceSeen = 0.99f;
/// A body that faces less than this share of the way towards the camera or away from it is seen from the side.
constexpr float kAcross = 0.5f;

Vec3 At(std::span<const Landmark> points, int i) { return {points[i].x, points[i].y, points[i].z}; }

/// The person's counterpart of a point of the body.
int OtherSide(int i) {
    if (i == kNose || i >= kPoseLandmarkCount) return i;
    if (i <= 3) return i + 3;
    if (i <= 6) return i - 3;
    return i % 2 == 1 ? i + 1 : i - 1;
}

Vec3 Forward(std::span<const Landmark> world) {
    // From the person's left and their up, as the network reads them; towards the camera is negative z.
    const Vec3 left = At(world, kLeftShoulder) - At(world, kRightShoulder) + At(world, kLeftHip) - At(world, kRightHip);
    const Vec3 up = At(world, kLeftShoulder) + At(world, kRightShoulder) - At(world, kLeftHip) - At(world, kRightHip);
    return Normalize(Cross(left, up));
}

}  // namespace

std::optional<bool> ReadsFacingCamera(std::span<const Landmark> world) {
    // Seen from the side, front and back differ too little to be told apart, or to matter.
    const float towards = -Forward(world).z;
    if (std::abs(towards) < kAcross) return std::nullopt;
    return towards > 0;
}

std::optional<Vec3> FaceForward(std::span<const Landmark> face) {
    if (std::ssize(face) != kFaceLandmarkCount) return std::nullopt;
    const Vec3 left = At(face, kFaceLeftEdge) - At(face, kFaceRightEdge);
    const Vec3 up = At(face, kForehead) - At(face, kChin);
    const Vec3 forward = Cross(left, up);
    if (Dot(forward, forward) == 0) return std::nullopt;
    return Normalize(forward);
}

bool ReadFromTheWrongSide(std::span<const Landmark> world, const FacingEvidence& evidence) {
    // No face says nothing: a face can be too small, hidden or turned aside to be found, and a figure can have none.
    if (evidence.facePresence < kFaceSeen || !ReadsFacingCamera(world)) return false;
    const std::optional<Vec3> face = FaceForward(evidence.face);
    if (!face) return false;
    // Compared about the vertical, where the head turns on the body.
    const Vec3 body = Forward(world);
    const Vec2 bodyAround{body.x, body.z}, faceAround{face->x, face->z};
    const float lengths = std::sqrt(Dot(bodyAround, bodyAround) * Dot(faceAround, faceAround));
    return lengths > 0 && Dot(bodyAround, faceAround) < std::cos(ToRadians(kMostTwist)) * lengths;
}

void TurnRound(std::vector<Landmark>& picturePoints, std::vector<Landmark>& world) {
    if (std::ssize(picturePoints) < kPoseLandmarkCount || std::ssize(world) < kPoseLandmarkCount)
        throw Error("A body of {} and {} points cannot be turned round: it needs {}", picturePoints.size(),
                    world.size(), kPoseLandmarkCount);
    for (std::vector<Landmark>* points : {&picturePoints, &world}) {
        const std::vector<Landmark> before = *points;
        for (int i = 0; i < kPoseLandmarkCount; ++i) (*points)[i] = before[OtherSide(i)];
    }
    // The face goes to the other side of the head, as far behind the ears as it was before them, or the other way.
    const float ears = (world[kLeftEar].z + world[kRightEar].z) / 2;
    for (const int point : kFacePoints) world[point].z = 2 * ears - world[point].z;
    const float earsSeen = (picturePoints[kLeftEar].z + picturePoints[kRightEar].z) / 2;
    for (const int point : kFacePoints) picturePoints[point].z = 2 * earsSeen - picturePoints[point].z;
}

int SideOfHand(float rightness, bool turnsRound) { return (rightness > 0.5f) != turnsRound ? 1 : 0; }

std::optional<int> WristOfHand(std::span<const Landmark> picturePoints, Vec2 handWrist, float rightness,
                               bool turnsRound, float reach) {
    if (std::ssize(picturePoints) < kPoseLandmarkCount)
        throw Error("A body of {} points has no wrists: it needs {}", picturePoints.size(), kPoseLandmarkCount);
    const int side = SideOfHand(rightness, turnsRound);
    const Landmark& wrist = picturePoints[side == 0 ? kLeftWrist : kRightWrist];
    const Vec2 apart = handWrist - Vec2{wrist.x, wrist.y};
    if (Dot(apart, apart) >= reach * reach) return std::nullopt;
    return side;
}

}  // namespace platform::tracking
