#pragma once

#include <span>

#include "platform/geometry/mesh.h"

namespace platform {

/// Writes the positions, normals and tangents of a valid mesh into `result`, moved first by its blend shapes and then
/// by its bones. Shapes beyond `shapeWeights` count as 0. `skinMatrices` has one entry per bind pose. A vertex's bone
/// weights are scaled to sum to 1, and one without any stays where it is.
void Deform(const Mesh& source, std::span<const float> shapeWeights, std::span<const Mat4> skinMatrices, Mesh& result);

}  // namespace platform
