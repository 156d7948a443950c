/*
 * Builds triangle, quad and polyline lists for overlay shapes and feeds such lists to an immediate
 * batch. The circle generators share CircleFrame, so shapes with the same normal have their steps
 * at the same angles and line up. Bars and arrow heads take their corners from
 * ExtVector3::GetBaseSquare(), and the two letters place their strokes with Glyph. Lists carry no
 * record of their primitive, so a list must go to the draw helper and batch primitive that match
 * its generator.
 */
#include "viewport/drawing/gl_utils.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/graphics/immediate_batch.h"
#include "viewport/drawing/ext_vector3.h"

namespace Kuvo3 {
namespace {

constexpr int kSteps = 36;  // Of 10 degrees.

/// The points of a circle about a normal, at angle θ: centre + radius · (cos θ · u + sin θ · w).
struct CircleFrame {
    // Unit vectors at right angles to the normal and to each other. Step 0 points along u and step
    // 9, at 90 degrees, along w. A zero normal makes both zero, and every point then falls on the
    // centre.
    Vec3 u, w;

    explicit CircleFrame(Vec3 normal) {
        const Vec3 n = Normalize(normal);
        w = ExtVector3::Perpendicular(n);
        u = Normalize(Cross(n, w));
    }

    Vec3 At(Vec3 centre, float radius, int step) const {
        const float radians = ToRadians(10.0f * static_cast<float>(step));
        return centre + (u * std::cos(radians) + w * std::sin(radians)) * radius;
    }
};

/// Where the strokes of a letter begin: the corners of a box inside the circle, as the viewer sees them.
struct Glyph {
    Vec3 upperLeft, lowerLeft, upperRight, lowerRight;
    Vec3 right, up;
    float size, stroke;

