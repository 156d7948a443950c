#pragma once

#include <functional>

#include "content/modelling/shape.h"
#include "platform/image/image.h"

namespace content {

/// A square picture from the colour at each texture coordinate.
Image PaintSquare(int size, const std::function<Color(Vec2 uv)>& colorAt);

/// The texture of one of a shape's materials, from the colour at each place on the surface. Colours spread into
/// the gaps between the faces, so that seams do not show from any distance.
Image PaintSurface(const Shape& shape, int material, int size, const std::function<Color(Vec3 position)>& colorAt);

}  // namespace content
