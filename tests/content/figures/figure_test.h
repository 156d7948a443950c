/*
 * Opens packages of the installed library by name and flattens meshes into plain triangles for the
 * figure tests. Triangles follow the order of sub-meshes and indices, so lists taken from one mesh
 * in different poses match by index.
 */
#pragma once

#include "content/library.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/renderer.h"
#include "support/runtime_test.h"

namespace content {

inline Package OpenFromLibrary(std::string_view name) {
    return Package(Resources::InstallFolder() / "library" / fmt::format("{}.kvb", name));
}

using Triangle = std::array<Vec3, 3>;

/// Of one sub-mesh, or of all.
inline std::vector<Triangle> TrianglesOf(const Mesh& mesh, std::optional<size_t> subMesh = {}) {
    std::vector<Triangle> triangles;
    for (size_t part = 0; part < mesh.subMeshes.size(); ++part) {
        if (subMesh && part != *subMesh) continue;
        const std::vector<uint32_t>& corners = mesh.subMeshes[part].indices;
        // Indices come in threes; their count has to be a multiple of three.
        for (size_t i = 0; i < corners.size(); i += 3) {
            triangles.push_back(
                {mesh.positions[corners[i]], mesh.positions[corners[i + 1]], mesh.positions[corners[i + 2]]});
        }
    }
    return triangles;
}

}  // namespace content
