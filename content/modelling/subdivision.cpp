/*
 * Splits polygons into smaller quads and smooths them, one level at a time. A level first adds the
 * face middles, then uses them to place the edge middles while it gathers what surrounds the old
 * points, and only then moves those points and builds the quads. Sums are taken over whole points,
 * so joint weights are smoothed along with positions.
 */
#include "content/modelling/shape.h"

namespace content {
namespace {

struct Edge {
    // Numbers of the face middles in the new shape, not of the faces themselves.
    std::vector<int> faces;
    int middle = -1;
};

/// What a point of the cage is averaged with.
struct Neighbourhood {
    // Sums, not averages; Smoothed divides them.
    Point faces, neighbours, borderNeighbours;
    int edgeCount = 0;
    bool onBorder = false;
};

Point Smoothed(const Point& point, const Neighbourhood& around) {
    if (around.onBorder) return point * 0.75f += around.borderNeighbours * 0.125f;
    if (around.edgeCount == 0) return point;
    const auto n = static_cast<float>(around.edgeCount);
    // The shares sum to 1: with four edges the point keeps 0.5, and the four face middles and four
    // neighbours add 1/16 each.
    return (point * ((n - 2) / n) += around.faces * (1 / (n * n))) += around.neighbours * (1 / (n * n));
}

/// The cage's points keep their numbers; the middles of its faces follow, and then those of its edges.
Shape SubdividedOnce(const Shape& cage) {
    Shape fine{cage.points, {}};
    std::vector<Neighbourhood> around(cage.points.size());
    std::map<std::pair<int, int>, Edge> edges;
    const auto edgeAfter = [&](const Face& face, size_t corner) -> Edge& {
        // The smaller number comes first, so that faces on both sides find the same edge.
        return edges[std::minmax(face.corners[corner].point, face.corners[(corner + 1) % face.corners.size()].point)];
    };

    for (const Face& face : cage.faces) {
        Point sum;
        for (const Corner& corner : face.corners) sum += cage.points[corner.point];
        const int middle = fine.Add(sum * (1.0f / face.corners.size()));
        for (size_t i = 0; i < face.corners.size(); ++i) {
            around[face.corners[i].point].faces += fine.points[middle];
            edgeAfter(face, i).faces.push_back(middle);
        }
    }

    for (auto& [ends, edge] : edges) {
        // One face means an open border; an edge where three or more meet is treated the same way.
        const bool border = edge.faces.size() != 2;
        Point sum;
        for (const auto& [end, other] : {ends, std::pair(ends.second, ends.first)}) {
            sum += cage.points[end];
            (border ? around[end].borderNeighbours : around[end].neighbours) += cage.points[other];
            around[end].onBorder |= border;
            ++around[end].edgeCount;
        }
        if (!border) (sum += fine.points[edge.faces[0]]) += fine.points[edge.faces[1]];
        edge.middle = fine.Add(sum * (border ? 0.5f : 0.25f));
    }

    // Reads the cage, not the points already moved, so the order does not matter.
    for (size_t i = 0; i < cage.points.size(); ++i) fine.points[i] = Smoothed(cage.points[i], around[i]);

    // Counts along with the first loop: face middles were added in face order, directly after the
    // cage's points.
    for (int middle = static_cast<int>(cage.points.size()); const Face& face : cage.faces) {
        const size_t count = face.corners.size();
        Corner centre{middle++};
        for (const Corner& corner : face.corners) centre.uv += corner.uv / static_cast<float>(count);
        const auto edgeMiddle = [&](size_t i) {
            return Corner{edgeAfter(face, i).middle, (face.corners[i].uv + face.corners[(i + 1) % count].uv) / 2};
        };
        for (size_t i = 0; i < count; ++i) {
            // Starts at the old corner and keeps the face's winding, so a polygon with five
            // corners gives five quads that face the same way.
            fine.faces.push_back(
                {{face.corners[i], edgeMiddle(i), centre, edgeMiddle((i + count - 1) % count)}, face.material});
        }
    }
    return fine;
}

}  // namespace

Shape Subdivided(Shape shape, int levels) {
    for (int level = 0; level < levels; ++level) shape = SubdividedOnce(shape);
    return shape;
}

}  // namespace content
