#pragma once

#include "core/prelude.h"

namespace platform {
class RectTransform;
}

/// The editor is laid out for one phone screen and scaled on all others.
namespace Kuvo3::KuvoUtils {

/// That screen in pixels, upright.
inline constexpr float UIWidth = 1125, UIHeight = 2436;
/// How much more of the layout a tablet shows.
inline constexpr float UIScaleRatio = 1.5021834f;

/// Whether the screen's diagonal is 7 inches or more. A screen of unknown density counts.
bool IsPad();

/// How large the screen is against the reference one, with more weight on the width.
float GetScreenScaleRatio();

/// The world position of the rectangle's centre, going by its size delta. Pop-up lists open there.
Vec3 GetRectWordPos(const RectTransform& rect);

}  // namespace Kuvo3::KuvoUtils
