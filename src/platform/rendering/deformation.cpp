/*
 * Computes the deformed vertices of a mesh on the CPU. `Deform` starts from a fresh copy of the
 * source's positions, normals and tangents, adds the blend shapes to it, and then skins the sum.
 * The shapes must come first, as their offsets are relative to the unskinned mesh and have to turn
 * with the bones.
 */
#include "platform/rendering/deformation.h"

namespace platform {
namespace {

// Adds offsets rather than replacing values, so several frames and shapes can pile up on one mesh.
// Normals and tangents are skipped where the mesh has none to add to.
void AddFrame(const BlendShapeFrame& frame, float share, Mesh& mesh) {
    for (size_t i = 0; i < frame.positions.size(); ++i) mesh.positions[i] += frame.positions[i] * share;
    if (!mesh.normals.empty()) {
        for (size_t i = 0; i < frame.normals.size(); ++i) mesh.normals[i] += frame.normals[i] * share;
    }
    if (!mesh.tangents.empty()) {
        for (size_t i = 0; i < frame.tangents.size(); ++i) mesh.tangents[i] += ToVec4(frame.tangents[i] * share);
    }
}

/// Blends the two frames around the weight. Before the first frame lies the undeformed mesh, at weight 0.
void AddShape(const BlendShape& shape, float weight, Mesh& mesh) {
    if (weight == 0 || shape.frames.empty()) return;
    size_t upper = 0;
    while (upper + 1 < shape.frames.size() && shape.frames[upper].weight < weight) ++upper;
    const float from = upper > 0 ? shape.frames[upper - 1].weight : 0;
    // With frames at 50 and 100, a weight of 75 takes half of each. Beyond the last frame the line
    // continues: 150 gives shares of 2 and -1.
    const float share = (weight - from) * SafeReciprocal(shape.frames[upper].weight - from);
    AddFrame(shape.frames[upper], share, mesh);
    if (upper > 0) AddFrame(shape.frames[upper - 1], 1 - share, mesh);
}

Mat4 BlendMatrices(const BoneWeights& vertex, std::span<const Mat4> matrices) {
    const float total = vertex.weights[0] + vertex.weights[1] + vertex.weights[2] + vertex.weights[3];
    // The default matrix leaves the vertex in place, which is also why `sum` below has to be
    // zeroed explicitly.
    if (total <= 0) return {};
    Mat4 sum{{Vec4{}, Vec4{}, Vec4{}, Vec4{}}};
    for (size_t i = 0; i < vertex.weights.size(); ++i) {
        // An unused slot's bone index is never looked up.
        if (vertex.weights[i] == 0) continue;
        const Mat4& matrix = matrices[vertex.bones[i]];
        // Weights of 0.5 and 0.3 become 0.625 and 0.375.
        const float share = vertex.weights[i] / total;
        for (int column = 0; column < 4; ++column) sum[column] += matrix[column] * share;
    }
    return sum;
}

/// Unlike `Normalize`, also for the tiny vectors that a model in other units gives.
Vec3 Direction(Vec3 v) { return v * SafeReciprocal(Length(v)); }

/// Goes by the cofactors, so that normals stay at right angles to a surface that a bone scales unevenly.
Vec3 TransformNormal(const Mat4& m, Vec3 normal) {
    // A bone that doubles x turns the normal (1, 1, 0) into the direction of (1, 2, 0), still at
    // right angles to the surface line (1, -1, 0), now (2, -1, 0).
    const Vec3 x = m[0].XYZ(), y = m[1].XYZ(), z = m[2].XYZ();
    return Direction(Cross(y, z) * normal.x + Cross(z, x) * normal.y + Cross(x, y) * normal.z);
}

void Skin(std::span<const BoneWeights> weights, std::span<const Mat4> matrices, Mesh& mesh) {
    for (size_t i = 0; i < weights.size(); ++i) {
        const Mat4 matrix = BlendMatrices(weights[i], matrices);
        mesh.positions[i] = matrix.TransformPoint(mesh.positions[i]);
        if (!mesh.normals.empty()) mesh.normals[i] = TransformNormal(matrix, mesh.normals[i]);
        if (!mesh.tangents.empty()) {
            // Tangents lie in the surface, so they follow the matrix itself; w is no part of the
            // direction and passes unchanged.
            mesh.tangents[i] = ToVec4(Direction(matrix.TransformVector(mesh.tangents[i].XYZ())), mesh.tangents[i].w);
        }
    }
}

}  // namespace

void Deform(const Mesh& source, std::span<const float> shapeWeights, std::span<const Mat4> skinMatrices, Mesh& result) {
    // Copying anew each time keeps one call's deformation from adding to the last.
    result.positions = source.positions;
    result.normals = source.normals;
    result.tangents = source.tangents;
    for (size_t i = 0; i < std::min(shapeWeights.size(), source.blendShapes.size()); ++i) {
        AddShape(source.blendShapes[i], shapeWeights[i], result);
    }
    Skin(source.boneWeights, skinMatrices, result);
    result.MarkChanged();
}

}  // namespace platform
