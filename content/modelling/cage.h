#pragma once

#include "content/modelling/shape.h"

// For shapes that branch: a patch is skinned over rows of points, and a limb grows from the rim of a hole in it.

namespace content {

/// Numbers of points.
using Row = std::vector<int>;

/// The cells of a patch between two of its rows and two of its columns.
struct Block {
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
};

struct Patch {
    bool closed = false;  ///< Whether each row is a loop.
    /// Its part of the texture, which is shared out by length: u along the rows, and v from row to row.
    Vec2 uvFrom{0, 0}, uvTo{1, 1};
    int material = 0;
    std::vector<Block> holes = {};
};

/// Joins rows of equal length with quads, or with triangles where a row repeats a point. A patch whose first row is a
/// border of the shape continues that surface. Any other faces whoever sees its rows run to the left and rise.
void Skin(Shape& shape, const std::vector<Row>& rows, const Patch& patch = {});

/// The loop around a block: up its first column, along its last row, and back.
Row Rim(const std::vector<Row>& rows, const Block& block);

/// Drops the points that no face uses, and keeps the order of the rest.
Shape WithoutLoosePoints(Shape shape);

/// A soft ridge along a line, or a groove where the height is negative.
struct Stroke {
    Vec3 from, to;
    float radius = 0, height = 0;
};

/// Moves points along their normals. Strokes are given on the side of +x and apply to both.
Shape Sculpted(Shape shape, std::span<const Stroke> strokes);

/// From 0 at `from` smoothly to 1 at `to`, which may be the smaller.
inline float Ramp(float from, float to, float value) { return SmoothStep(InverseLerp(from, to, value)); }

/// 1 at no offset, and a third at an offset of `reach` along any one axis.
template <Vector V>
float Bell(V offset, std::type_identity_t<V> reach) {
    const float far = LengthSquared(offset / reach);
    return far < 9 ? std::exp(-far) * Ramp(9, 4, far) : 0;
}

/// Gives `joint` a share of the point, at the expense of all the others.
void Mix(Weights& weights, int joint, float share);

}  // namespace content
