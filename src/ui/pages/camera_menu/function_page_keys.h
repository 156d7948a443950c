#pragma once

// What the function pages and the effects page add to the camera pages' rows: keys that are not single curves,
// and the numbers that their fields show and take.

#include <optional>
#include <string>
#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {
class ArchiveCamera;
}

namespace KuvoLab::FunctionPageKeys {

/// Keys a whole-number setting on the camera at the current frame, stepping from key to key.
void KeyStep(Kuvo3::ArchiveCamera& camera, const std::string& curve, int value);
/// Keys a clip plane on its own channel.
void KeyClipPlane(Kuvo3::ArchiveCamera& camera, bool isFar, float value);

/// The float's plain decimal text to two places: 50, 0.3, 12.5, 0.2 for 0.195.
std::string TwoPlaces(float value);

}  // namespace KuvoLab::FunctionPageKeys
