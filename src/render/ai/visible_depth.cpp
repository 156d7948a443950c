/*
 * Finds how near and how far the triangles in a camera's view reach. Of picks the running
 * renderers that the camera's layers admit and passes their meshes to Add, which moves the corners
 * into view space and hands them on three at a time. AddTriangle projects each triangle, clips it
 * and widens the shared span by what is left, so the order of the meshes does not matter.
 */
#include "render/ai/visible_depth.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/geometry/mesh.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

/// A corner in clip space, with its view depth carried along as clipping cuts the triangle.
struct Corner {
    Vec4 clip;
    float depth;
};

// The six sides of the clip volume, each as the distance of a corner inside it: -w <= x, y, z <= w.
constexpr int kSides = 6;
// Even sides measure from -w, odd ones from +w. With x = 3 and w = 2, side 0 gives 5 and side 1
// gives -1, which is outside.
float Inside(const Vec4& clip, int side) {
    const float value = side < 2 ? clip.x : side < 4 ? clip.y : clip.z;
    return side % 2 == 0 ? clip.w + value : clip.w - value;
}

// One t serves both values because clip coordinates, before the division by w, change linearly
// along an edge just as view depth does.
Corner Between(const Corner& a, const Corner& b, float t) {
    return {a.clip + (b.clip - a.clip) * t, a.depth + (b.depth - a.depth) * t};
}

}  // namespace

VisibleDepth::VisibleDepth(const Mat4& worldToView, const Mat4& viewToClip)
    : worldToView_(worldToView),
      viewToClip_(viewToClip),
      nearest_(std::numeric_limits<float>::infinity()),
      farthest_(-std::numeric_limits<float>::infinity()) {}

void VisibleDepth::AddTriangle(Vec4 a, Vec4 b, Vec4 c) {
    // A triangle clipped by six planes has at most nine corners.
    std::array<Corner, 9> polygon{}, cut{};
    int count = 0;
    for (const Vec4& view : {a, b, c}) polygon[count++] = {viewToClip_ * Vec4{view.x, view.y, view.z, 1}, view.z};

    for (int side = 0; side < kSides && count > 0; ++side) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const Corner& from = polygon[i];
            const Corner& to = polygon[(i + 1) % count];
            const float inFrom = Inside(from.clip, side), inTo = Inside(to.clip, side);
            if (inFrom >= 0) cut[kept++] = from;
            // The signs differ here, so the divisor cannot be zero: 3 inside and -1 outside cut
            // the edge at 3 / 4 = 0.75.
            if ((inFrom >= 0) != (inTo >= 0)) cut[kept++] = Between(from, to, inFrom / (inFrom - inTo));
        }
        std::copy_n(cut.begin(), kept, polygon.begin());
        count = kept;
    }
    // Depth is linear across a flat triangle, so its extremes lie at the corners of the clipped
    // polygon.
    for (int i = 0; i < count; ++i) {
        nearest_ = std::min(nearest_, polygon[i].depth);
        farthest_ = std::max(farthest_, polygon[i].depth);
    }
}

void VisibleDepth::Add(const platform::Mesh& mesh, const Mat4& meshToWorld) {
    const Mat4 meshToView = worldToView_ * meshToWorld;
    std::vector<Vec4> corners(mesh.positions.size());
    std::ranges::transform(mesh.positions, corners.begin(), [&](const platform::Vec3& position) {
        return meshToView * Vec4{position.x, position.y, position.z, 1};
    });
    for (const platform::SubMesh& part : mesh.subMeshes) {
        if (part.topology != platform::Topology::Triangles) continue;
        // One or two leftover indices are ignored, and at() throws on an index beyond the
        // positions.
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            AddTriangle(corners.at(part.indices[i]), corners.at(part.indices[i + 1]), corners.at(part.indices[i + 2]));
        }
    }
}

std::optional<VisibleDepth::Span> VisibleDepth::Result() const {
    // The bounds start as +infinity and -infinity, so they stay crossed until a corner arrives.
    if (nearest_ > farthest_) return std::nullopt;
    return Span{nearest_, farthest_};
}

std::optional<VisibleDepth::Span> VisibleDepth::Of(const platform::Camera& camera) {
    VisibleDepth depth(camera.ViewMatrix(), camera.ProjectionMatrix());
    for (const platform::Ref<platform::Renderer>& renderer : platform::Renderer::Running()) {
        if (!platform::HasLayer(camera.cullingMask, renderer->GetObject().Layer())) continue;
        if (std::ranges::none_of(renderer->materials, [](const auto& material) { return material != nullptr; }))
            continue;
        if (const auto mesh = renderer->MeshFor(camera)) depth.Add(*mesh, renderer->MeshToWorld());
    }
    return depth.Result();
}

}  // namespace Kuvo3
