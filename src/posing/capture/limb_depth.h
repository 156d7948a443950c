#pragma once

#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/device/landmark_tracker.h"

// One picture shows where the joints are across it far better than how near each lies to the camera. A limb of known
// length that looks as long as that in the picture lies across it, and one that looks shortened can reach towards or
// away from the camera only as far as its shortening allows; the guess of its depth is held to that.

namespace KuvoLab {

/// How much a photo is taken to take in across its longer side, in degrees, when nothing tells: between a phone's
/// camera (some 65) and a camera's standard lens (40), and a little more than the view's own camera takes in across
/// the height of a portrait screen (35). A person who fills such a picture stands two or three metres from the
/// camera, where a hand held out half a metre towards it looks a quarter larger than the trunk's scale would make it.
inline constexpr float kPhotoFieldOfView = 45;

/// Picture heights for each metre of the body: how long the trunk's sides look in the picture against how long they
/// are. The longer of the two is taken, since a trunk leans towards the camera less often than it turns. Zero when the
/// picture gives no measure.
float PictureScale(std::span<const Landmark> world, std::span<const Landmark> picture, float aspect);

/// The body's points in metres from the middle of the hips (x to the right, y down, z away from the camera), each on
/// the line of sight through where the picture shows it, with the limbs' depths held to what the picture allows.
/// `world` is the body as measured in metres, whose depths are guessed, and `picture` the same points in shares of a
/// picture `aspect` times as wide as it is high, taken with a camera whose view spans `fieldOfView` degrees across the
/// picture's longer side. The trunk's scale in the picture places the hips, and the trunk and the head lie as deep as
/// `world` says, measured from there. Each segment of a limb reaches from its near end to its far end's line of sight:
/// its far end lies as much nearer to or further from the camera than its near end as `world` says, but only as far
/// as the segment's length in `world` lets it reach that line; a segment too short to reach it lies across the picture,
/// as near to it as it comes. So a limb that reaches towards the camera, and looks larger for it, is not taken to lie
/// flat. A `fieldOfView` of 0 is a picture taken from afar, in which nearer points look no larger. Without a measure
/// of the picture, `world` is given as it is.
std::vector<Landmark> RebuildLimbDepths(std::span<const Landmark> world, std::span<const Landmark> picture,
                                        float aspect, float fieldOfView = kPhotoFieldOfView);

/// The body of what was tracked, with the limbs' depths rebuilt when the tracker gives the body in the picture too.
std::vector<Landmark> BodyWithDepthFromPicture(const TrackedLandmarks& found);

}  // namespace KuvoLab
