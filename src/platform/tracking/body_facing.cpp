#include "platform/tracking/body_facing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/base/error.h"
#include "platform/math/scalar.h"

namespace platform::tracking {
namespace {

constexpr int kLeftWrist = 15, kRightWrist = 16;
constexpr int kNose = 0, kLeftShoulder = 11, kRightShoulder = 12, kLeftHip = 23, kRightHip = 24;
/// The face's points at its sides beside the ears (the person's left, then the right), at the top of the forehead and
/// at the bottom of the chin.
constexpr int kFaceLeftEdge = 454, kFaceRightEdge = 234, kForehead = 10, kChin = 152;
/// A face network this sure has a face before it. It is less sure, but often above a half, of the cheek and ear of a
/// head turned aside, on which it lays a face that looks at the camera; a drawn face, with eyes larger than a person's,
/// it finds with less than that, but more than `kFaceLikely`, and such a face counts for a share of a sure one.
constexpr float kFaceSeen = 0.99f, kFaceLikely = 0.9f;
/// How far a person can turn their face from the way their body faces, with the neck and the chest, in degrees.
constexpr float kMostTwist = 120;
/// A body that faces less than this share of the way towards the camera or away from it is seen from the side.
constexpr float kAcross = 0.5f;

/// A leg's hip, knee, ankle, heel and toe, the person's left first.
constexpr std::array<int, 5> kLegs[] = {{23, 25, 27, 29, 31}, {24, 26, 28, 30, 32}};
/// The pairs of joints whose nearness to the camera the picture can show: shoulders, elbows, wrists, hips, knees and
/// ankles, the left first.
constexpr std::pair<int, int> kPairs[] = {{11, 12}, {13, 14}, {15, 16}, {23, 24}, {25, 26}, {27, 28}};
/// A knee bent this far, in degrees, says all that a knee can; a straighter one says less.
constexpr float kBentKnee = 30;
/// A bent knee that lies this share of the leg's length before the line from hip to ankle is surely bent forwards.
constexpr float kKneeAhead = 0.05f;
/// A foot that points this share of the way forwards surely does; what one foot says against one knee.
constexpr float kFootAhead = 0.5f, kFootWeight = 0.5f;
/// A pair of joints that the network sees this much apart, in its visibility, says which is nearer; surely so at
/// `kSeenSurely`, when they lie `kApart` metres apart in depth.
constexpr float kSeenBetter = 0.1f, kSeenSurely = 0.5f, kApart = 0.05f;
/// A body that faces this share of the way to the side, or more, is turned far enough for its limbs to count fully.
constexpr float kTurnedFully = 0.5f;
/// What each kind of evidence counts for against a knee. A sure face outweighs the rest. Which joints the network sees
/// better follows its own reading more often than the picture, and it takes too many hands for the wrong one, so both
/// count for less.
constexpr float kFaceWeight = 3, kOcclusionWeight = 0.5f, kHandWeight = 0.3f;
/// How many hands more a right and a left one found together count for when the network is wholly sure of both; less
/// as the less sure of the two nears `kSureHand` (named three to one), below which the pair counts as its hands alone.
constexpr float kPairOfHands = 1.5f, kSureHand = 0.5f;
/// What the network's own reading starts with, so that another must fit clearly better to replace it.
constexpr float kOwnReading = 1;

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

float ReadingFit::Total() const {
    return across * limbs + kOcclusionWeight * occlusion + kFaceWeight * face + kHandWeight * hands;
}

ReadingFit Fit(std::span<const Landmark> world, const FacingEvidence& evidence, Reading reading) {
    if (std::ssize(world) < kPoseLandmarkCount)
        throw Error("A body of {} points cannot be read: it needs {}", world.size(), kPoseLandmarkCount);
    std::vector<Landmark> read(world.begin(), world.begin() + kPoseLandmarkCount), unused = read;
    Apply(reading, unused, read);
    const std::span<const Landmark> body = read;
    const Vec3 front = Forward(body);
    ReadingFit fit;
    fit.across = Clamp(std::abs(front.x) / kTurnedFully, 0, 1);

    // A knee bends only one way, so a bent knee lies before the line from its hip to its ankle; and feet point
    // forwards. A straight leg, or a foot seen end on, says little.
    for (const auto& [hip, knee, ankle, heel, toe] : kLegs) {
        const Vec3 thigh = At(body, knee) - At(body, hip), shin = At(body, ankle) - At(body, knee);
        const float length = Length(thigh) + Length(shin);
        if (length <= 0) continue;
        const float bent = Clamp(Angle(thigh, shin) / kBentKnee, 0, 1);
        const Vec3 ahead = At(body, knee) - (At(body, hip) + At(body, ankle)) * 0.5f;
        fit.limbs += bent * Clamp(Dot(ahead, front) / length / kKneeAhead, -1, 1);
        const Vec3 foot = At(body, toe) - At(body, heel);
        if (Length(foot) > 0) fit.limbs += kFootWeight * Clamp(Dot(foot, front) / Length(foot) / kFootAhead, -1, 1);
    }

    // What hides a joint lies before it, so of a pair, the one that the network sees better lies nearer the camera.
    for (const auto& [left, right] : kPairs) {
        const float seen = body[left].visibility.value_or(1) - body[right].visibility.value_or(1);
        if (std::abs(seen) < kSeenBetter) continue;
        const float nearer = body[right].z - body[left].z;  // Above zero when the left lies nearer.
        fit.occlusion +=
            Clamp(std::abs(seen) / kSeenSurely, 0, 1) * Clamp(nearer * (seen > 0 ? 1.f : -1.f) / kApart, -1, 1);
    }

    // No face says nothing: a face can be too small, hidden or turned aside to be found, and a figure can have none.
    // The face network is often fairly sure of the cheek and ear of a head turned aside, on which it lays a face that
    // looks at the camera, so only a face that it is all but sure of counts fully, and one that it is less sure of, as
    // it is of a drawn face, for less.
    if (const float sure = Clamp((evidence.facePresence - kFaceLikely) / (kFaceSeen - kFaceLikely), 0, 1); sure > 0) {
        if (const std::optional<Vec3> face = FaceForward(evidence.face)) {
            // Compared about the vertical, where the head turns on the body.
            const Vec2 bodyAround{front.x, front.z}, faceAround{face->x, face->z};
            const float lengths = std::sqrt(Dot(bodyAround, bodyAround) * Dot(faceAround, faceAround));
            // A head turns on the body as far as the neck and the chest let it, and looks back over a shoulder, so
            // only a face that looks further off than that says that the reading is wrong.
            if (lengths > 0 && Dot(bodyAround, faceAround) < std::cos(ToRadians(kMostTwist)) * lengths)
                fit.face = -sure;
        }
    }

    int hands = 0, rightHands = 0;
    float leastSure = 1;
    for (int side = 0; side < 2; ++side) {
        const float rightness = evidence.handRightness[side];
        if (rightness < 0) continue;
        const int belongs = reading.swapsSides ? 1 - side : side;
        const float sure = std::abs(2 * rightness - 1);
        fit.hands += sure * ((rightness > 0.5f) == (belongs == 1) ? 1.f : -1.f);
        ++hands, rightHands += rightness > 0.5f, leastSure = std::min(leastSure, sure);
    }
    // A right hand and a left one, each found on a crop of its own, name the sides alike; the network seldom takes both
    // for the other one at once, and surely, as it often does one alone.
    if (hands == 2 && rightHands == 1) {
        const float bothSure = Clamp((leastSure - kSureHand) / (1 - kSureHand), 0, 1);
        fit.hands += kPairOfHands * bothSure * (fit.hands > 0 ? 1.f : -1.f);
    }
    return fit;
}

Reading ChooseReading(std::span<const Landmark> world, const FacingEvidence& evidence) {
    Reading best;
    float bestFit = Fit(world, evidence, best).Total() + kOwnReading;
    for (const Reading reading : {Reading{true, false}, Reading{false, true}, Reading{true, true}}) {
        const float fit = Fit(world, evidence, reading).Total();
        if (fit > bestFit) best = reading, bestFit = fit;
    }
    return best;
}

void Apply(Reading reading, std::vector<Landmark>& picturePoints, std::vector<Landmark>& world) {
    if (std::ssize(picturePoints) < kPoseLandmarkCount || std::ssize(world) < kPoseLandmarkCount)
        throw Error("A body of {} and {} points cannot be read again: it needs {}", picturePoints.size(), world.size(),
                    kPoseLandmarkCount);
    for (std::vector<Landmark>* points : {&picturePoints, &world}) {
        if (reading.swapsSides) {
            const std::vector<Landmark> before = *points;
            for (int i = 0; i < kPoseLandmarkCount; ++i) (*points)[i] = before[OtherSide(i)];
        }
        // Both hold depths from the hips.
        if (reading.reflectsDepths) {
            for (int i = 0; i < kPoseLandmarkCount; ++i) (*points)[i].z = -(*points)[i].z;
        }
    }
}

void TurnRound(std::vector<Landmark>& picturePoints, std::vector<Landmark>& world) {
    Apply({true, true}, picturePoints, world);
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
