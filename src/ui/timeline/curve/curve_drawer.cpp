/*
 * Turns the curve editor's key points into one mesh of thin quads. BuildMesh copies the key points
 * into plain CurveKeyShape lists, and BuildCurveMesh sorts each list, picks one sampling density
 * for the whole plot and passes neighbouring keys to AddSegment. UpdateData and DrawQuad just
 * store values and invalidate the mesh, so their effect appears when BuildMesh next runs.
 */
#include "ui/timeline/curve/curve_drawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/timeline/curve/curve_widgets.h"

namespace KuvoLab {

namespace {

constexpr float kHalfWidth = 2.71f;
constexpr int kVertexBudget = 65000;
constexpr int kMaxSamples = 100, kMinSamples = 8;
constexpr Color kLockedColor{0.5f, 0.5f, 0.5f, 1};

Vec2 Bezier_3(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

void AddSegment(GraphicMesh& mesh, const CurveKeyShape& k0, const CurveKeyShape& k1, float ratio, int samples,
                Color color) {
    const Vec2 p0 = k0.position, p3 = k1.position;
    if (std::isinf(k0.outTangent) && k0.outTangent > 0) {
        // A stepped key holds its value up to the next key, which the jump then reaches at once.
        AddCurvePiece(mesh, p0, {p0.x, p3.y}, kHalfWidth, color);
        AddCurvePiece(mesh, {p0.x, p3.y}, p3, kHalfWidth, color);
        return;
    }
    // Equal values with flat tangents make a straight line, so one quad replaces the whole set of
    // samples.
    if (k0.value == k1.value && k0.outTangent == 0 && k1.inTangent == 0) {
        AddCurvePiece(mesh, p0, p3, kHalfWidth, color);
        return;
    }
    // Control points a third of the way along make x advance evenly with t. Tangents are per
    // second, so dividing by the frame rate gives value per frame, and ratio turns that into a
    // plot slope: 48 at 24 frames per second with ratio 5 is a slope of 10, so keys 90 apart put
    // p1 30 to the right and 300 up.
    const float g = std::abs(p0.x - p3.x) / 3;
    const Vec2 p1{p0.x + g, p0.y + g * (k0.outTangent * ratio / k0.frameRate)};
    const Vec2 p2{p3.x - g, p3.y - g * (k1.inTangent * ratio / k1.frameRate)};
    Vec2 previous = p0;
    for (int j = 1; j <= samples; ++j) {
        const Vec2 next = Bezier_3(p0, p1, p2, p3, static_cast<float>(j) / static_cast<float>(samples));
        AddCurvePiece(mesh, previous, next, kHalfWidth, color);
        previous = next;
    }
}

}  // namespace

int CurveSamples(int keys) {
    // Divided by the keys, then by a quad's four corners: 1000 keys give 16 samples. Up to 162
    // keys reach the cap of 100; beyond 2031 the floor of 8 takes over and the mesh may exceed the
    // budget.
    const int budget = kVertexBudget / std::max(keys, 1) / 4;
    return std::clamp(budget, kMinSamples, kMaxSamples);
}

void AddCurvePiece(GraphicMesh& mesh, Vec2 from, Vec2 to, float halfWidth, Color color) {
    const Vec2 d = to - from;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    // Also keeps the divisions by length below away from zero.
    if (lengthSquared < 1e-10f) return;
    const float length = std::sqrt(lengthSquared);
    const Vec2 n = Vec2{d.y / length, -d.x / length} * halfWidth;
    mesh.AddQuad({GraphicVertex{from - n, {}, color}, GraphicVertex{to - n, {}, color},
                  GraphicVertex{to + n, {}, color}, GraphicVertex{from + n, {}, color}});
}

void BuildCurveMesh(const std::vector<std::vector<CurveKeyShape>>& channels, float ratio, GraphicMesh& mesh) {
    int counted = 1;
    for (const auto& keys : channels) {
        if (keys.size() >= 2 && keys.front().isShow) counted += static_cast<int>(keys.size());
    }
    const int samples = CurveSamples(counted);
    std::vector<CurveKeyShape> sorted;
    for (const auto& keys : channels) {
        sorted.assign(keys.begin(), keys.end());
        // Works on a copy, so the caller's order stays; keys on the same frame keep their relative
        // order.
        std::ranges::stable_sort(sorted, {}, &CurveKeyShape::frame);
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
            const CurveKeyShape& k0 = sorted[i];
            if (!k0.isShow) break;
            AddSegment(mesh, k0, sorted[i + 1], ratio, samples, k0.isLock ? kLockedColor : k0.color);
        }
    }
}

void TimeLineCurveDrawer::UpdateData(float ratio) {
    a = ratio;
    InvalidateMesh();
}

void TimeLineCurveDrawer::DrawQuad(Vec2 pos1, Vec2 pos2) {
    quadPos1 = pos1;
    quadPos2 = pos2;
    isDrawQuad = true;
    InvalidateMesh();
}

void TimeLineCurveDrawer::BuildMesh(GraphicMesh& mesh) {
    // Reading the flag also clears it, so the box lasts for one rebuild. It is added before the
    // curves and needs no table.
    if (std::exchange(isDrawQuad, false)) {
        mesh.AddQuad({GraphicVertex{quadPos1, {}, kBoxColor}, GraphicVertex{{quadPos1.x, quadPos2.y}, {}, kBoxColor},
                      GraphicVertex{quadPos2, {}, kBoxColor}, GraphicVertex{{quadPos2.x, quadPos1.y}, {}, kBoxColor}});
    }
    if (!elementDic) return;
    std::vector<std::vector<CurveKeyShape>> channels;
    channels.reserve(elementDic->size());
    for (const auto& [key, points] : *elementDic) {
        auto& keys = channels.emplace_back();
        keys.reserve(points.size());
        for (const Ref<TimeLineCurveElement>& point : points) {
            if (!point) continue;
            keys.push_back({point->Position(), point->frame, point->value, point->inTangent, point->outTangent,
                            point->frameRate, point->color, point->isLock, point->isShow});
        }
    }
    BuildCurveMesh(channels, a, mesh);
}

}  // namespace KuvoLab
