#pragma once

#include <optional>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/geometry/mesh.h"

namespace platform {

/// Where and how a graphic appears on its canvas.
struct GraphicPlacement {
    Mat4 matrix;
    float pixelsPerUnit = 1;
    float alpha = 1;
    std::optional<Rect> clip;
};

/// The graphics of one canvas as a single mesh, with a draw call for each run of them that looks alike. Masks cut the
/// triangles themselves, so they work with any material, anywhere in the world, and cost no further calls.
class CanvasBatches {
public:
    void Clear();
    void Add(Graphic& graphic, const GraphicPlacement& placement);

    /// Sums up the content of the textures and materials, which may change while the mesh does not.
    uint64_t Fingerprint() const;

    void Draw(const Mat4& toWorld, bool depthTested);

private:
    struct Look {
        Shared<Texture> texture;
        Shared<Material> material;
        bool lettering = false;

        bool operator==(const Look&) const = default;
    };
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Color color;
    };

    std::vector<uint32_t>& IndicesFor(Look look);
    uint32_t Append(const Vertex& vertex);
    void AppendClipped(const std::array<Vertex, 3>& triangle, const Rect& clip, std::vector<uint32_t>& indices);

    Mesh mesh_;
    std::vector<Look> looks_;  // One for each sub-mesh in use; further sub-meshes are empty and keep their memory.
    std::vector<Vertex> placed_;
    Properties overrides_;
};

}  // namespace platform
