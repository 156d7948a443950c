#pragma once

#include <string>

#include "core/prelude.h"

/// Tells a picture generator where the camera stands in relation to the actors. Each operation that takes no position
/// goes by the main scene camera.
namespace Kuvo3::AIUtils {

/// Each flag is set when it holds for at least one actor. The front is the world's +z, whichever way an actor faces.
struct CameraDirType {
    bool isFront = false, isBack = false;
    bool isSide = false, isFrontSide = false, isBackSide = false;
    bool isAbove = false, isBelow = false;

    void Dump() const;
};

/// `xy` is the cosine from the actor's up or down beyond which the camera is above or below, and `xz` that from +z or
/// -z beyond which it is in front or behind. A threshold of 0 or less leaves its flags unset.
CameraDirType GetCameraDir(float xy, float xz);
CameraDirType GetCameraDir(float xy, float xz, Vec3 cameraPosition);

/// Such as "front,from above"; empty unless there is exactly one actor.
std::string GetCameraPrompt();
std::string GetCameraPrompt(Vec3 cameraPosition);

/// Whether the view is one that generators draw well: not steeply from above or below.
bool CheckCameraSafeRegion();

/// Whether any actor reaches into the view of the camera that is being shown.
bool ViewHaveActor();

}  // namespace Kuvo3::AIUtils