    Glyph(Vec3 center, float radius, Vec3 forward, Vec3 viewUp) : up(viewUp) {
        // The cross product gives left only in a left-handed frame: forward (0, 0, 1) and up (0,
        // 1, 0) yield (-1, 0, 0).
        const Vec3 side = Normalize(Cross(forward, viewUp));  // The viewer's left.
        // Each corner lies this far from the centre, which leaves a fifth of the radius as a
        // margin.
        size = radius * 0.8f;
        stroke = size * 0.1f;
        right = -side;
        // The blend is 0.6 of up or down and 0.4 of the side, made unit, so the box is taller than
        // wide. For radius 1 the corners sit about 0.67 up or down and 0.44 sideways. This holds
        // for a unit viewUp at right angles to the side.
        const auto corner = [&](Vec3 a, Vec3 b) { return center + Normalize(LerpUnclamped(a, b, 0.4f)) * size; };
        upperLeft = corner(viewUp, side);
        lowerLeft = corner(-viewUp, side);
        upperRight = corner(viewUp, -side);
        lowerRight = corner(-viewUp, -side);
    }
};

// The number of corners must be a whole multiple of what the begun primitive takes, or the
// following shapes are cut at the wrong vertices.
void Emit(ImmediateBatch& batch, std::initializer_list<Vec3> corners) {
    for (const Vec3 corner : corners) batch.Vertex(corner);
}

void DrawList(ImmediateBatch& batch, const std::vector<Vec3>& list, Color color) {
    if (list.empty()) return;
    batch.SetColor(color);
    for (const Vec3 point : list) batch.Vertex(point);
}

}  // namespace

void GLUtils::GenerateCircle(Vec3 pos, Vec3 normal, float radius, std::vector<Vec3>& veList) {
    const CircleFrame frame(normal);
    Vec3 previous = frame.At(pos, radius, 0);
    const Vec3 first = previous;
    for (int k = 1; k < kSteps; ++k) {
        const Vec3 point = frame.At(pos, radius, k);
        veList.insert(veList.end(), {pos, point, previous});
        previous = point;
    }
    // Closes the disc from step 35 to the stored first point. Computing step 36 instead could miss
    // step 0 by a rounding error and leave a hairline gap.
    veList.insert(veList.end(), {pos, first, previous});
}

std::vector<Vec3> GLUtils::GenerateCircle(Vec3 pos, Vec3 normal, float radius) {
    const CircleFrame frame(normal);
    std::vector<Vec3> points;
    points.reserve(kSteps + 1);
    for (int k = 0; k < kSteps; ++k) points.push_back(frame.At(pos, radius, k));
    points.push_back(points.front());
    return points;
}

void GLUtils::GenerateCircleRing(Vec3 pos, Vec3 normal, float maxRadius, float minRadius, std::vector<Vec3>& veList) {
    const CircleFrame frame(normal);
    // The remainder turns step 36 into step 0, so the seam uses exactly the same points.
    const auto outer = [&](int k) { return frame.At(pos, maxRadius, k % kSteps); };
    const auto inner = [&](int k) { return frame.At(pos, minRadius, k % kSteps); };
    // The last pair closes the ring from step 35 back to step 0.
    for (int k = 1; k <= kSteps; ++k) {
        // Both triangles share the diagonal from inner(k - 1) to outer(k) and wind the same way.
        veList.insert(veList.end(), {inner(k - 1), outer(k), outer(k - 1), inner(k - 1), inner(k), outer(k)});
    }
}

void GLUtils::GenerateShpere(Vec3 pos, float radius, int longitude, int latitude, std::vector<Vec3>& resultsBuffer) {
    // Both counts are divisors below.
    if (longitude < 1 || latitude < 1) return;
    std::vector<Vec3> grid;
    grid.reserve(static_cast<size_t>(latitude + 1) * (longitude + 1));
    for (int i = 0; i <= latitude; ++i) {
        // Theta runs from the top pole at 0 to the bottom pole at 180 degrees, and phi goes once
        // round the y axis.
        const float theta = ToRadians(180.0f * static_cast<float>(i) / static_cast<float>(latitude));
        for (int j = 0; j <= longitude; ++j) {
            const float phi = ToRadians(360.0f * static_cast<float>(j) / static_cast<float>(longitude));
            grid.push_back(
                pos + Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * radius);
        }
    }
    // A row has one point more than it has cells, because the last column repeats the first at 360
    // degrees. With longitude 4 a row is 5 points, so cell i = 1, j = 2 starts at 7 and uses
    // points 7, 8, 12 and 13.
    const size_t row = static_cast<size_t>(longitude) + 1;
    for (int i = 0; i < latitude; ++i) {
        for (int j = 0; j < longitude; ++j) {
            const size_t e = i * row + j;
            // In the top row the first triangle has no area, since its first two points are both
            // the pole. The cells there still add six entries, which keeps the list length at 6 ×
            // longitude × latitude.
            resultsBuffer.insert(resultsBuffer.end(),
                                 {grid[e], grid[e + 1], grid[e + row], grid[e + row], grid[e + 1], grid[e + row + 1]});
        }
    }
}

void GLUtils::GenerateCube(Vec3 pos, Vec3 normal, Vec3 _up, float maxRadius, float minRadius,
                           std::vector<Vec3>& veList) {
    // Only s is derived to be at right angles to the normal. _up is used as given apart from its
    // length, so it must lie in the frame's plane or the frame tilts out of it.
    const Vec3 n = Normalize(normal), u = Normalize(_up), s = Normalize(Cross(u, n));
    const float R = maxRadius, r = minRadius;
    // The outer corners are v1, v2, v5 and v7 in order round the frame, and v4, v3, v6 and v8 are
    // the inner corners beside them.
    const Vec3 v1 = pos - s * R + u * R, v2 = pos + s * R + u * R, v3 = pos + s * r + u * r, v4 = pos - s * r + u * r;
    const Vec3 v5 = pos + s * R - u * R, v6 = pos + s * r - u * r, v7 = pos - s * R - u * R, v8 = pos - s * r - u * r;
    veList.insert(veList.end(),
                  {v1, v2, v3, v1, v3, v4, v2, v5, v6, v2, v6, v3, v5, v7, v8, v5, v8, v6, v7, v1, v4, v7, v4, v8});
}

void GLUtils::AddQuads(Vec3 startP, Vec3 endP, Vec3 dir1, Vec3 dir2, float width, std::vector<Vec3>& resultsBuffer) {
    const Square s = ExtVector3::GetBaseSquare(startP, dir1, dir2, width);
    const Square e = ExtVector3::GetBaseSquare(endP, dir1, dir2, width);
    resultsBuffer.insert(resultsBuffer.end(), {s[0], s[1], s[2], s[3], e[0], e[1], e[2], e[3]});
    // Both squares use the same directions, so corner i of one faces corner i of the other. At i =
    // 3 the index 4 wraps round to corner 0 and closes the bar.
    for (int i = 0; i < 4; ++i) resultsBuffer.insert(resultsBuffer.end(), {s[i], e[i], e[i + 1], s[i + 1]});
}

void GLUtils::AddTriangles(Vec3 axisEnd, Vec3 axisDirection, Vec3 axisOtherDirection1, Vec3 axisOtherDirection2,
                           float size, std::vector<Vec3>& resultsBuffer) {
    // GetBaseSquare() takes half a side, hence the 0.5. A size of 0.01 gives a base 0.01 wide and
    // a tip 0.02 ahead of axisEnd when the directions are unit vectors.
    const Square b = ExtVector3::GetBaseSquare(axisEnd, axisOtherDirection1, axisOtherDirection2, size * 0.5f);
    const Vec3 tip = axisEnd + axisDirection * (2 * size);
    resultsBuffer.insert(resultsBuffer.end(), {b[0], b[1], b[2], b[2], b[3], b[0]});
    for (int i = 0; i < 4; ++i) resultsBuffer.insert(resultsBuffer.end(), {b[i], b[i + 1], tip});
}

Vec3 GLUtils::GetCenter(const std::vector<Vec3>& resultsBuffer) {
    // Not a number compares unequal even to itself, so a caller has to test for it with an isnan
    // check, not with ==.
    if (resultsBuffer.empty()) return Vec3{1, 1, 1} * std::numeric_limits<float>::quiet_NaN();
    Vec3 sum;
    // Repeated entries count each time: the closed 37-point rim weighs its first point twice,
    // which draws the mean slightly towards it.
    for (const Vec3 point : resultsBuffer) sum += point;
    return sum / static_cast<float>(resultsBuffer.size());
}

void GLUtils::DrawTriangles(ImmediateBatch& batch, const std::vector<Vec3>& lines, Color color) {
    DrawList(batch, lines, color);
}

void GLUtils::DrawQuads(ImmediateBatch& batch, const std::vector<Vec3>& lines, Color color) {
    DrawList(batch, lines, color);
}

void GLUtils::DrawLines(ImmediateBatch& batch, const std::vector<Vec3>& lines, Color color) {
    if (lines.empty()) return;
    batch.SetColor(color);
    // Inner points are sent twice, as the end of one segment and the start of the next: three
    // points make four vertices. A single point makes none.
    for (size_t i = 1; i < lines.size(); ++i) Emit(batch, {lines[i - 1], lines[i]});
}

void GLUtils::DrawLine(ImmediateBatch& batch, Vec3 begin, Vec3 end, Color color) {
    batch.SetColor(color);
    Emit(batch, {begin, end});
}

void GLUtils::DrawPrespectCamera(ImmediateBatch& batch, const std::vector<Vec3>& vertice) {
    // The tables below index points 0 to 7 without a further check.
    if (vertice.size() != 8) return;
    static constexpr std::array<int, 2> kEdges[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static constexpr std::array<int, 4> kFaces[] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 1},
                                                    {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    // Edges and faces need different primitives, so each group begins its own. The batch is left
    // in quads, and a caller that goes on with lines must begin them again.
    batch.Begin(ImmediateBatch::Primitive::Lines);
    for (const auto& [a, b] : kEdges) DrawLine(batch, vertice[a], vertice[b], kGreen);
    batch.Begin(ImmediateBatch::Primitive::Quads);
    batch.SetColor(kGreen.WithAlpha(0.02f));
    for (const std::array<int, 4>& face : kFaces) {
        for (const int corner : face) batch.Vertex(vertice[corner]);
    }
}

void GLUtils::DrawTextL(ImmediateBatch& batch, Vec3 center, float radius, Vec3 forward, Vec3 up, Color color) {
    const Glyph g(center, radius, forward, up);
    const float t = g.stroke;
    batch.Begin(ImmediateBatch::Primitive::Quads);
    batch.SetColor(color);
    // The upright grows to the right from the left edge and the foot grows up from the lower edge,
    // so both stay inside the box and overlap in the lower left corner.
    Emit(batch, {g.upperLeft, g.upperLeft + g.right * t, g.lowerLeft + g.right * t, g.lowerLeft});
    Emit(batch, {g.lowerLeft, g.lowerRight, g.lowerRight + g.up * t, g.lowerLeft + g.up * t});
}

void GLUtils::DrawTextR(ImmediateBatch& batch, Vec3 center, float radius, Vec3 forward, Vec3 up, Color color) {
    const Glyph g(center, radius, forward, up);
    // For radius 1, size is 0.8 and the bowl 0.64 deep, so it closes about 0.03 above the centre.
    const float t = g.stroke, bowl = g.size * 0.8f, leg = g.size * 0.15f;
    const Vec3 middleLeft = g.upperLeft - g.up * bowl, middleRight = g.upperRight - g.up * bowl;
    batch.Begin(ImmediateBatch::Primitive::Quads);
    batch.SetColor(color);
    Emit(batch, {g.upperLeft, g.upperLeft + g.right * t, g.lowerLeft + g.right * t, g.lowerLeft});
    Emit(batch, {g.upperLeft, g.upperRight, g.upperRight - g.up * t, g.upperLeft - g.up * t});
    Emit(batch, {g.upperRight, g.upperRight - g.right * t, middleRight - g.right * t, middleRight});
    Emit(batch, {middleLeft, middleLeft + g.up * t, middleRight + g.up * t, middleRight});
    // The leg's width is measured sideways, and its slant makes it look thinner: for radius 1,
    // 0.12 across is about 0.07 thick, near the 0.08 of the other strokes. Its foot passes the
    // box's right edge by 0.12 but stays inside the circle.
    Emit(batch, {middleLeft, middleLeft + g.right * leg, g.lowerRight + g.right * leg, g.lowerRight});
}

}  // namespace Kuvo3
