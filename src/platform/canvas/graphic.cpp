/*
 * Keeps a mesh for each graphic and rebuilds it when a hash of its rectangle, the pixel density
 * and the subclass's shape fields differs from that of the last build. InvalidateMesh covers what
 * the hash cannot see.
 */
#include "platform/canvas/graphic.h"

#include "platform/scene/fields.h"

namespace platform {

uint32_t GraphicMesh::AddVertex(const GraphicVertex& vertex) {
    vertices.push_back(vertex);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void GraphicMesh::AddQuad(const std::array<GraphicVertex, 4>& corners) {
    const auto first = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first, first + 2, first + 3);
}

void GraphicMesh::AddRect(const Rect& rect, const Rect& uvs, Color color) {
    const auto corner = [&](Vec2 at) {
        return GraphicVertex{rect.Min() + rect.Size() * at, uvs.Min() + uvs.Size() * at, color};
    };
    AddQuad({corner({0, 0}), corner({0, 1}), corner({1, 1}), corner({1, 0})});
}

void Graphic::InvalidateMesh() {
    ++revision_;
    // Zero stands for nothing built, so the next CurrentMesh builds even if the hash would come
    // out the same.
    builtShape_ = 0;
}

const GraphicMesh& Graphic::CurrentMesh(float pixelsPerUnit) {
    Hasher shape;
    AddShape(shape.Add(GetRect().LocalRect(), pixelsPerUnit));
    if (std::exchange(builtShape_, shape.Value()) == shape.Value()) return mesh_;

    pixelsPerUnit_ = pixelsPerUnit;
    mesh_.vertices.clear();
    mesh_.indices.clear();
    const bool built = Guarded([this] {
        BuildMesh(mesh_);
        for (const uint32_t index : mesh_.indices) At(mesh_.vertices, index);
    });
    // Drops a half-filled mesh. The new hash is already stored, so a failed build is not repeated
    // on each call but waits for a change.
    if (!built) mesh_ = {};
    return mesh_;
}

// The colour counts here but not in CurrentMesh, so a new tint changes the state without
// rebuilding vertices.
void Graphic::AddState(Hasher& state) const { AddShape(state.Add(color, material.get(), revision_)); }

void Graphic::Describe(Fields& fields) {
    fields("color", color);
    fields("material", material);
    fields("catchesPointer", catchesPointer);
}

void Graphic::BuildMesh(GraphicMesh& mesh) { mesh.AddRect(GetRect().LocalRect()); }

}  // namespace platform
