#include "viewport/bounds/bounding_box_renderer.h"

#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/line_renderer.h"

namespace Kuvo3 {
namespace {

constexpr float kMarkLength = 0.2f;  // Of the edge.

}  // namespace

void BoundingBoxRenderer::UpdateMesh(ImmediateBatch& batch) {
    if (!renderRoot) return;
    const std::vector<Ref<Renderer>> renderers = renderRoot->GetComponentsInChildren<Renderer>();
    if (renderers.empty()) return;
    const Bounds first = renderers.front()->WorldBounds();
    pointMax = first.max;
    pointMin = first.min;
    for (const Ref<Renderer>& renderer : renderers) {
        if (dynamic_cast<const LineRenderer*>(renderer.Get())) continue;
        const Bounds bounds = renderer->WorldBounds();
        pointMax = Max(pointMax, bounds.max);
        pointMin = Min(pointMin, bounds.min);
    }

    // The marks are drawn in the world, so that they sit on the box whatever the object's parents do.
    const Vec3 edges = pointMax - pointMin;
    constexpr Vec3 kCorners[] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                                 {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
    batch.SetColor(kMarkColor);
    batch.Begin(ImmediateBatch::Primitive::Lines);
    for (const Vec3 side : kCorners) {
        const Vec3 corner = pointMin + side * edges;
        // Inwards: from the maximum side of an axis along the negative edge, from the minimum side along the positive.
        const Vec3 inwards = (kOne - side * 2) * edges * kMarkLength;
        batch.Line(corner, corner + Vec3{inwards.x, 0, 0});
        batch.Line(corner, corner + Vec3{0, 0, inwards.z});
        batch.Line(corner, corner + Vec3{0, inwards.y, 0});
    }
}

}  // namespace Kuvo3
