#pragma once

#include <functional>

#include "content/modelling/shape.h"

// For making a garment out of the surface that it covers.

namespace content {

/// A number for each place. As an outline it is the metres by which the place lies inside, and negative outside.
using Field = std::function<float(Vec3 position)>;

/// Moves each point along its normal.
Shape Inflated(Shape shape, const Field& distance);

/// Lets the surface span its hollows as cloth does, the more where `tension` is nearer 1 than 0. No point moves
/// inwards.
Shape Draped(Shape shape, const Field& tension, int passes);

/// Cuts the faces along the outline, and gives those inside it the material.
Shape WithPatch(Shape shape, const Field& outline, int material);
/// Cuts the faces along the outline, and keeps those inside it.
Shape Trimmed(Shape shape, const Field& outline);

/// Turns the open borders inwards by `depth`, so that the cloth has a thickness and nobody looks under it.
Shape Hemmed(Shape shape, const Field& depth);

/// Quads between rows of points, with the texture coordinates given beside them. It faces whoever sees its rows run to
/// the right and follow each other downwards.
struct Stitch {
    Point point;
    Vec2 uv;
};
Shape Sheet(const std::vector<std::vector<Stitch>>& rows);

/// The same surface, facing the other way.
Shape InsideOut(Shape shape);

}  // namespace content
