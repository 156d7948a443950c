#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class ImmediateBatch;
}

namespace Kuvo3 {

/// Geometry and drawing for the viewport's overlays, in world space.
///
/// Generators append to a list that the caller owns and never clear it: a triangle list (three entries a triangle), a
/// quad list (four a quad) or a polyline (a segment from each point to the next). Circles, rings and discs are made
/// of 36 steps of 10 degrees, starting from a direction at right angles to the normal that depends on it alone.
///
/// Draw helpers add a list to a batch that the caller has begun with the matching primitive, and set its colour
/// first; an empty list adds nothing, not even the colour. The frustum and the letters begin their own primitives.
class GLUtils {
public:
    GLUtils() = delete;

    /// A filled disc facing along `normal`: 36 triangles, each from `pos` to two neighbouring points of the rim.
    static void GenerateCircle(Vec3 pos, Vec3 normal, float radius, std::vector<Vec3>& veList);
    /// The same disc.
    static void GeneratePlan(Vec3 pos, Vec3 normal, float radius, std::vector<Vec3>& veList) {
        GenerateCircle(pos, normal, radius, veList);
    }
    /// The rim of that disc as a closed polyline of 37 points, the last one repeating the first.
    static std::vector<Vec3> GenerateCircle(Vec3 pos, Vec3 normal, float radius);
    /// A flat ring between the two radii: 72 triangles.
    static void GenerateCircleRing(Vec3 pos, Vec3 normal, float maxRadius, float minRadius, std::vector<Vec3>& veList);
    /// A sphere of `longitude` × `latitude` cells, two triangles each, from the top pole down; nothing when either
    /// count is below 1.
    static void GenerateShpere(Vec3 pos, float radius, int longitude, int latitude, std::vector<Vec3>& resultsBuffer);
    /// A flat square frame facing along `normal`, with `_up` as its up, between half-sides `maxRadius` and
    /// `minRadius`: 8 triangles, the bands on its up, side, down and other side in that order.
    static void GenerateCube(Vec3 pos, Vec3 normal, Vec3 _up, float maxRadius, float minRadius,
                             std::vector<Vec3>& veList);
    /// A square bar from `startP` to `endP`, 2 × `width` across for unit directions at right angles: 6 quads, the two
    /// caps first.
    static void AddQuads(Vec3 startP, Vec3 endP, Vec3 dir1, Vec3 dir2, float width, std::vector<Vec3>& resultsBuffer);
    /// An arrow head: a square base of side `size` at `axisEnd` and a tip 2 × `size` along `axisDirection`, as 6
    /// triangles, the base first.
    static void AddTriangles(Vec3 axisEnd, Vec3 axisDirection, Vec3 axisOtherDirection1, Vec3 axisOtherDirection2,
                             float size, std::vector<Vec3>& resultsBuffer);
    /// The mean of the points; not a number for an empty list.
    static Vec3 GetCenter(const std::vector<Vec3>& resultsBuffer);

    /// In a batch of triangles, quads and lines respectively. `DrawLines` draws the polyline.
    static void DrawTriangles(ImmediateBatch& batch, const std::vector<Vec3>& lines, Color color);
    static void DrawQuads(ImmediateBatch& batch, const std::vector<Vec3>& lines, Color color);
    static void DrawLines(ImmediateBatch& batch, const std::vector<Vec3>& lines, Color color);
    static void DrawLine(ImmediateBatch& batch, Vec3 begin, Vec3 end, Color color);

    /// A camera's frustum in green, its edges and faint faces. Points 0 to 3 are the near rectangle and 4 to 7 the far
    /// one, in the same order; any other count draws nothing.
    static void DrawPrespectCamera(ImmediateBatch& batch, const std::vector<Vec3>& vertice);
    /// The letters L and R, facing a viewer who looks along `forward` with `up` as up, inside the circle of `radius`.
    static void DrawTextL(ImmediateBatch& batch, Vec3 center, float radius, Vec3 forward, Vec3 up, Color color);
    static void DrawTextR(ImmediateBatch& batch, Vec3 center, float radius, Vec3 forward, Vec3 up, Color color);
};

}  // namespace Kuvo3
