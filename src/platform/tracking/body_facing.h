#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/device/landmark_tracker.h"

namespace platform::tracking {

/// What tells which way a person faces the camera, beside the body's own landmarks.
struct FacingEvidence {
    /// How sure the face network is that a face is where the body's head points put it, from 0 to 1.
    float facePresence = 0;
};

/// Whether the body landmarks, as the pose network reads them, have the person facing the camera: their left side on
/// the picture's right. `world` holds the body's points in metres, x to the right, y down, z away from the camera.
/// Empty for a body seen from the side.
std::optional<bool> ReadsFacingCamera(std::span<const Landmark> world);

/// True when a face on the head says that the person faces the camera; empty otherwise. The pose network's own
/// visibility of the nose and the eyes is no help: it sees them as surely on the back of a head as on its front.
std::optional<bool> FacesCamera(const FacingEvidence& evidence);

/// Swaps the person's left and right points of the body: the eyes, the ears, the mouth's corners and the limbs. The
/// nose and the points past the 33 of the body stay. A body read front for back, or back for front, is the same across
/// the picture with its sides named the other way round, and its face on the other side of the head. Throws for fewer
/// than the body's 33 points.
void TurnRound(std::vector<Landmark>& picturePoints, std::vector<Landmark>& world);

}  // namespace platform::tracking
