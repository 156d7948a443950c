/*
 * Derives bounds, normals and tangents from a mesh's lists, and checks that those lists agree.
 * Bounds are cached against the resource's version, so edits made directly to the lists need
 * `MarkChanged` to show up, while the methods here that write call it themselves. Normals and
 * tangents share one scheme: each triangle adds to a sum at its three corners, and the sums are
 * then turned into directions.
 */
#include "platform/geometry/mesh.h"

namespace platform {
namespace {

template <class Visit>
void ForEachTriangle(const Mesh& mesh, Visit visit) {
    for (const SubMesh& part : mesh.subMeshes) {
        if (part.topology != Topology::Triangles) continue;
        // Adding 2 to `i` rather than subtracting it from the unsigned size keeps an empty list
        // from wrapping around. Leftover indices are skipped: 7 of them give the triangles at 0
        // and 3.
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            visit(part.indices[i], part.indices[i + 1], part.indices[i + 2]);
        }
    }
}

void RequireEntryPerVertex(const Mesh& mesh, size_t count, std::string_view what) {
    // A count of 0 means that the optional list is absent, which is allowed.
    if (count != 0 && count != mesh.positions.size()) {
        throw Error("The mesh \"{}\" has {} {} for {} vertices", mesh.name, count, what, mesh.positions.size());
    }
}

void RequireFit(const Mesh& mesh, const BlendShape& shape) {
    for (const BlendShapeFrame& frame : shape.frames) {
        if (frame.positions.size() != mesh.positions.size()) {
            throw Error("The blend shape \"{}\" of the mesh \"{}\" moves {} of its {} vertices", shape.name, mesh.name,
                        frame.positions.size(), mesh.positions.size());
        }
        RequireEntryPerVertex(mesh, frame.normals.size(), "blend-shape normals");
        RequireEntryPerVertex(mesh, frame.tangents.size(), "blend-shape tangents");
    }
}

/// A sum of tiny triangles is too short for `Normalize`, but has a direction all the same.
Vec3 DirectionOr(Vec3 sum, Vec3 fallback) {
    // Dividing by the sum of the absolute components first brings the length to between about 0.58
    // and 1, so (0, 2e-20, 0) becomes (0, 1, 0) before it is normalized.
    const Vec3 direction = Normalize(sum * SafeReciprocal(Dot(Abs(sum), kOne)));
    return direction == kZero ? fallback : direction;
}

}  // namespace

int Mesh::TriangleCount() const {
    size_t count = 0;
    // The division is done per sub-mesh, because a triangle cannot span two: 4 and 5 indices make
    // 1 + 1 triangles, not 3.
    for (const SubMesh& part : subMeshes) count += part.topology == Topology::Triangles ? part.indices.size() / 3 : 0;
    return static_cast<int>(count);
}

Bounds Mesh::LocalBounds() const {
    if (std::exchange(boundsVersion_, Version()) != Version()) bounds_ = Bounds::Around(positions);
    return bounds_;
}

Bounds Mesh::SubMeshBounds(int subMesh) const {
    // The exchange stores the current version and yields the previous one. The count is compared
    // too, since sub-meshes can be added or removed without a new version.
    if (std::exchange(subMeshBoundsVersion_, Version()) != Version() || subMeshBounds_.size() != subMeshes.size()) {
        subMeshBounds_.clear();
        for (const SubMesh& part : subMeshes) {
            Bounds box{kZero, kZero};
            for (size_t i = 0; i < part.indices.size(); ++i) {
                const Vec3 point = At(positions, part.indices[i]);
                // Starting from the first point keeps the origin out of the box: vertices from x =
                // 5 to 7 would otherwise give 0 to 7. Only an empty sub-mesh keeps the zero box.
                if (i == 0) box = {point, point};
                box.Encapsulate(point);
            }
            subMeshBounds_.push_back(box);
        }
    }
    return At(subMeshBounds_, subMesh);
}

std::optional<int> Mesh::FindBlendShape(std::string_view shapeName) const {
    const auto shape = std::ranges::find(blendShapes, shapeName, &BlendShape::name);
    if (shape == blendShapes.end()) return std::nullopt;
    return static_cast<int>(shape - blendShapes.begin());
}

