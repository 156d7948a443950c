/*
 * Turns a chain of cubic curves into a list of samples that can be walked by distance. Sample
 * fills linePoints and the running length together, and the other methods only read them, so after
 * the controls move they answer for the old curve until Sample runs again.
 */
#include "scene/paths/path_line.h"

#include <algorithm>

namespace Kuvo3 {

using namespace platform;

namespace {

/// Summed in single precision, this reaches 0.99999 with the 1001st sample. Stored bindings are measured against that.
constexpr float kSampleStep = 0.001f;
constexpr float kShortestChord = 0.001f;

}  // namespace

LinePoint::LinePoint(int index, Vec3 lastPos, Vec3 pos)
    : index(index), pos(pos), lastPos(lastPos), dir(pos - lastPos), offset(Length(dir)) {}

// Seven controls make two segments: t = 0.75 gives along = 1.5, so segment 1 with u = 0.5 and
// weights 1/8, 3/8, 3/8, 1/8. At t = 1 the cap on the segment gives u = 1, which is the last node.
Vec3 BezierChainPoint(std::span<const Vec3> controls, float t) {
    const int segments = (static_cast<int>(controls.size()) - 1) / 3;
    const float along = Clamp01(t) * segments;
    const int segment = std::min(ToInt(along), segments - 1);
    const std::span<const Vec3> p = controls.subspan(segment * 3);
    const float u = along - segment, v = 1 - u;
    return p[0] * (v * v * v) + p[1] * (3 * v * v * u) + p[2] * (3 * v * u * u) + p[3] * (u * u * u);
}

void PathLine::Sample(std::span<const Vec3> controls) {
    linePoints.clear();
    lineLendth = 0;
    if (controls.size() < 4) return;
    for (float t = 0; t <= 1; t += kSampleStep) {
        const Vec3 position = BezierChainPoint(controls, t);
        LinePoint point(static_cast<int>(linePoints.size()), t == 0 ? position : linePoints.back().pos, position);
        point.startDis = lineLendth;
        // Each endDis is the next sample's startDis and never falls, which the binary search in At
        // relies on.
        point.endDis = lineLendth += point.offset;
        linePoints.push_back(point);
    }
}

std::optional<LinePoint> PathLine::At(float fraction) const {
    // Written as a negated range so that NaN is refused too.
    if (lineLendth == 0 || !(fraction >= 0 && fraction <= 1)) return std::nullopt;
    const float distance = lineLendth * fraction;
    // The first sample has a zero offset, by which the interpolation below would divide.
    if (distance == 0) return linePoints.front();

    LinePoint point = *std::ranges::lower_bound(linePoints, distance, {}, &LinePoint::endDis);
    // With startDis 4, offset 2 and distance 5, this is halfway along the chord. Only pos is
    // moved; dir, offset and endDis still describe the whole chord.
    point.pos = Lerp(point.lastPos, point.pos, (distance - point.startDis) / point.offset);
    return point;
}

Vec3 PathLine::DirectionAt(int sample) const {
    if (linePoints.empty()) return kZero;
    // A chord is widened, backwards first, until rounding no longer decides where it points.
    const int last = static_cast<int>(linePoints.size()) - 1;
    int from = std::clamp(sample, 0, last), to = from;
    const auto chord = [&] { return linePoints[to].pos - linePoints[from].pos; };
    while (from > 0 && platform::Length(chord()) < kShortestChord) --from;
    while (to < last && platform::Length(chord()) < kShortestChord) ++to;
    return Normalize(chord());
}

Vec3 PathLine::NearestTo(const Ray& ray) const {
    const auto nearest = std::ranges::min_element(linePoints, {}, [&ray](const LinePoint& point) {
        // The squared distance times the squared length of the direction, a factor that all
        // samples share, so the direction need not be normalized.
        return LengthSquared(Cross(point.pos - ray.origin, ray.direction));
    });
    return nearest == linePoints.end() ? kZero : nearest->pos;
}

}  // namespace Kuvo3
