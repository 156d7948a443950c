#pragma once

#include <span>
#include <vector>

#include "platform/image/image.h"
#include "platform/math/vec.h"

namespace platform::tracking {

/// A turned rectangle of a picture, in the picture's pixels from its top left with y downwards. A network sees it
/// upright: its own top is the rectangle's side that `rotation` (radians, clockwise on the screen) turned away from
/// the picture's top.
struct Crop {
    Vec2 center, size;
    float rotation = 0;

    /// A point of the crop, in shares of it from its top left, as a point of the picture.
    Vec2 ToPicture(Vec2 share) const;
    /// The inverse of `ToPicture`.
    Vec2 FromPicture(Vec2 point) const;
};

/// `v` turned by `angle` radians, clockwise on the screen as a crop turns.
Vec2 Turn(Vec2 v, float angle);

/// The rotation that makes the direction from `from` to `to` the crop's upward one.
float UprightRotation(Vec2 from, Vec2 to);

/// A square on `center`, of side `scale` times the distance to `towards`, whose top faces `towards`.
Crop SquareCrop(Vec2 center, Vec2 towards, float scale);

/// The whole picture inside a square with bars on the short sides, as a detector wants it.
Crop Letterbox(int width, int height);

/// The crop, `scale` times as large and square on its long side.
Crop Enlarged(const Crop& crop, float scale);

/// How the picture's values map to the network's.
struct InputFormat {
    int width = 0, height = 0;
    float low = 0, high = 1;     ///< The values of black and of white.
    bool channelsFirst = false;  ///< Three planes instead of one red, green and blue triple a pixel.
};

/// Samples the crop of `picture` (rows from its bottom, as `Image` holds them) into the network's input: red, green
/// and blue, as floats. Outside the picture is black. Where a crop's pixel covers several of the picture's, it takes
/// the mean of several samples, so that a small crop of a large picture aliases less.
void WarpIntoCrop(const Image& picture, const Crop& crop, const InputFormat& format, std::span<float> input);

/// The picture, or when it is larger than `maxSide` on either side, a copy that averages blocks of its pixels to fit.
Image LimitSize(Image picture, int maxSide);

}  // namespace platform::tracking
