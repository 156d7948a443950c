#pragma once

#include <string>

#include "core/events/event_key.h"

/// What the engine tells the editor about the size of a model that has just come in.
namespace Kuvo3::ModelSizeEvent {
/// (entity index, model name, largest side in metres, scale factor): a model landed far larger or smaller than a
/// figure, and that factor would bring it to a figure's world.
inline constexpr EventKey<int, std::string, float, float> OUT_OF_SCALE{"MODEL_OUT_OF_SCALE"};
}  // namespace Kuvo3::ModelSizeEvent
