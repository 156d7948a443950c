/*
 * Builds one mesh by appending transformed copies of simple shapes; rods are cylinders turned from
 * the up axis, and rings are closed chains of rods.
 */
#include "common/models/marker_mesh.h"

#include "platform/geometry/primitives.h"

namespace Kuvo3 {

void MarkerMesh::Add(const Mesh& shape, const Pose& pose) {
    constexpr Vec3 kTowardsLight{0.25f, 0.87f, 0.42f};
    mesh_.subMeshes.resize(1);
    // Must come before the vertices are appended: with 12 vertices already held, the shape's index
    // 3 becomes 15.
    for (const uint32_t index : At(shape.subMeshes, 0).indices) {
        mesh_.subMeshes[0].indices.push_back(mesh_.VertexCount() + index);
    }
    for (int i = 0; i < shape.VertexCount(); ++i) {
        // The light direction is about one unit long, so brightness runs from 0.5 facing away to 1
        // facing it.
        const float lit = 0.75f + 0.25f * Dot(pose.rotation * At(shape.normals, i), kTowardsLight);
        mesh_.positions.push_back(pose.position + pose.rotation * shape.positions[i]);
        mesh_.colors.push_back(shading_ == Shading::Flat ? color : (color * lit).WithAlpha(color.a));
    }
}

void MarkerMesh::AddRod(Vec3 from, Vec3 to, float radius) {
    Add(*MakeCylinderMesh(radius, Distance(from, to), 5), {(from + to) / 2, Quat::FromTo(kUp, to - from)});
}

void MarkerMesh::AddRing(Vec3 centre, float radius, float wireRadius) {
    constexpr int kSides = 20;
    const auto corner = [&](int i) {
        return centre + Quat::AngleAxis(360.0f * i / kSides, kForward) * kRight * radius;
    };
    for (int i = 0; i < kSides; ++i) AddRod(corner(i), corner(i + 1), wireRadius);
}

}  // namespace Kuvo3
