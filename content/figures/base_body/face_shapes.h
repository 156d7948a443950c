#pragma once

#include "content/figures/base_body/surface.h"

namespace content::base_body {

struct FaceShape {
    std::string name;           ///< Without a label, as tables name it.
    std::string_view group;     ///< The panel that shows its slider.
    std::string label;          ///< The slider's name.
    std::vector<Vec3> offsets;  ///< For each point of `WholeSurface`.
};

/// The standard face shapes have the names and the order of the engine's `FaceShapeType`.
inline constexpr int kStandardFaceShapeCount = 52;

/// The standard shapes, followed by "Blink", "Smile", the vowels "A", "I", "U", "E" and "O", and four moods.
const std::vector<FaceShape>& FaceShapes();

}  // namespace content::base_body
