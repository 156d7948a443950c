#pragma once

#include <functional>

#include "content/modelling/shape.h"
#include "platform/image/image.h"

namespace content {

/// A square picture from the colour at each texture coordinate.
Image PaintSquare(int size, const std::function<Color(Vec2 uv)>& colorAt);

/// The texture of one of a shape's materials, from the colour at each place on the surface. Colours run a few pixels
/// past the edges of the faces, so that seams do not show.
Image PaintSurface(const Shape& shape, int material, int size, Color background,
                   const std::function<Color(Vec3 position)>& colorAt);

}  // namespace content
