#pragma once

#include "core/prelude.h"

namespace platform {
class Button;
}

namespace KuvoLab {

class Kuvo3TestCom;

/// What the developer panels share: their sizes and their way to the host simulator.
namespace DebugPanels {

/// A panel's width, the height of a row of cells, the padding, the height of the title, and the gap that the test
/// scenes keep from the test button panel.
inline constexpr float kWidth = 340, kRow = 54, kPad = 10, kHeader = 52, kCornerPad = 24;

/// The host simulator; throws without one, as the panels work only with it.
Kuvo3TestCom& Simulator();

/// Where a list that drops down below `button` begins.
Vec3 BelowOf(const Button& button);

}  // namespace DebugPanels
}  // namespace KuvoLab