void Mesh::AddBlendShape(BlendShape shape) {
    // Both checks come before the list is touched, so a throw leaves the mesh as it was.
    if (FindBlendShape(shape.name)) throw Error("The mesh \"{}\" already has a blend shape \"{}\"", name, shape.name);
    RequireFit(*this, shape);
    blendShapes.push_back(std::move(shape));
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> sums(positions.size());
    ForEachTriangle(*this, [&](uint32_t a, uint32_t b, uint32_t c) {
        // The cross product is twice as long as the triangle's area, so large triangles weigh
        // more: legs of 1 and 1 add a length of 1, legs of 2 and 2 add 4.
        const Vec3 area = Cross(At(positions, b) - At(positions, a), At(positions, c) - At(positions, a));
        for (const uint32_t corner : {a, b, c}) sums[corner] += area;
    });
    // A vertex that no triangle uses has a zero sum and gets `kUp`.
    for (Vec3& sum : sums) sum = DirectionOr(sum, kUp);
    normals = std::move(sums);
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    if (normals.empty()) RecalculateNormals();
    // The loops below index positions, normals and texture coordinates unchecked, so lengths and
    // indices must be proven first.
    Validate();
    std::vector<Vec3> alongU(positions.size()), alongV(positions.size());
    ForEachTriangle(*this, [&](uint32_t a, uint32_t b, uint32_t c) {
        if (uvs.empty()) return;
        const Vec3 ab = positions[b] - positions[a], ac = positions[c] - positions[a];
        const Vec2 uvAb = uvs[b] - uvs[a], uvAc = uvs[c] - uvs[a];
        // The sign stands in for dividing by the area in texture space, so an area of zero does no
        // harm. With ab = (1, 0, 0), ac = (0, 1, 0), uvAb = (-1, 0) and uvAc = (0, 1) it is -1,
        // and `alongU` gains (-1, 0, 0), the way u rises.
        const float winding = Sign(Cross(uvAb, uvAc));
        for (const uint32_t corner : {a, b, c}) {
            alongU[corner] += (ab * uvAc.y - ac * uvAb.y) * winding;
            alongV[corner] += (ac * uvAb.x - ab * uvAc.x) * winding;
        }
    });
    tangents.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // Projecting before normalizing makes the tangent both perpendicular to the normal and of
        // unit length. Without texture coordinates the sums are zero and any perpendicular serves.
        const Vec3 tangent = DirectionOr(ProjectOnPlane(alongU[i], normals[i]), AnyPerpendicular(normals[i]));
        tangents[i] = ToVec4(tangent, Sign(Dot(Cross(normals[i], tangent), alongV[i])));
    }
    MarkChanged();
}

void Mesh::Validate() const {
    RequireEntryPerVertex(*this, normals.size(), "normals");
    RequireEntryPerVertex(*this, tangents.size(), "tangents");
    RequireEntryPerVertex(*this, uvs.size(), "texture coordinates");
    RequireEntryPerVertex(*this, colors.size(), "colours");
    RequireEntryPerVertex(*this, boneWeights.size(), "bone weights");
    for (const BlendShape& shape : blendShapes) RequireFit(*this, shape);
    for (const SubMesh& part : subMeshes) {
        if (part.indices.size() % (part.topology == Topology::Triangles ? 3 : 2) != 0) {
            throw Error("The mesh \"{}\" has a sub-mesh that ends in the middle of a primitive", name);
        }
        // `std::ranges::max` must not be given an empty range, hence the test before it.
        if (!part.indices.empty() && std::ranges::max(part.indices) >= positions.size()) {
            throw Error("The mesh \"{}\" refers to vertex {} of {}", name, std::ranges::max(part.indices),
                        VertexCount());
        }
    }
    for (const BoneWeights& vertex : boneWeights) {
        for (size_t i = 0; i < vertex.bones.size(); ++i) {
            // An unused slot has weight 0 and may name any bone, so default weights pass even
            // without bind poses.
            if (vertex.weights[i] != 0 && vertex.bones[i] >= bindPoses.size()) {
                throw Error("The mesh \"{}\" refers to bone {} of {}", name, vertex.bones[i], bindPoses.size());
            }
        }
    }
}

}  // namespace platform
