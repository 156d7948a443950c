#pragma once

#include <memory>
#include <optional>

#include "platform/geometry/mesh.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace platform {

/// A copy of one version of a mesh's triangles, arranged for rays.
class TriangleTree {
public:
    struct Hit {
        float steps;  ///< In lengths of the ray's direction.
        Vec3 normal;
    };

    /// The tree that somebody already holds for this version of the mesh, or a new one. A faulty mesh is logged and
    /// gives an empty tree.
    static std::shared_ptr<TriangleTree> For(const Mesh& mesh);

    explicit TriangleTree(const Mesh& mesh);
    ~TriangleTree();

    uint64_t MeshVersion() const { return meshVersion_; }
    std::optional<Hit> Raycast(Vec3 origin, Vec3 direction, bool twoSided) const;

private:
    void CopyTriangles(const Mesh& mesh);

    uint64_t meshVersion_;
    Bounds bounds_;
    std::vector<Vec3> positions_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace platform
