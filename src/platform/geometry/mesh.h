#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/resource.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"

namespace platform {

enum class Topology { Triangles, Lines };

/// The part of a mesh that is drawn with one material. It may be empty.
struct SubMesh {
    /// The front of a triangle a, b, c is where `Cross(b - a, c - a)` points: from there it looks clockwise.
    std::vector<uint32_t> indices;
    Topology topology = Topology::Triangles;
};

/// The bones that move one vertex. The weights need not sum to 1.
struct BoneWeights {
    std::array<uint16_t, 4> bones{};
    std::array<float, 4> weights{};

    bool operator==(const BoneWeights&) const = default;
};

/// The offsets of a blend shape at one weight. Each list has an entry per vertex; the last two may be empty.
struct BlendShapeFrame {
    float weight = 100;
    std::vector<Vec3> positions, normals, tangents;
};

struct BlendShape {
    std::string name;
    std::vector<BlendShapeFrame> frames;  ///< By rising weight.
};

/// Geometry as plain data, always readable. Every vertex list but `positions` is either empty or as long as that.
/// After changing a mesh that is already in use, call `MarkChanged`.
class Mesh final : public Resource {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;  ///< w is 1 or -1: the bitangent is `Cross(normal, tangent) * w`.
    std::vector<Vec2> uvs;       ///< (0, 0) is the bottom left of a texture.
    std::vector<Color> colors;
    std::vector<BoneWeights> boneWeights;
    std::vector<Mat4> bindPoses;  ///< Per bone, from the mesh's space into the bone's.
    std::vector<SubMesh> subMeshes;
    std::vector<BlendShape> blendShapes;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const;

    /// The box around `positions`, cached until the next `MarkChanged`.
    Bounds LocalBounds() const;
    /// The box around the vertices that one sub-mesh uses, cached like `LocalBounds`. Throws for a missing sub-mesh.
    Bounds SubMeshBounds(int subMesh) const;

    std::optional<int> FindBlendShape(std::string_view shapeName) const;
    /// Appends a shape. Throws when its name is taken or its frames do not fit the mesh.
    void AddBlendShape(BlendShape shape);

    /// Smooth normals from the triangles; vertices that are stored twice keep their hard edge.
    void RecalculateNormals();
    /// Tangents from the normals and texture coordinates.
    void RecalculateTangents();

    /// Throws, naming the mesh and the fault, unless all lists agree in length and every index is in range.
    void Validate() const;

private:
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
    mutable std::vector<Bounds> subMeshBounds_;
    mutable uint64_t subMeshBoundsVersion_ = 0;
};

}  // namespace platform
