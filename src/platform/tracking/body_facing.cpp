#include "platform/tracking/body_facing.h"

#include "platform/base/error.h"

namespace platform::tracking {
namespace {

constexpr int kNose = 0, kLeftEar = 7, kRightEar = 8, kLeftShoulder = 11, kRightShoulder = 12, kLeftHip = 23,
              kRightHip = 24;
/// The head's points, which lie before the ears when the person faces the camera.
constexpr int kFacePoints[] = {0, 1, 2, 3, 4, 5, 6, 9, 10};
/// A face network this sure has a face before it.
constexpr float kFaceSeen = 0.5f;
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

std::optional<bool> FacesCamera(const FacingEvidence& evidence) {
    // No face says nothing: a face can be too small, hidden or turned aside to be found, and a figure can have none.
    if (evidence.facePresence >= kFaceSeen) return true;
    return std::nullopt;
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

}  // namespace platform::tracking
