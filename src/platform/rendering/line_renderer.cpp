/*
 * Builds a flat ribbon along a line of points, turned towards a given camera. Each segment adds a
 * cut at either end, and each cut joins itself to the one before, so the ribbon is a single strip
 * in world space. Width and colour follow the share of the total length covered so far, which is
 * why the length is measured first.
 */
#include "platform/rendering/line_renderer.h"

#include "platform/base/hasher.h"
#include "platform/rendering/camera.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

/// Adds the two vertices of a cut across the ribbon, and joins them to the cut before.
void AddCut(Mesh& ribbon, Vec3 point, Vec3 side, Vec3 facing, Color color, float along) {
    const auto first = static_cast<uint32_t>(ribbon.positions.size());
    for (const float edge : {0.0f, 1.0f}) {
        // `side` spans the full width, so each vertex lies half of it from the point.
        ribbon.positions.push_back(point + side * (edge - 0.5f));
        ribbon.normals.push_back(facing);
        ribbon.uvs.push_back({along, edge});
        ribbon.colors.push_back(color);
    }
    if (first == 0) return;
    std::vector<uint32_t>& indices = ribbon.subMeshes[0].indices;
    // The second cut starts at vertex 2 and adds the triangles 0, 1, 2 and 2, 1, 3.
    indices.insert(indices.end(), {first - 2, first - 1, first, first, first - 1, first + 1});
}

}  // namespace

// Every segment has cuts of its own at both ends. That keeps its full width at a sharp corner, and the quad between
// the two cuts of a corner closes the gap on its outside.
void LineRenderer::BuildRibbon(const Camera& camera, Mesh& ribbon) const {
    ribbon.positions.clear();
    ribbon.normals.clear();
    ribbon.uvs.clear();
    ribbon.colors.clear();
    ribbon.subMeshes.resize(1);
    ribbon.subMeshes[0].indices.clear();

    float total = 0, travelled = 0;
    for (size_t i = 1; i < positions.size(); ++i)
        total += Distance(WorldPoint(positions[i - 1]), WorldPoint(positions[i]));

    const Transform& eye = camera.GetTransform();
    const auto cut = [&](Vec3 point, Vec3 direction) {
        const Vec3 facing = camera.orthographic ? -eye.Forward() : Normalize(eye.Position() - point);
        const Vec3 across = Normalize(Cross(direction, facing));
        // `total` is above 0 here, since cuts are made only for segments that have a length.
        const float along = travelled / total;
        // A segment that points straight at the eye has no direction across it, so the camera's up
        // stands in.
        const Vec3 side = (across == kZero ? eye.Up() : across) * Lerp(startWidth, endWidth, along);
        AddCut(ribbon, point, side, facing, Lerp(startColor, endColor, along), along);
    };
    for (size_t i = 1; i < positions.size(); ++i) {
        const Vec3 from = WorldPoint(positions[i - 1]), to = WorldPoint(positions[i]);
        const Vec3 direction = Normalize(to - from);
        // A repeated point gives no direction to build a cut from.
        if (direction == kZero) continue;
        cut(from, direction);
        // Moves on between the two cuts: segments of 1 and 3 metres put their cuts at 0, 0.25,
        // 0.25 and 1.
        travelled += Distance(from, to);
        cut(to, direction);
    }
    ribbon.MarkChanged();
}

Shared<const Mesh> LineRenderer::MeshFor(const Camera& camera) const {
    // Every call refills the same mesh, so a ribbon fits its camera only until the next call.
    BuildRibbon(camera, *ribbon_);
    return ribbon_;
}

Shared<Mesh> LineRenderer::Bake(const Camera& camera) const {
    const auto baked = MakeShared<Mesh>();
    BuildRibbon(camera, *baked);
    // The ribbon is built in world space, while a baked mesh is to be placed by the object's
    // transform.
    for (Vec3& position : baked->positions) position = GetTransform().InverseTransformPoint(position);
    for (Vec3& normal : baked->normals) normal = GetTransform().InverseTransformDirection(normal);
    return baked;
}

Bounds LineRenderer::WorldBounds() const {
    const Vec3 first = positions.empty() ? GetTransform().Position() : WorldPoint(positions.front());
    Bounds box{first, first};
    for (const Vec3 position : positions) box.Encapsulate(WorldPoint(position));
    // Adding the larger width to the size leaves half of it on each side, as far as the ribbon can
    // reach from its points.
    return Bounds::FromCenter(box.Center(), box.Size() + kOne * std::max(std::abs(startWidth), std::abs(endWidth)));
}

// The camera is not part of this, although the ribbon's shape depends on it too.
uint64_t LineRenderer::ShapeFingerprint() const {
    return Hasher()
        .Add(InstanceId(), GetTransform().LocalToWorld(), worldSpace, startWidth, endWidth, startColor, endColor)
        .AddBytes(positions.data(), positions.size() * sizeof(Vec3))
        .Value();
}

void LineRenderer::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields("positions", positions);
    fields("worldSpace", worldSpace);
    fields("startWidth", startWidth);
    fields("endWidth", endWidth);
    fields("startColor", startColor);
    fields("endColor", endColor);
}

}  // namespace platform
