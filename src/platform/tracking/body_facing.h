#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/device/landmark_tracker.h"
#include "platform/math/vec.h"

namespace platform::tracking {

/// What tells which way a person faces the camera, beside the body's own landmarks.
struct FacingEvidence {
    /// How sure the face network is that a face is where the body's head points put it, from 0 to 1.
    float facePresence = 0;
    /// The face's points in the picture's pixels, x to the right, y down, z away from the camera; empty when none.
    std::span<const Landmark> face;
    /// How sure the hand network is that the hand found at each of the body's wrists, as the pose network named them
    /// (its left first), is a right hand, from 0 to 1; negative where no hand was found there. A hand's thumb tells a
    /// right hand from a left one from any side, which a body without a face cannot tell of itself.
    float handRightness[2] = {-1, -1};
};

/// One way of reading the body's points. A single picture cannot tell a body that faces the camera from its mirror
/// image seen from behind: the same points across the picture fit both, with the sides named the other way round and
/// each point as far behind the hips as it was before them. The pose network can mix the two, naming the sides as one
/// and placing the depths as the other.
struct Reading {
    bool swapsSides = false;      ///< The person's left and right points change names.
    bool reflectsDepths = false;  ///< Each point lies as far behind the hips as the network put it in front of them.
    bool operator==(const Reading&) const = default;
};

/// How well a reading fits what a body can do and what the picture shows, by kind of evidence; above zero fits, below
/// zero does not. `limbs`: bent knees reach towards the body's front and feet point that way; `occlusion`: of a pair
/// of joints, the one that the network sees better is the nearer; `face`: below zero where the face looks further from
/// the body's front than a neck and a chest can turn it, -1 for a face that the network is all but sure of; `hands`: a
/// right hand is at the right wrist, counting for more where a sure right and left hand agree.
struct ReadingFit {
    float limbs = 0, occlusion = 0, face = 0, hands = 0;
    /// How far the body, so read, is turned from square on to the camera, from 0 to 1. The network places the legs of
    /// a body seen square on from behind as if they bent towards the camera, so the limbs count only as far as the
    /// body is turned.
    float across = 1;
    /// The evidence weighed together.
    float Total() const;
};

/// How well the body's points, read that way, fit. `world` holds them in metres from the hips, x to the right, y down,
/// z away from the camera, with the network's visibility. Throws for fewer than the body's 33 points.
ReadingFit Fit(std::span<const Landmark> world, const FacingEvidence& evidence, Reading reading);

/// Of the four readings, the one that fits best; the network's own where nothing tells them apart.
Reading ChooseReading(std::span<const Landmark> world, const FacingEvidence& evidence);

/// Reads the body's points that way: in the picture's pixels, where z is the depth from the hips, and in metres.
/// The points past the body's 33 stay. Throws for fewer than the body's 33 points.
void Apply(Reading reading, std::vector<Landmark>& picturePoints, std::vector<Landmark>& world);

/// Whether the body landmarks, as the pose network reads them, have the person facing the camera: their left side on
/// the picture's right. `world` holds the body's points in metres, x to the right, y down, z away from the camera.
/// Empty for a body seen from the side.
std::optional<bool> ReadsFacingCamera(std::span<const Landmark> world);

/// Which way a face looks, from its points as `FacingEvidence` holds them, as a unit vector in the same axes; empty for
/// a list that is not a whole face. Unlike the body, a face cannot be read from behind: its eyes, nose and mouth name
/// its sides.
std::optional<Vec3> FaceForward(std::span<const Landmark> face);

/// Swaps the person's left and right points of the body and reflects their depths about the hips: the same body seen
/// from the other side. Throws for fewer than the body's 33 points.
void TurnRound(std::vector<Landmark>& picturePoints, std::vector<Landmark>& world);

/// The side of the body, as the pose network named its points (the person's left is 0), to which a hand of that
/// handedness belongs. The hand network tells a right hand from a left as the picture shows it, whichever way the body
/// faces; a reading turned round named the body's sides the other way.
int SideOfHand(float rightness, bool turnsRound);

/// That side, for a hand whose wrist lies within `reach` of the body's wrist on it; empty for a hand further off, such
/// as someone else's. `picturePoints` are the body's points in the picture, with the sides as the pose network named
/// them. Throws for fewer than the body's 33 points.
std::optional<int> WristOfHand(std::span<const Landmark> picturePoints, Vec2 handWrist, float rightness,
                               bool turnsRound, float reach);

}  // namespace platform::tracking
