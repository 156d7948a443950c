#pragma once

#include <vector>

#include "platform/canvas/canvas_element.h"
#include "platform/graphics/material.h"

namespace platform {

struct GraphicVertex {
    Vec2 position;
    Vec2 uv;
    Color color = kWhite;  ///< Multiplied by the graphic's colour.
};

/// Two-sided triangles in the space of a graphic's rectangle.
struct GraphicMesh {
    std::vector<GraphicVertex> vertices;
    std::vector<uint32_t> indices;

    /// Returns the index of the vertex.
    uint32_t AddVertex(const GraphicVertex& vertex);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    /// The corners go round the quad.
    void AddQuad(const std::array<GraphicVertex, 4>& corners);
    void AddRect(const Rect& rect, const Rect& uvs = {0, 0, 1, 1}, Color color = kWhite);
};

/// Something that a canvas draws while it runs: parents before children, siblings in their order. A subclass fills its
/// own mesh in `BuildMesh` and calls `InvalidateMesh` when that would come out differently.
class Graphic : public CanvasElement {
public:
    Color color = kWhite;
    /// Empty for the canvas's own. Another gets the texture as "_MainTex" and the colour as the vertex colour.
    Shared<Material> material;
    /// Whether pointers hit its rectangle, however transparent it is there.
    bool catchesPointer = true;

    // Requests to work something out again before the next picture. A new rectangle or colour needs none.
    virtual void InvalidateLayout() { ++revision_; }
    virtual void InvalidateMesh();
    virtual void InvalidateMaterial() { ++revision_; }

    /// Empty for plain white.
    virtual Shared<Texture> MainTexture() const { return nullptr; }

    /// Whether the texture holds the coverage of glyphs, drawn for the very pixels that they land on.
    virtual bool IsLettering() const { return false; }

    /// The mesh for this many pixels to a unit, built again only when something that it depends on has changed.
    const GraphicMesh& CurrentMesh(float pixelsPerUnit);

    void AddState(Hasher& state) const override;
    void Describe(Fields& fields) override;

protected:
    /// Fills an empty mesh; by default with the rectangle.
    virtual void BuildMesh(GraphicMesh& mesh);

    /// Adds the public fields that `BuildMesh` reads, so that writing to them needs no `InvalidateMesh`.
    virtual void AddShape(Hasher&) const {}

    /// Of the mesh that is being built.
    float PixelsPerUnit() const { return pixelsPerUnit_; }

private:
    GraphicMesh mesh_;
    float pixelsPerUnit_ = 1;
    uint64_t revision_ = 0;
    uint64_t builtShape_ = 0;
};

}  // namespace platform
