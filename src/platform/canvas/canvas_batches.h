#pragma once

#include <optional>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/render_target.h"

namespace platform {

/// Where and how a graphic appears on its canvas.
struct GraphicPlacement {
    Mat4 matrix;
    float pixelsPerUnit = 1;
    float alpha = 1;
    std::optional<Rect> clip;
};

/// Where flat canvases are drawn now, while what they lie over moves and is drawn again in full once it stands: a
/// canvas that has not changed since it was last drawn is then laid from a picture of its own, one blend in place of
/// every graphic's. That rounds otherwise by a level here and there, so a picture that is to stand is drawn without it.
struct QuickFlatDrawing {
    Shared<RenderTarget> target;
    Mat4 projection;
};
/// Set by whoever draws the flat canvases, around them; empty while their picture is to stand.
std::optional<QuickFlatDrawing>& QuickFlat();

/// The graphics of one canvas as a single mesh, with a draw call for each run of them that looks alike. Masks cut the
/// triangles themselves, so they work with any material, anywhere in the world, and cost no further calls.
class CanvasBatches {
public:
    void Clear();
    void Add(Graphic& graphic, const GraphicPlacement& placement);

    /// Sums up the content of the textures and materials, which may change while the mesh does not.
    uint64_t Fingerprint() const;

    void Draw(const Mat4& toWorld, bool depthTested);
    /// Flat, into the current target, or laid from the picture of them while `QuickFlat` allows it.
    void DrawFlat();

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

    bool CanBeLaidAsOne() const;
    void CoverDrawnCells(Vec2Int size);

    Mesh mesh_;
    uint64_t builds_ = 0;
    uint64_t drawnState_ = 0;       // Of the graphics when they were last drawn flat.
    Shared<RenderTarget> picture_;  // Of them over transparent black, while they are laid from it.
    Mesh cover_;                    // The cells of the picture that they touch, in its pixels.
    Properties laidInputs_;
    std::vector<Look> looks_;  // One for each sub-mesh in use; further sub-meshes are empty and keep their memory.
    std::vector<Vertex> placed_;
    Properties overrides_;
};

}  // namespace platform
