/*
 * Edits shapes made of points and faces and turns them into meshes. Faces refer to points by
 * number, so whatever joins or mirrors shapes must also renumber corners. Texture coordinates
 * belong to corners, and therefore `ToMesh` may make several vertices of one point. It reduces
 * joint weights with `Heaviest` and cuts faces with `AddTriangles` on the way.
 */
#include "content/modelling/shape.h"

#include <algorithm>
#include <numeric>

namespace content {
namespace {

/// As long as twice the face's area.
Vec3 AreaNormal(const Shape& shape, const Face& face) {
    const auto at = [&](size_t corner) { return shape.points[face.corners[corner].point].position; };
    Vec3 sum;
    // Triangles of the fan that turn the other way subtract, so the sum also holds for a face with
    // a hollow corner.
    for (size_t i = 2; i < face.corners.size(); ++i) sum += Cross(at(i - 1) - at(0), at(i) - at(0));
    return sum;
}

/// `Normalize` takes the normal of a face of a few millimetres for zero.
Vec3 Unit(Vec3 v) { return v * SafeReciprocal(Length(v)); }

BoneWeights Heaviest(const Weights& weights) {
    std::vector<std::pair<int, float>> sorted(weights.begin(), weights.end());
    // Stable, so joints of equal weight keep their order and the choice of four does not vary.
    std::ranges::stable_sort(sorted, std::greater(), &std::pair<int, float>::second);
    // Taking the fifth weight off the others lets a joint fade out rather than drop out.
    const float cut = sorted.size() > 4 && sorted[4].second < sorted[0].second ? sorted[4].second : 0;
    sorted.resize(std::min<size_t>(sorted.size(), 4));
    float sum = 0;
    for (const auto& [joint, weight] : sorted) sum += weight - cut;
    BoneWeights kept;
    for (size_t i = 0; i < sorted.size(); ++i) {
        kept.bones[i] = static_cast<uint16_t>(sorted[i].first);
        kept.weights[i] = (sorted[i].second - cut) * SafeReciprocal(sum);
    }
    return kept;
}

/// A quad is cut along its shorter diagonal, which also keeps mirrored halves alike; the rest are fans.
void AddTriangles(const Mesh& mesh, std::vector<uint32_t> polygon, SubMesh& subMesh) {
    const auto gap = [&](int a, int b) { return Distance(mesh.positions[polygon[a]], mesh.positions[polygon[b]]); };
    // Starting the fan one corner later moves the cut from corners 0 and 2 to corners 1 and 3. The
    // winding stays the same.
    if (polygon.size() == 4 && gap(1, 3) < gap(0, 2)) std::ranges::rotate(polygon, polygon.begin() + 1);
    for (size_t i = 2; i < polygon.size(); ++i) {
        const Vec3 first = mesh.positions[polygon[0]];
        // Leaves out triangles without area, such as those between points in the same place.
        if (Length(Cross(mesh.positions[polygon[i - 1]] - first, mesh.positions[polygon[i]] - first)) < 1e-12f)
            continue;
        subMesh.indices.insert(subMesh.indices.end(), {polygon[0], polygon[i - 1], polygon[i]});
    }
}

}  // namespace

// Adds weights as well as positions, so that points can be averaged by summing and then scaling.
Point& Point::operator+=(const Point& other) {
    position += other.position;
    for (const auto& [joint, weight] : other.weights) weights[joint] += weight;
    return *this;
}

Point Point::operator*(float factor) const {
    Point scaled{position * factor, weights};
    for (auto& [joint, weight] : scaled.weights) weight *= factor;
    return scaled;
}

int Shape::Add(Point point) {
    points.push_back(std::move(point));
    return static_cast<int>(points.size()) - 1;
}

Shape& Shape::operator+=(const Shape& other) {
    // Taken before the points are added: with 6 points here, corner 2 of the other shape becomes
    // 8. Material numbers are not shifted. The other shape must not be this one, as its lists are
    // read while these grow.
    const int first = static_cast<int>(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (Face face : other.faces) {
        for (Corner& corner : face.corners) corner.point += first;
        faces.push_back(std::move(face));
    }
    return *this;
}

Shape Transformed(Shape shape, const Mat4& transform) {
    for (Point& point : shape.points) point.position = transform.TransformPoint(point.position);
    if (transform.Mirrors()) {
        // Mirroring would turn the faces inside out. The first corner stays first, so only the
        // direction changes.
        for (Face& face : shape.faces) std::reverse(face.corners.begin() + 1, face.corners.end());
    }
    return shape;
}

Shape Placed(Shape shape, Vec3 position, Vec3 eulerDegrees) {
    return Transformed(std::move(shape), Mat4::Trs(position, Quat::Euler(eulerDegrees)));
}

Shape WithMaterial(Shape shape, int material) {
    for (Face& face : shape.faces) face.material = material;
    return shape;
}

Shape BoundTo(Shape shape, int joint) {
    for (Point& point : shape.points) point.weights = {{joint, 1}};
    return shape;
}

// `otherSide` gives, for each joint, the number of its counterpart. A joint in the middle should
// name itself.
Shape WithMirrorImage(Shape shape, std::span<const int> otherSide) {
    const Shape image = Transformed(shape, Mat4::Scale({-1, 1, 1}));
    std::vector<int> twins;
    for (const Point& point : image.points) {
        Point twin{point.position};
        for (const auto& [joint, weight] : point.weights) twin.weights[At(otherSide, joint)] = weight;
        if (std::abs(twin.position.x) > 1e-6f) {
            // Added at the end, so the numbers of the original points still hold.
            twins.push_back(shape.Add(twin));
        } else {
            // A point on the mirror plane is its own twin. The list's size before the addition is
            // the number of the point at hand.
            Point& shared = shape.points[twins.emplace_back(static_cast<int>(twins.size()))];
            // Averaging brings x to 0 and balances the weights: a point bound only to a left joint
            // ends up with half on each side.
            shared = (shared += twin) * 0.5f;
        }
    }
    for (Face face : image.faces) {
        for (Corner& corner : face.corners) corner.point = twins[corner.point];
        shape.faces.push_back(std::move(face));
    }
    return shape;
}

std::vector<Vec3> PointNormals(const Shape& shape) {
    std::vector<Vec3> normals(shape.points.size());
    for (const Face& face : shape.faces) {
        // Here each face counts the same whatever its size, unlike in `ToMesh`.
        const Vec3 normal = Unit(AreaNormal(shape, face));
        for (const Corner& corner : face.corners) normals[corner.point] += normal;
    }
    for (Vec3& normal : normals) normal = Unit(normal);
    return normals;
}

// Faces that meet at more than `hardAngle` degrees are shaded with a crease, and 180 or more
// smooths everything. `pointOfVertex`, if given, gets the point's number for each vertex in turn
// and is not emptied first.
Shared<Mesh> ToMesh(const Shape& shape, std::string name, float hardAngle, std::vector<int>* pointOfVertex) {
    // Large faces count for more, so that a flat side stays flat beside its rounded edge.
    std::vector<std::vector<Vec3>> normalsAround(shape.points.size());
    for (const Face& face : shape.faces) {
        for (const Corner& corner : face.corners) normalsAround[corner.point].push_back(AreaNormal(shape, face));
    }
    // One weighted point is enough to give every vertex an entry, which keeps the list in step
    // with the positions.
    const bool skinned = std::ranges::any_of(shape.points, [](const Point& point) { return !point.weights.empty(); });

    const auto mesh = MakeShared<Mesh>();
    mesh->name = std::move(name);
    std::vector<std::vector<uint32_t>> verticesOf(shape.points.size());
    const auto vertexFor = [&](const Corner& corner, Vec3 faceNormal) {
        Vec3 sum;
        for (const Vec3 other : normalsAround[corner.point]) {
            // Neighbours are compared with the corner's own face. At 30 degrees a cube's corner
            // leaves out the other two sides and so becomes three vertices.
            if (hardAngle >= 180 || Angle(Unit(other), faceNormal) <= hardAngle) sum += other;
        }
        const Vec3 normal = Unit(sum);
        // Only vertices of the same point are reused, so separate points in one place stay
        // separate.
        for (const uint32_t vertex : verticesOf[corner.point]) {
            if (Near(mesh->uvs[vertex], corner.uv) && Near(mesh->normals[vertex], normal)) return vertex;
        }
        mesh->positions.push_back(shape.points[corner.point].position);
        mesh->normals.push_back(normal);
        mesh->uvs.push_back(corner.uv);
        if (skinned) mesh->boneWeights.push_back(Heaviest(shape.points[corner.point].weights));
        if (pointOfVertex) pointOfVertex->push_back(corner.point);
        return verticesOf[corner.point].emplace_back(mesh->VertexCount() - 1);
    };

    for (const Face& face : shape.faces) {
        const Vec3 faceNormal = Unit(AreaNormal(shape, face));
        // Skipped before any vertices are made, so a point used only by such faces does not reach
        // the mesh.
        if (faceNormal == kZero) continue;
        std::vector<uint32_t> polygon;
        for (const Corner& corner : face.corners) polygon.push_back(vertexFor(corner, faceNormal));
        // A submesh's place is its material number. A shape that uses only material 2 gets three,
        // the first two empty.
        if (std::ssize(mesh->subMeshes) <= face.material) mesh->subMeshes.resize(face.material + 1);
        AddTriangles(*mesh, std::move(polygon), mesh->subMeshes[face.material]);
    }
    return mesh;
}

}  // namespace content
