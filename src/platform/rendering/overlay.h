#pragma once

#include <vector>

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"

namespace platform {

/// Handles, gizmos and guides for one picture, given one shape at a time and drawn in that order. Lines, triangles and
/// quads are in world space, blended by their alpha, two-sided, and show through the scene.
class Overlay {
public:
    /// One pixel wide.
    void AddLine(Vec3 from, Vec3 to, Color color);
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color);
    /// The corners go round the edge.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
    /// All sub-meshes with one pass of a material, which decides about depth and blending. Neither is copied.
    void AddMesh(Shared<const Mesh> mesh, const Mat4& meshToWorld, Shared<Material> material, int pass = 0);

    bool IsEmpty() const { return steps_.empty(); }
    void Clear();

    /// The same for the same shapes.
    uint64_t Fingerprint() const;

    /// Into the current target.
    void Draw();

private:
    /// A mesh of the caller's, or else a run of shapes of one topology, which is a sub-mesh of `shapes_`.
    struct Step {
        Shared<const Mesh> mesh;
        Shared<Material> material;
        Mat4 meshToWorld;
        int pass = 0;
    };

    void AddShape(Topology topology, std::initializer_list<Vec3> corners, Color color);

    std::vector<Step> steps_;
    Mesh shapes_;
    size_t runCount_ = 0;  // Sub-meshes beyond it are empty, and kept for their memory.
    Shared<Material> shapeMaterial_;
};

}  // namespace platform
