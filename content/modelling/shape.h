#pragma once

#include <map>
#include <span>
#include <vector>

#include "content/prelude.h"
#include "platform/geometry/mesh.h"

namespace content {

/// Joint number to its share of a point.
using Weights = std::map<int, float>;

/// A place on a shape. Points can be averaged, weights and all.
struct Point {
    Vec3 position;
    Weights weights = {};

    Point& operator+=(const Point& other);
    Point operator*(float factor) const;
};

struct Corner {
    int point = 0;
    Vec2 uv = {};
};

/// A polygon, clockwise as seen from outside.
struct Face {
    std::vector<Corner> corners;
    int material = 0;  ///< The sub-mesh that it goes to.
};

/// A surface while it is being modelled: polygons that share their points, also across texture seams and hard edges.
struct Shape {
    std::vector<Point> points;
    std::vector<Face> faces;

    /// Gives the new point's number.
    int Add(Point point);
    Shape& operator+=(const Shape& other);
};

// Each of these gives the changed shape, so that they nest.

/// A transform that mirrors keeps the faces turned outwards.
Shape Transformed(Shape shape, const Mat4& transform);
Shape Placed(Shape shape, Vec3 position, Vec3 eulerDegrees = {});
Shape WithMaterial(Shape shape, int material);
/// Rigidly, to one joint.
Shape BoundTo(Shape shape, int joint);

/// The shape and its mirror image in x, joined at the points that lie on that plane. `otherSide` gives each joint's
/// counterpart, where there are weights.
Shape WithMirrorImage(Shape shape, std::span<const int> otherSide = {});

/// Catmull-Clark subdivision: smooth quads that lie a little inside the cage. Open borders become smooth curves.
Shape Subdivided(Shape shape, int levels = 1);

/// The smooth normal at each point.
std::vector<Vec3> PointNormals(const Shape& shape);

/// Triangles, with a sub-mesh per material and, where points have weights, the four heaviest scaled to sum to 1. Edges
/// that bend by more than `hardAngle` degrees are drawn hard. `pointOfVertex` receives where each vertex came from.
Shared<Mesh> ToMesh(const Shape& shape, std::string name, float hardAngle = 50,
                    std::vector<int>* pointOfVertex = nullptr);

}  // namespace content
