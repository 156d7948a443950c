/*
 * Builds handle meshes from two templates made along +z. AddTube and AddFacetedBone move a
 * template's vertices according to their z, and Append turns the result towards the child and adds
 * it, so that one mesh can gather several segments.
 */
#include "actor/rig/fk/handle_mesh.h"

namespace KuvoLab {
namespace {

constexpr float kTubeRadius = 0.026f;
// The ends are flatter than half spheres, so that both fit on the last joint of a little finger.
constexpr float kTubeEndHeight = 0.018f;
constexpr uint32_t kTubeSides = 12, kRingsPerEnd = 4;

constexpr float kWaistRadius = 0.7f, kWaistZ = 0.9f, kTipZ = 5;

/// Appends a copy of `shape` whose vertices `stretch` has moved, turned towards `direction`.
void Append(Mesh& handle, const Mesh& shape, Vec3 direction, const auto& stretch) {
    // Taken before the new vertices go in: the shape's indices count from its own first vertex and
    // must be shifted past those already there.
    const auto first = static_cast<uint32_t>(handle.positions.size());
    const Quat rotation = Quat::Look(direction);
    // Stretched first and turned after, because stretch tells the parts by z, which works just
    // along the template's axis.
    for (const Vec3 position : shape.positions) handle.positions.push_back(rotation * stretch(position));
    for (const Vec3 normal : shape.normals) handle.normals.push_back(rotation * normal);
    handle.colors.insert(handle.colors.end(), shape.colors.begin(), shape.colors.end());
    handle.subMeshes.resize(1);
    for (const uint32_t index : At(shape.subMeshes, 0).indices) handle.subMeshes[0].indices.push_back(first + index);
}

Vec3 AroundZ(float turns) { return {std::cos(2 * kPi * turns), std::sin(2 * kPi * turns), 0}; }

}  // namespace

Shared<Mesh> MakeTubeTemplate() {
    const auto mesh = MakeShared<Mesh>();
    std::vector<uint32_t>& indices = mesh->subMeshes.emplace_back().indices;
    for (uint32_t ring = 0; ring < 2 * kRingsPerEnd; ++ring) {
        // The widest ring comes twice, once for each end.
        const bool isUpper = ring >= kRingsPerEnd;
        // Rings 0 to 3 climb from -90 to 0 degrees, z 0 to 0.018; rings 4 to 7 from 0 to 90
        // degrees, z 0.036 to 0.054. AddTube pulls the ends apart between rings 3 and 4.
        const float latitude = kPi / 2 * (static_cast<float>(ring - isUpper) / (kRingsPerEnd - 1) - 1);
        const float z = kTubeEndHeight * ((isUpper ? 2 : 1) + std::sin(latitude));
        for (uint32_t side = 0; side < kTubeSides; ++side) {
            const Vec3 outwards = AroundZ(static_cast<float>(side) / kTubeSides) * std::cos(latitude);
            mesh->positions.push_back(outwards * kTubeRadius + kForward * z);
            mesh->normals.push_back(outwards + kForward * std::sin(latitude));
            if (ring == 0) continue;
            const uint32_t a = ring * kTubeSides + side, b = ring * kTubeSides + (side + 1) % kTubeSides;
            indices.insert(indices.end(), {a - kTubeSides, b - kTubeSides, b, a - kTubeSides, b, a});
        }
    }
    return mesh;
}

Shared<Mesh> MakeFacetedTemplate() {
    const auto mesh = MakeShared<Mesh>();
    const auto waist = [](int corner) { return AroundZ((corner + 0.5f) / 4) * kWaistRadius + kForward * kWaistZ; };
    for (int side = 0; side < 4; ++side) {
        const Vec3 a = waist(side), b = waist(side + 1);
        // Faces share no vertices, so each has its own corner colours and flat normals. The two
        // run along the edge a-b in opposite directions, which makes their winding agree.
        mesh->positions.insert(mesh->positions.end(), {kZero, b, a, a, b, kForward * kTipZ});
    }
    constexpr Color kCorners[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<uint32_t>& indices = mesh->subMeshes.emplace_back().indices;
    for (uint32_t vertex = 0; vertex < mesh->positions.size(); ++vertex) {
        indices.push_back(vertex);
        mesh->colors.push_back(kCorners[vertex % 3]);
    }
    return mesh;
}

void AddTube(Mesh& handle, const Mesh& tube, const HandleSegment& segment, float thickness) {
    const float top = tube.LocalBounds().max.z, gap = segment.length / 10;
    // For length 1 and thickness 1 the gap is 0.1 and the top 0.054, so the upper end shifts by
    // 0.746 and finishes at 0.8.
    const float upperShift = segment.length - 2 * gap - top * thickness, lowerShift = segment.isOffset ? gap : 0;
    Append(handle, tube, segment.direction, [&](Vec3 position) {
        return position * thickness + kForward * (position.z > top / 2 ? upperShift : lowerShift);
    });
}

void AddFacetedBone(Mesh& handle, const Mesh& bone, const HandleSegment& segment, float thickness) {
    // Comes from the vertices themselves, so the exact comparison below finds the tip.
    const float tip = bone.LocalBounds().max.z;
    Append(handle, bone, segment.direction,
           [&](Vec3 position) { return position.z == tip ? kForward * segment.length : position * (thickness / 2); });
    handle.RecalculateNormals();
}

}  // namespace KuvoLab
