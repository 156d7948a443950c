/*
 * Draws a region of a texture over a rectangle, as a plain quad or as a fan with softened round
 * corners. Subclasses supply the texture and its region; the same two give the native size, which
 * layouts read as the preferred size.
 */
#include "platform/canvas/picture.h"

#include "platform/scene/fields.h"

namespace platform {
namespace {

/// A fan inside a rim one pixel wide that fades out, which smooths the curves without any help from the target.
void AddRoundedRect(GraphicMesh& mesh, const Rect& rect, const Rect& uvs, float radius, float pixel) {
    const auto add = [&](Vec2 point, float alpha) {
        // The rim reaches half a pixel outside the rectangle; clamping keeps it from sampling
        // beyond the region.
        const Vec2 fraction = Min(Max((point - rect.Min()) / rect.Size(), {0, 0}), {1, 1});
        return mesh.AddVertex({point, uvs.Min() + uvs.Size() * fraction, kWhite.WithAlpha(alpha)});
    };
    const uint32_t hub = add(rect.Center(), 1);
    // Enough steps for a chord to stay within a tenth of a pixel of its arc.
    const int steps = Clamp(CeilToInt(1.8f * std::sqrt(radius / pixel)), 2, 32);
    // From the middle to the centres of the corner arcs: 40 and 20 for a 100 by 60 rectangle with
    // a radius of 10.
    const Vec2 reach = rect.Size() / 2 - Vec2{radius, radius};
    constexpr Vec2 kCorners[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int corner = 0; corner < 4; ++corner) {
        const Vec2 center = rect.Center() + reach * kCorners[corner];
        for (int step = 0; step <= steps; ++step) {
            // Corner 0 sweeps from 0 to 90 degrees and each next one goes on from there, so
            // kCorners must stay in this order for the outline to run round once.
            const float angle = (corner + static_cast<float>(step) / steps) * kPi / 2;
            const Vec2 outward{std::cos(angle), std::sin(angle)};
            // Opaque half a pixel inside the edge and clear half a pixel outside, so the fade is
            // centred on the true outline.
            add(center + outward * std::max(radius - pixel / 2, 0.0f), 1);
            add(center + outward * (radius + pixel / 2), 0);
        }
    }
    const uint32_t spokes = 4 * (steps + 1);
    for (uint32_t spoke = 0; spoke < spokes; ++spoke) {
        // Vertices come in pairs after the hub, inner then outer. The remainder joins the last
        // spoke to the first.
        const uint32_t inner = hub + 1 + 2 * spoke, next = hub + 1 + 2 * ((spoke + 1) % spokes);
        mesh.AddTriangle(hub, inner, next);
        mesh.AddTriangle(inner, inner + 1, next + 1);
        mesh.AddTriangle(inner, next + 1, next);
    }
}

}  // namespace

void Picture::SetNativeSize() {
    const std::optional<Vec2> size = NativeSize();
    if (!size) return;
    // With both anchors in one point, the size delta below is the full size.
    GetRect().SetAnchors(GetRect().AnchorMin());
    GetRect().SetSizeDelta(*size);
}

std::optional<float> Picture::PreferredSize(int axis) const {
    const std::optional<Vec2> size = NativeSize();
    return size ? std::optional((*size)[axis]) : std::nullopt;
}

std::optional<Vec2> Picture::NativeSize() const {
    const Shared<Texture> texture = MainTexture();
    // A mirrored region has a negative size, hence Abs. Half the width of a 512 by 256 texture
    // gives 256 by 256.
    return texture ? std::optional(ToVec2(texture->Size()) * Abs(Region().Size())) : std::nullopt;
}

void Picture::BuildMesh(GraphicMesh& mesh) {
    const Rect rect = GetRect().LocalRect();
    // Leaves the mesh empty, and keeps AddRoundedRect from dividing by a zero size.
    if (rect.width <= 0 || rect.height <= 0) return;
    // A radius of 30 on a 100 by 40 rectangle becomes 20, so opposite arcs meet but never cross.
    const float radius = std::min({cornerRadius, rect.width / 2, rect.height / 2});
    if (radius > 0) {
        AddRoundedRect(mesh, rect, Region(), radius, 1 / PixelsPerUnit());
    } else {
        mesh.AddRect(rect, Region());
    }
}

void Picture::AddShape(Hasher& shape) const { shape.Add(cornerRadius, Region(), MainTexture().get()); }

void Picture::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("cornerRadius", cornerRadius);
}

void RawImage::Describe(Fields& fields) {
    Picture::Describe(fields);
    fields("texture", texture);
    fields("uvRect", uvRect);
}

void Sprite::Describe(Fields& fields) {
    fields("texture", texture);
    fields("uvRect", uvRect);
}

void SpriteImage::Describe(Fields& fields) {
    Picture::Describe(fields);
    fields("sprite", sprite);
}

}  // namespace platform
