/*
 * Gathers a canvas's graphics into one mesh and draws it. After `Clear`, `Add` takes the graphics
 * from the bottom up, places their vertices, cuts them to their masks and appends triangles to the
 * sub-mesh of the current look. `Draw` then issues one call for each look. `DrawFlat` either does
 * the same or, once nothing has changed between two calls, keeps a picture of the result and lays
 * that over the target instead.
 */
#include "platform/canvas/canvas_batches.h"

#include "platform/base/engine_local.h"
#include "platform/graphics/gpu.h"

namespace platform {
namespace {

/// The passes of the canvas shader.
constexpr int kOverlayPass = 0, kDepthTestedPass = 1;
/// The pass of the copy shader that lays a premultiplied picture of the target's size over it.
constexpr int kOverPass = 2;

struct StandardLooks {
    Material picture{"Kuvo/Canvas"}, lettering{"Kuvo/Canvas"}, laid{"Hidden/Copy"};
    Name mainTexture = "_MainTex";

    StandardLooks() { lettering.SetKeyword("LETTERING", true); }
};

}  // namespace

std::optional<QuickFlatDrawing>& QuickFlat() { return EngineLocal<std::optional<QuickFlatDrawing>>(); }

void CanvasBatches::Clear() {
    // `DrawFlat` mixes this count into its state, so a rebuilt mesh counts as changed even when
    // its textures and materials are the same.
    ++builds_;
    mesh_.positions.clear();
    mesh_.uvs.clear();
    mesh_.colors.clear();
    for (SubMesh& subMesh : mesh_.subMeshes) subMesh.indices.clear();
    mesh_.MarkChanged();
    looks_.clear();
}

// Nothing is written to the mesh until the graphic is known to show. A hidden one therefore does
// not split a run: of looks A, B, A with B masked away, both As share one draw call.
void CanvasBatches::Add(Graphic& graphic, const GraphicPlacement& placement) {
    const GraphicMesh& source = graphic.CurrentMesh(placement.pixelsPerUnit);
    if (source.indices.empty()) return;

    const Color tint = graphic.color.WithAlpha(graphic.color.a * placement.alpha);
    // The bounds start inside out, so the first vertex sets both ends.
    Vec2 low{kInfinity, kInfinity}, high = -low;
    placed_.clear();
    for (const GraphicVertex& vertex : source.vertices) {
        const Vec3 position = placement.matrix.TransformPoint(ToVec3(vertex.position));
        placed_.push_back({position, vertex.uv, vertex.color * tint});
        low = Min(low, position.XY());
        high = Max(high, position.XY());
    }
    const Rect clip = placement.clip.value_or(Rect{});
    // Bounds that merely touch the mask count as outside: with a mask from 10 to 50, a graphic
    // from 50 to 80 is dropped.
    if (placement.clip && (low.x >= clip.Max().x || low.y >= clip.Max().y || high.x <= clip.x || high.y <= clip.y)) {
        return;
    }

    // The reference holds until the next look is added, which may move the sub-meshes.
    std::vector<uint32_t>& indices = IndicesFor({graphic.MainTexture(), graphic.material, graphic.IsLettering()});
    if (!placement.clip || (clip.Contains(low) && clip.Contains(high))) {
        // The graphic's indices count from its own first vertex. With 100 positions already in the
        // mesh, its index 2 becomes 102.
        const auto first = static_cast<uint32_t>(mesh_.positions.size());
        for (const Vertex& vertex : placed_) Append(vertex);
        for (const uint32_t index : source.indices) indices.push_back(first + index);
        return;
    }
    // Cut triangles share no vertices, since each may gain corners of its own; this is why
    // graphics wholly inside take the shorter way above.
    for (size_t i = 0; i + 2 < source.indices.size(); i += 3) {
        const uint32_t* const corners = &source.indices[i];
        AppendClipped({placed_[corners[0]], placed_[corners[1]], placed_[corners[2]]}, clip, indices);
    }
}

// A look is compared with the last one alone, because order is depth here. Looks A, B, A need
// three sub-meshes: joined to the first, the third would be drawn beneath B.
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

// Cuts the triangle by one side of the mask after another, each side working on what the previous
// one left. Nothing is appended when no corner remains.
void CanvasBatches::AppendClipped(const std::array<Vertex, 3>& triangle, const Rect& clip,
                                  std::vector<uint32_t>& indices) {
    // Each side adds at most one corner in exact arithmetic; the rest is room for rounding.
    std::array<Vertex, 16> polygon{triangle[0], triangle[1], triangle[2]}, kept;
    int count = 3;
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 are the lower x and y bounds, 2 and 3 the upper ones. Depth is positive
        // inside in each case.
        const int axis = side % 2;
        const auto depthInside = [&](const Vertex& vertex) {
            return side < 2 ? vertex.position[axis] - clip.Min()[axis] : clip.Max()[axis] - vertex.position[axis];
        };
        int keptCount = 0;
        for (int i = 0; i < count; ++i) {
            const Vertex &from = polygon[i], &to = polygon[(i + 1) % count];
            const float a = depthInside(from), b = depthInside(to);
            if (a >= 0) kept[keptCount++] = from;
            // Strictly opposite signs mean that the edge crosses the side. A corner exactly on it
            // has depth 0 and is kept once, by the test above. With depths 30 and -10, t is 30 /
            // 40, so the new corner lies three quarters of the way along.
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
        // A fan around the first corner, which `index - i` names: four corners give the triangles
        // 0 1 2 and 0 2 3.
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

// Graphics drawn in turn over transparent black with the canvas's blending, which lets coverage accumulate as alpha,
// leave premultiplied colours that give the same screen when laid over at once. A material of a graphic's own may
// blend otherwise.
bool CanvasBatches::CanBeLaidAsOne() const {
    return std::ranges::none_of(looks_, [](const Look& look) { return look.material != nullptr; });
}

// The first call after a change draws directly, the second makes the picture and later ones reuse
// it.
void CanvasBatches::DrawFlat() {
    const uint64_t state = Hasher().Add(builds_, Fingerprint()).Value();
    // The state is recorded on each call, also when drawing directly, so that the next call can
    // tell whether anything changed.
    const bool still = std::exchange(drawnState_, state) == state;
    const std::optional<QuickFlatDrawing>& quick = QuickFlat();
    // Graphics that change in every frame would only pay for their picture on top of themselves.
    if (!quick || !still || !CanBeLaidAsOne()) {
        // Reuse below checks nothing but the size, so a picture must not outlive the state that it
        // was made from.
        picture_ = nullptr;
        return Draw({}, false);
    }
    if (!picture_ || picture_->Size() != quick->target->Size()) {
        // High range, so that the faint edges of soft shadows keep their colour in premultiplied light.
        picture_ = RenderTarget::Take({.size = quick->target->Size(), .format = PixelFormat::Half}, "Canvas");
        const Gpu::TargetScope scope(picture_, {}, quick->projection);
        Gpu::Clear(Color{0, 0, 0, 0}, false);
        Draw({}, false);
        CoverDrawnCells(picture_->Size());
    }
    // The sub-mesh exists whenever there is a picture, as both are made together. It is empty when
    // no graphic touches the target.
    if (cover_.subMeshes[0].indices.empty()) return;
    const StandardLooks& standard = EngineLocal<StandardLooks>();
    laidInputs_.SetTexture(standard.mainTexture, picture_);
    Gpu::DrawMesh(cover_, {}, standard.laid, {.pass = kOverPass, .overrides = &laidInputs_});
    laidInputs_.Clear();
}

// The panels over a view leave most of it bare, and what they leave need not be blended.
void CanvasBatches::CoverDrawnCells(Vec2Int size) {
    constexpr int kCell = 32;
    // Rounds up, so that a partial cell at the edge counts: 1000 pixels take 32 columns.
    const int columns = (size.x + kCell - 1) / kCell, rows = (size.y + kCell - 1) / kCell;
    std::vector<uint8_t> touched(static_cast<size_t>(columns) * rows);
    const auto cell = [](float pixel, int count) { return Clamp(FloorToInt(pixel / kCell), 0, count - 1); };
    for (const SubMesh& part : mesh_.subMeshes) {
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            Vec2 low{kInfinity, kInfinity}, high = -low;
            for (size_t corner = i; corner < i + 3; ++corner) {
                low = Min(low, mesh_.positions[part.indices[corner]].XY());
                high = Max(high, mesh_.positions[part.indices[corner]].XY());
            }
            // Must come before the clamping in `cell`, which would otherwise mark border cells for
            // triangles wholly off the picture.
            if (high.x < 0 || high.y < 0 || low.x >= size.x || low.y >= size.y) continue;
            // Marks the cells of the triangle's bounds, which may be more than it touches but
            // never fewer.
            for (int y = cell(low.y, rows); y <= cell(high.y, rows); ++y) {
                for (int x = cell(low.x, columns); x <= cell(high.x, columns); ++x) touched[y * columns + x] = 1;
            }
        }
    }
    cover_ = Mesh();
    std::vector<uint32_t>& indices = cover_.subMeshes.emplace_back().indices;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns;) {
            if (!touched[y * columns + x]) {
                ++x;
                continue;
            }
            // Neighbouring cells in a row become one quad: cells 3 to 5 span pixels 96 to 192. The
            // last column and row are trimmed to the picture's size.
            const int first = x;
            while (x < columns && touched[y * columns + x]) ++x;
            const Vec2 low{float(first * kCell), float(y * kCell)};
            const Vec2 high{float(std::min(x * kCell, size.x)), float(std::min((y + 1) * kCell, size.y))};
            const auto corner = static_cast<uint32_t>(cover_.positions.size());
            for (const Vec2 point : {low, Vec2{high.x, low.y}, high, Vec2{low.x, high.y}}) {
                cover_.positions.push_back(ToVec3(point));
                cover_.uvs.push_back({});
                cover_.colors.push_back(kWhite);
            }
            indices.insert(indices.end(), {corner, corner + 1, corner + 2, corner, corner + 2, corner + 3});
        }
    }
    cover_.MarkChanged();
}

void CanvasBatches::Draw(const Mat4& toWorld, bool depthTested) {
    const StandardLooks& standard = EngineLocal<StandardLooks>();
    // Goes by the looks, not the sub-meshes, which may outnumber them after a larger build.
    for (int subMesh = 0; const Look& look : looks_) {
        const Material& material = look.material    ? *look.material
                                   : look.lettering ? standard.lettering
                                                    : standard.picture;
        // A material's own texture shows when the graphic brings none.
        overrides_.Clear();
        if (look.texture) overrides_.SetTexture(standard.mainTexture, look.texture);
        // A graphic's own material is drawn with pass 0 even in the world, as the depth-tested
        // pass number belongs to the canvas shader.
        const int pass = depthTested && !look.material ? kDepthTestedPass : kOverlayPass;
        Gpu::DrawMesh(mesh_, toWorld, material, {.subMesh = subMesh++, .pass = pass, .overrides = &overrides_});
    }
    overrides_.Clear();
}

}  // namespace platform
