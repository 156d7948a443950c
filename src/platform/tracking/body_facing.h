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
};

/// Whether the body landmarks, as the pose network reads them, have the person facing the camera: their left side on
/// the picture's right. `world` holds the body's points in metres, x to the right, y down, z away from the camera.
/// Empty for a body seen from the side.
std::optional<bool> ReadsFacingCamera(std::span<const Landmark> world);

/// Which way a face looks, from its points as `FacingEvidence` holds them, as a unit vector in the same axes; empty for
/// a list that is not a whole face. Unlike the body, a face cannot be read from behind: its eyes, nose and mouth name
/// its sides.
std::optional<Vec3> FaceForward(std::span<const Landmark> face);

/// True when a face found on the head says that the pose network read the body front for back, or back for front:
/// the body, as read, faces further from where the face looks than a neck and a chest can turn. A body seen from the
/// side is never turned, nor one whose face is missing or unsure. A person who looks back over a shoulder shows a face
/// on a body that faces away, which does not turn it. The pose network's own visibility of the nose and the eyes is
/// no help: it sees them as surely on the back of a head as on its front.
bool ReadFromTheWrongSide(std::span<const Landmark> world, const FacingEvidence& evidence);

/// Swaps the person's left and right points of the body: the eyes, the ears, the mouth's corners and the limbs. The
/// nose and the points past the 33 of the body stay. A body read front for back, or back for front, is the same across
/// the picture with its sides named the other way round, and its face on the other side of the head. Throws for fewer
/// than the body's 33 points.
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
