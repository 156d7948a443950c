#pragma once

#include "content/modelling/shape.h"

// Closed shapes to start from. Texture coordinates run once around and once along each.

namespace content {

/// A slice through a limb or a leg of furniture, level in x and z.
struct Section {
    Vec3 centre;
    Vec2 radius;           ///< Along x and z. Zero closes the shape in a point.
    float squareness = 2;  ///< 2 is an ellipse; more tends to a rectangle, less to a diamond.
};

/// The point of a unit section at `degrees` from +z towards +x, as x and z.
Vec2 AroundSection(float degrees, float squareness = 2);

/// A skin over rings of equal length, with flat caps. Each ring runs clockwise as seen from the next; a ring whose
/// points coincide becomes a tip.
Shape Loft(const std::vector<std::vector<Vec3>>& rings);

/// A skin over sections that are listed from the bottom up.
Shape Loft(const std::vector<Section>& sections, int sides = 24);

/// A profile of (radius, height), from the bottom up, turned about the y axis.
Shape Lathe(const std::vector<Vec2>& profile, int sides = 32);

Shape Ellipsoid(Vec3 centre, Vec3 radii, int sides = 24);

/// A round tube along a path.
Shape Sweep(const std::vector<Vec3>& path, float radius, int sides = 12);

/// Each side shows the whole texture. `steps` is the number of faces across each half of a rounded edge.
Shape RoundedBox(Vec3 centre, Vec3 size, float radius, int steps = 2);

}  // namespace content
