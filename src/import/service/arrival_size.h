#pragma once

#include <optional>

#include "core/prelude.h"

namespace platform {
class SceneObject;
}

namespace Kuvo3 {

/// The height of a figure, against which a model that comes in is measured, in metres.
inline constexpr float kFigureHeight = 1.6f;

/// A model that came in far larger or smaller than a figure, and the scale that would bring it to a figure's world.
struct SizeOffer {
    float largestSide = 0;  ///< Metres, as the model arrived.
    float scale = 1;        ///< A power of ten, as a model written in the wrong unit is off by.
};

/// The offer for a model whose largest side is `largestSide` metres: none from a fiftieth of a figure's height up to
/// 25 times it, which the view shows; otherwise the power of ten that brings the side nearest to a figure's height.
/// None for a side that is no positive number.
std::optional<SizeOffer> OfferFor(float largestSide);

/// Measures the shown meshes of a model that has just been put in the scene as entity `index`. One far larger or
/// smaller than a figure is logged and offered to the editor, which says so on screen. Main thread.
void CheckArrivalSize(const platform::SceneObject& model, int index);

}  // namespace Kuvo3
