#pragma once

#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/device/landmark_tracker.h"

// One picture shows where the joints are across it far better than how near each lies to the camera. A limb of known
// length that looks as long as that in the picture lies across it, and one that looks shortened can reach towards or
// away from the camera only as far as its shortening allows; the guess of its depth is held to that.

namespace KuvoLab {

/// Picture heights for each metre of the body: how long the trunk's sides look in the picture against how long they
/// are. The longer of the two is taken, since a trunk leans towards the camera less often than it turns. Zero when the
/// picture gives no measure.
float PictureScale(std::span<const Landmark> world, std::span<const Landmark> picture, float aspect);

/// The body's points in metres from the middle of the hips (x to the right, y down, z away from the camera), with x
/// and y from where the picture shows them and the limbs' depths held to what the picture allows. `world` is the body
/// as measured in metres, whose depths are guessed, and `picture` the same points in shares of a picture `aspect`
/// times as wide as it is high. Each segment of a limb keeps the length that `world` gives it: its far end lies as
/// much nearer to or further from the camera than its near end as `world` says, but no more than that length and its
/// length in the picture leave room for. The whole body is taken to be about as far from the camera, as it is in a
/// photo of a person. Without a measure of the picture, `world` is given as it is.
std::vector<Landmark> RebuildLimbDepths(std::span<const Landmark> world, std::span<const Landmark> picture,
                                        float aspect);

/// The body of what was tracked, with the limbs' depths rebuilt when the tracker gives the body in the picture too.
std::vector<Landmark> BodyWithDepthFromPicture(const TrackedLandmarks& found);

}  // namespace KuvoLab
