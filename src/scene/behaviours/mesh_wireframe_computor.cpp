/*
 * Gives the vertices of a mesh three colours so that the corners of a triangle differ where
 * possible. UpdateMesh writes the result into the shared mesh; the work is a greedy pass over
 * sorted triangles, in which a vertex keeps the first colour it gets.
 */
#include "scene/behaviours/mesh_wireframe_computor.h"

#include <bit>

#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

constexpr Color _COLORS[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

std::vector<uint32_t> TriangleIndices(const Mesh& mesh) {
    std::vector<uint32_t> indices;
    for (const SubMesh& part : mesh.subMeshes) {
        if (part.topology == Topology::Triangles)
            indices.insert(indices.end(), part.indices.begin(), part.indices.end());
    }
    return indices;
}

}  // namespace

void MeshWireframeComputor::UpdateMesh() {
    const Ref<MeshRenderer> renderer = GetComponent<MeshRenderer>();
    if (!GetObject().IsActive() || !renderer || !renderer->IsEnabled() || !renderer->mesh) return;
    renderer->mesh->colors = _SortedColoring(*renderer->mesh);
    renderer->mesh->MarkChanged();
}

std::vector<Color> MeshWireframeComputor::_SortedColoring(const Mesh& mesh) {
    std::vector<Triangle> triangles = _GetSortedTriangles(TriangleIndices(mesh));
    // A greedy result depends on the order of its input. With corners and triangles both sorted,
    // it no longer depends on how the submeshes list them.
    std::ranges::sort(triangles);

    std::vector<Color> colors(mesh.positions.size(), _COLORS[0]);
    std::vector<unsigned> labels(mesh.positions.size());  // The bit of a vertex's colour, or 0 while it has none.
    for (const Triangle& corners : triangles) {
        unsigned taken = 0;
        for (const uint32_t corner : corners) taken |= At(labels, corner);
        for (const uint32_t corner : corners) {
            // A colour given by an earlier triangle stays, even if it clashes here, because that
            // triangle relies on it.
            if (labels[corner] != 0) continue;
            // The two other corners take at most two of the three colours.
            const int firstFree = std::countr_one(taken);
            // Triangle {0, 1, 2} starts with taken = 0 and gets bits 1, 2 and 4, so red, green and
            // blue. For {1, 2, 3}, taken is 2 | 4 = 6, whose lowest bit is free, and vertex 3
            // becomes red.
            labels[corner] = 1u << firstFree;
            colors[corner] = _COLORS[firstFree];
            taken |= labels[corner];
        }
    }
    return colors;
}

auto MeshWireframeComputor::_GetSortedTriangles(std::span<const uint32_t> triangles) -> std::vector<Triangle> {
    // The division drops an incomplete last three, which keeps each subspan below within the
    // input.
    std::vector<Triangle> sorted(triangles.size() / 3);
    for (size_t i = 0; i < sorted.size(); ++i) {
        std::ranges::copy(triangles.subspan(3 * i, 3), sorted[i].begin());
        std::ranges::sort(sorted[i]);
    }
    return sorted;
}

}  // namespace Kuvo3
