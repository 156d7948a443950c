/*
 * Edits an open or closed surface by moving its points along their normals, by cutting its faces
 * along a field, or by adding faces at its borders. The cutting and hemming steps look up edges by
 * their point numbers, so they need faces that share points and wind the same way. Trimmed is
 * built on WithPatch: it marks what lies outside with a temporary material and then removes it.
 * Sheet instead makes a new surface from rows of stitches.
 */
#include "content/modelling/tailoring.h"

#include <algorithm>
#include <set>

#include "content/modelling/cage.h"

namespace content {
namespace {

using Edge = std::pair<int, int>;

// Visits the edges in winding order, the closing one included. Two faces that meet at an edge
// therefore visit it in opposite directions, which Draped and Hemmed rely on.
template <class Visit>
void ForEachEdge(const Face& face, Visit visit) {
    for (size_t i = 0; i < face.corners.size(); ++i)
        visit(face.corners[i], face.corners[(i + 1) % face.corners.size()]);
}

}  // namespace

Shape Inflated(Shape shape, const Field& distance) {
    // Taken before anything moves, so that points moved earlier do not bend the normals of later
    // ones.
    const std::vector<Vec3> normals = PointNormals(shape);
    for (size_t i = 0; Point & point : shape.points) point.position += normals[i++] * distance(point.position);
    return shape;
}

Shape Draped(Shape shape, const Field& tension, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        // Near neighbours count for more, so that an uneven mesh does not pull a flat place into a bump.
        std::vector<Vec4> pulls(shape.points.size());
        for (const Face& face : shape.faces) {
            ForEachEdge(face, [&](const Corner& from, const Corner& to) {
                const Vec3 along = shape.points[to.point].position - shape.points[from.point].position;
                // Sums unit directions in x, y and z and the reciprocal lengths in w. Their
                // quotient is the mean offset to the neighbours, weighted by 1 / length.
                pulls[from.point] += ToVec4(along, 1) * SafeReciprocal(Length(along));
            });
        }
        const std::vector<Vec3> normals = PointNormals(shape);
        for (size_t i = 0; i < pulls.size(); ++i) {
            Vec3& position = shape.points[i].position;
            // Neighbours 1 and 2 away that stand 0.5 and 0 higher along the normal give 0.5 / 1.5
            // = 0.33; at full tension the point then rises by 0.7 of that, 0.23. A negative mean
            // marks a bulge, which stays put.
            const float outwards = Dot(pulls[i].XYZ(), normals[i]) * SafeReciprocal(pulls[i].w);
            position += normals[i] * std::max(outwards, 0.0f) * 0.7f * tension(position);
        }
    }
    return shape;
}

// The outline is sampled at the points only, so a detail that falls between them makes no cut. A
// depth of exactly 0 counts as outside.
Shape WithPatch(Shape shape, const Field& outline, int material) {
    std::vector<float> depths;
    for (const Point& point : shape.points) depths.push_back(outline(point.position));

    std::map<Edge, int> crossings;
    const auto crossing = [&](const Corner& from, const Corner& to) {
        // Never right at a point, which would leave a face without area and so without a normal.
        const float share = Clamp(depths[from.point] / (depths[from.point] - depths[to.point]), 0.02f, 0.98f);
        // The face across the edge finds the point made here instead of adding its own, which
        // keeps the surface joined along the cut. The texture coordinates still come from the face
        // at hand, as they may differ at a seam.
        const auto [known, isNew] = crossings.try_emplace(std::minmax(from.point, to.point));
        if (isNew) known->second = shape.Add(shape.points[from.point] * (1 - share) += shape.points[to.point] * share);
        return Corner{known->second, Lerp(from.uv, to.uv, share)};
    };

    // Takes the old faces out, so that the list can be refilled with their parts.
    for (const Face& face : std::exchange(shape.faces, {})) {
        Face inside{{}, material}, outside{{}, face.material};
        ForEachEdge(face, [&](const Corner& from, const Corner& to) {
            const bool isInside = depths[from.point] > 0;
            (isInside ? inside : outside).corners.push_back(from);
            if (isInside == (depths[to.point] > 0)) return;
            // The cut belongs to both parts. A quad with one corner inside becomes a triangle
            // inside and a pentagon outside.
            inside.corners.push_back(crossing(from, to));
            outside.corners.push_back(inside.corners.back());
        });
        for (const Face& part : {inside, outside}) {
            // A face that is not cut leaves one part empty.
            if (part.corners.size() > 2) shape.faces.push_back(part);
        }
    }
    return shape;
}

Shape Trimmed(Shape shape, const Field& outline) {
    // Must not be a material of the shape, since its faces would be removed as well.
    constexpr int kOffcut = -1;
    shape = WithPatch(
        std::move(shape), [&](Vec3 position) { return -outline(position); }, kOffcut);
    std::erase_if(shape.faces, [](const Face& face) { return face.material == kOffcut; });
    return WithoutLoosePoints(std::move(shape));
}

Shape Hemmed(Shape shape, const Field& depth) {
    std::set<Edge> edges;
    for (const Face& face : shape.faces) {
        // Directed edges: one whose reverse is absent has no face on its other side and is an open
        // border.
        ForEachEdge(face, [&](const Corner& from, const Corner& to) { edges.emplace(from.point, to.point); });
    }
    const std::vector<Vec3> normals = PointNormals(shape);
    std::map<int, int> turnedIn;
    const auto below = [&](const Corner& corner) {
        const auto [known, isNew] = turnedIn.try_emplace(corner.point);
        if (isNew) {
            // A copy, so the turned-in point keeps the weights and moves with the border.
            Point point = shape.points[corner.point];
            point.position -= normals[corner.point] * depth(point.position);
            known->second = shape.Add(point);
        }
        return Corner{known->second, corner.uv};
    };
    // Walks a copy, because adding to the list would invalidate the loop.
    for (const Face& face : std::vector(shape.faces)) {
        ForEachEdge(face, [&](const Corner& from, const Corner& to) {
            if (edges.contains({to.point, from.point})) return;
            // Runs along the border against the face beside it, so that the hem continues that
            // face's winding.
            shape.faces.push_back({{to, from, below(from), below(to)}, face.material});
        });
    }
    return shape;
}

Shape Sheet(const std::vector<std::vector<Stitch>>& rows) {
    Shape shape;
    std::vector<std::vector<Corner>> corners;
    for (const std::vector<Stitch>& row : rows) {
        std::vector<Corner>& line = corners.emplace_back();
        for (const Stitch& stitch : row) {
            // A row may repeat a point for a seam in the texture, or return to its first to close a loop.
            const auto same = std::ranges::find_if(line, [&](const Corner& earlier) {
                // Only the current row is searched; points that coincide in different rows stay
                // separate.
                return Distance(shape.points[earlier.point].position, stitch.point.position) < 1e-6f;
            });
            line.push_back({same == line.end() ? shape.Add(stitch.point) : same->point, stitch.uv});
        }
    }
    for (size_t row = 1; row < corners.size(); ++row) {
        const std::vector<Corner>&upper = corners[row - 1], &lower = corners[row];
        // The row above must be at least as long as this one.
        for (size_t i = 1; i < lower.size(); ++i)
            shape.faces.push_back({{upper[i - 1], upper[i], lower[i], lower[i - 1]}});
    }
    return shape;
}

Shape InsideOut(Shape shape) {
    // The winding decides which way a face looks; texture coordinates move with their corners.
    for (Face& face : shape.faces) std::ranges::reverse(face.corners);
    return shape;
}

}  // namespace content
