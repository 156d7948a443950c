#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/device/landmark_tracker.h"

// Tracked points in the capture's own space: y up, and for a live camera mirrored, so that the avatar moves as the
// user's reflection.

namespace KuvoLab {

// clang-format off
/// The points that the capture reads, by their place in the tracker's lists. A limb is named by its upper joint.
enum class BlazePose {
    Nose = 0, LeftEar = 7, RightEar,
    LeftUpperArm = 11, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand,
    LeftUpperLeg = 23, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
};

/// "Rip" is the outer edge of the lips, and "Mouse" the inner.
enum class BlazeFace {
    NoseTop = 1, NoseBottom = 2, Top = 10, Bottom = 152, Left = 454, Right = 234,
    LeftEyeTop = 386, LeftEyeBottom = 374, RightEyeTop = 159, RightEyeBottom = 145,
    RipTop = 0, RipBottom = 17, RipLeft = 291, RipRight = 61, MouseTop = 13, MouseBottom = 14,
};

/// Each finger runs from its root to its tip.
enum class BlaseHand {
    Wrist,
    Thumb0, Thumb1, Thumb2, Thumb3,
    IndexFinger0, IndexFinger1, IndexFinger2, IndexFinger3,
    MiddleFinger0, MiddleFinger1, MiddleFinger2, MiddleFinger3,
    RingFinger0, RingFinger1, RingFinger2, RingFinger3,
    Pinky0, Pinky1, Pinky2, Pinky3,
};
// clang-format on

struct MyLandmark {
    float x = 0, y = 0, z = 0;
    float visibility = 0;

    Vec3 Position() const { return {x, y, z}; }
};

/// One result of one kind. The default is the empty value that a stream starts with.
struct TrackingPacket {
    enum class Type { Unknown, Lefthand, Righthand, Face, Pose };

    Type type = Type::Unknown;
    std::vector<MyLandmark> landmark;

    explicit operator bool() const { return type != Type::Unknown; }

    /// By number or by name. Throws for a point that it lacks.
    template <class Point>
    const MyLandmark& operator[](Point point) const {
        return At(landmark, static_cast<int>(point));
    }
};

/// The same point on the other side of the body, and of the face.
int BlasePoseMirrored(int point);
const std::array<int, kFaceLandmarkCount>& BlaseFaceMirroredArray();

/// Turns one of the tracker's lists y up, and mirrors it unless told not to. A longer list than that kind has is cut,
/// and a shorter one throws.
TrackingPacket MakePacket(TrackingPacket::Type type, std::span<const Landmark> list, bool isMirrored = true);

}  // namespace KuvoLab
