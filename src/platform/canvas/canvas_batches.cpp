#include "platform/canvas/canvas_batches.h"

#include "platform/base/engine_local.h"
#include "platform/graphics/gpu.h"

namespace platform {
namespace {

/// The passes of the canvas shader.
constexpr int kOverlayPass = 0, kDepthTestedPass = 1;

struct StandardLooks {
    Material picture{"Kuvo/Canvas"}, lettering{"Kuvo/Canvas"};
    Name mainTexture = "_MainTex";

    StandardLooks() { lettering.SetKeyword("LETTERING", true); }
};

}  // namespace

void CanvasBatches::Clear() {
    mesh_.positions.clear();
    mesh_.uvs.clear();
    mesh_.colors.clear();
    for (SubMesh& subMesh : mesh_.subMeshes) subMesh.indices.clear();
    mesh_.MarkChanged();
    looks_.clear();
}

void CanvasBatches::Add(Graphic& graphic, const GraphicPlacement& placement) {
    const GraphicMesh& source = graphic.CurrentMesh(placement.pixelsPerUnit);
    if (source.indices.empty()) return;

    const Color tint = graphic.color.WithAlpha(graphic.color.a * placement.alpha);
    Vec2 low{kInfinity, kInfinity}, high = -low;
    placed_.clear();
    for (const GraphicVertex& vertex : source.vertices) {
        const Vec3 position = placement.matrix.TransformPoint(ToVec3(vertex.position));
        placed_.push_back({position, vertex.uv, vertex.color * tint});
        low = Min(low, position.XY());
        high = Max(high, position.XY());
    }
    const Rect clip = placement.clip.value_or(Rect{});
    if (placement.clip && (low.x >= clip.Max().x || low.y >= clip.Max().y || high.x <= clip.x || high.y <= clip.y)) {
        return;
    }

    std::vector<uint32_t>& indices = IndicesFor({graphic.MainTexture(), graphic.material, graphic.IsLettering()});
    if (!placement.clip || (clip.Contains(low) && clip.Contains(high))) {
        const auto first = static_cast<uint32_t>(mesh_.positions.size());
        for (const Vertex& vertex : placed_) Append(vertex);
        for (const uint32_t index : source.indices) indices.push_back(first + index);
        return;
    }
    for (size_t i = 0; i + 2 < source.indices.size(); i += 3) {
        const uint32_t* const corners = &source.indices[i];
        AppendClipped({placed_[corners[0]], placed_[corners[1]], placed_[corners[2]]}, clip, indices);
    }
}

std::vector<uint32_t>& CanvasBatches::IndicesFor(Look look) {
    if (looks_.empty() || looks_.back() != look) looks_.push_back(std::move(look));
    if (mesh_.subMeshes.size() < looks_.size()) mesh_.subMeshes.emplace_back();
    return mesh_.subMeshes[looks_.size() - 1].indices;
}

uint32_t CanvasBatches::Append(const Vertex& vertex) {
    mesh_.positions.push_back(vertex.position);
    mesh_.uvs.push_back(vertex.uv);
    mesh_.colors.push_back(vertex.color);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void CanvasBatches::AppendClipped(const std::array<Vertex, 3>& triangle, const Rect& clip,
                                  std::vector<uint32_t>& indices) {
    // Each side adds at most one corner in exact arithmetic; the rest is room for rounding.
    std::array<Vertex, 16> polygon{triangle[0], triangle[1], triangle[2]}, kept;
    int count = 3;
    for (int side = 0; side < 4; ++side) {
        const int axis = side % 2;
        const auto depthInside = [&](const Vertex& vertex) {
            return side < 2 ? vertex.position[axis] - clip.Min()[axis] : clip.Max()[axis] - vertex.position[axis];
        };
        int keptCount = 0;
        for (int i = 0; i < count; ++i) {
            const Vertex &from = polygon[i], &to = polygon[(i + 1) % count];
            const float a = depthInside(from), b = depthInside(to);
            if (a >= 0) kept[keptCount++] = from;
            if (a * b < 0) {
                const float t = a / (a - b);
                kept[keptCount++] = {Lerp(from.position, to.position, t), Lerp(from.uv, to.uv, t),
                                     Lerp(from.color, to.color, t)};
            }
        }
        polygon = kept;
        count = keptCount;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t index = Append(polygon[i]);
        if (i >= 2) indices.insert(indices.end(), {index - i, index - 1, index});
    }
}

uint64_t CanvasBatches::Fingerprint() const {
    Hasher sum;
    for (const Look& look : looks_) {
        // Glyphs that others add to the atlas change nothing here.
        if (look.texture && !look.lettering) sum.Add(look.texture->Version(), look.texture->filter);
        if (look.material) sum.Add(look.material->Fingerprint());
    }
    return sum.Value();
}

void CanvasBatches::Draw(const Mat4& toWorld, bool depthTested) {
    const StandardLooks& standard = EngineLocal<StandardLooks>();
    for (int subMesh = 0; const Look& look : looks_) {
        const Material& material = look.material    ? *look.material
                                   : look.lettering ? standard.lettering
                                                    : standard.picture;
        // A material's own texture shows when the graphic brings none.
        overrides_.Clear();
        if (look.texture) overrides_.SetTexture(standard.mainTexture, look.texture);
        const int pass = depthTested && !look.material ? kDepthTestedPass : kOverlayPass;
        Gpu::DrawMesh(mesh_, toWorld, material, {.subMesh = subMesh++, .pass = pass, .overrides = &overrides_});
    }
    overrides_.Clear();
}

}  // namespace platform
