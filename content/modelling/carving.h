#pragma once

#include "content/modelling/shape.h"

// Flowing forms from their outlines, as a carver draws them on two sides of a block.

namespace content {

/// The way a carving runs. Its slices lie in the other two axes: y and z, x and z, or x and y.
enum class Along { X, Y, Z };

struct Slice {
    float at = 0;
    Vec2 first, second;    ///< From where to where it reaches on each of the other axes.
    float squareness = 2;  ///< As in a `Section`.
    float egg = 0;         ///< The share by which it narrows towards the high end of `second` and widens at the low.
    /// Bends it out of its plane: at the low and the high end of `first`, then of `second`.
    Vec4 lift = {};
};

/// Rounds off an end, carrying on as the surface arrives there.
struct End {
    float depth = 0;  ///< How far it goes past the slice.
    float flat = 0;   ///< The share of the slice's width that stays flat; 0 makes a dome.
    int rows = 3;
};

struct Carving {
    Along along = Along::Y;
    int sides = 16;
    float spacing = 0;  ///< Between rings, roughly; 0 puts them at the slices only.
    End start = {}, finish = {};
    float crowding = 0;  ///< From 0 to below 1: draws the points of each ring towards the high end of `second`.
};

/// A closed, smooth surface through two or more slices, which are listed in rising order.
Shape Carved(const Carving& carving, const std::vector<Slice>& slices);

/// Drags the surface around a place, less and less out to about twice `reach`.
struct Pull {
    Vec3 at, reach, by;
};

/// Pulls are given on the side of +x and apply to both.
Shape Pulled(Shape shape, const std::vector<Pull>& pulls);

}  // namespace content
