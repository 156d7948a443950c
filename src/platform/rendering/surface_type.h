#pragma once

#include "platform/graphics/material.h"

namespace platform {

/// What a surface does with its alpha: nothing, cut out what is below "_Cutoff", or blend.
enum class SurfaceType { Opaque, Cutout, Transparent };

/// Sets the blending, depth writing, cut-out and queue of a material of any of the "Kuvo/" surface shaders.
void SetSurfaceType(Material& material, SurfaceType type);

/// The same for the toon shader's "_SurfaceTypePreset", which also decides about its outline. Throws unless the preset
/// is from 0 to 13.
void SetToonSurfacePreset(Material& material, int preset);

}  // namespace platform
