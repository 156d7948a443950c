/*
 * Builds a closed surface from a few slices. `Outline` turns each slice into a ring of points,
 * `Interpolated` adds rings between them, `RoundOff` extends both ends, and the rings are then
 * lofted into a shape. Point n of a ring is paired with point n of the next throughout, so all
 * rings need the same number of points in the same order. `Pulled` is separate and drags the
 * points of any shape.
 */
#include "content/modelling/carving.h"

#include "content/modelling/cage.h"
#include "content/modelling/solids.h"

namespace content {
namespace {

/// The work is done along y, and the axes are swapped at the end.
using Ring = std::vector<Vec3>;

Ring Outline(const Slice& slice, const Carving& carving) {
    Ring ring;
    for (int side = 0; side < carving.sides; ++side) {
        const float even = 2 * kPi * side / carving.sides;
        // Crowding below 1 shifts the angles towards 0 without letting them pass each other. At
        // 0.5, the point at 90 degrees moves to about 61.
        const float degrees = ToDegrees(even - carving.crowding * std::sin(even));
        const Vec2 unit = AroundSection(degrees, slice.squareness), round = AroundSection(degrees);
        // The sign picks the lift of the low or the high end on each axis. The squares make it
        // fade to nothing halfway between the two ends.
        const float lift = Square(round.x) * slice.lift[round.x > 0] + Square(round.y) * slice.lift[2 + (round.y > 0)];
        // Maps -1 to the start of the range and 1 to its end: for a range of 2 to 6, 0.5 gives 5.
        const auto across = [](Vec2 range, float t) { return (range.x + range.y + (range.y - range.x) * t) / 2; };
        ring.push_back(
            {across(slice.first, unit.x * (1 - slice.egg * unit.y)), slice.at + lift, across(slice.second, unit.y)});
    }
    return ring;
}

float MeanGap(const Ring& a, const Ring& b) {
    float sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += Distance(a[i], b[i]);
    return sum / a.size();
}

/// Rings on cubic curves through the given ones. Each slope is that of the parabola through three neighbours, which
/// stays calm where slices are unevenly spaced.
std::vector<Ring> Interpolated(const std::vector<Ring>& given, float spacing) {
    std::vector<float> gaps;
    // One gap serves for a whole pair of rings, so that all sides advance together. Slopes are
    // divided by it, so neighbouring outlines must not coincide.
    for (size_t i = 1; i < given.size(); ++i) gaps.push_back(MeanGap(given[i - 1], given[i]));
    const auto chord = [&](size_t span, size_t side) {
        return (given[span + 1][side] - given[span][side]) / gaps[span];
    };
    const auto slope = [&](size_t ring, size_t side) {
        // At the first and last ring both spans are the same one, and the slope is simply its
        // chord.
        const size_t before = ring > 0 ? ring - 1 : 0, after = std::min(ring, gaps.size() - 1);
        // The chord of the shorter span counts for more: with gaps of 1 and 3, the first has a
        // weight of 0.75.
        return Lerp(chord(before, side), chord(after, side), gaps[before] / (gaps[before] + gaps[after]));
    };

    std::vector<Ring> rings{given[0]};
    for (size_t span = 0; span < gaps.size(); ++span) {
        // Rounds to the nearest whole number of steps, so a gap of 10 at a spacing of 4 makes 3.
        // There is at least one, which puts a ring on the next slice.
        const int steps = spacing > 0 ? std::max(1, static_cast<int>(gaps[span] / spacing + 0.5f)) : 1;
        for (int step = 1; step <= steps; ++step) {
            const float t = 1.0f * step / steps;
            Ring& ring = rings.emplace_back();
            for (size_t side = 0; side < given[0].size(); ++side) {
                // The bow is zero at both ends, so the curve still meets the slices, and there it
                // supplies the slopes that the smooth step lacks.
                const Vec3 bow = (slope(span, side) * (1 - t) - slope(span + 1, side) * t) * (t * (1 - t) * gaps[span]);
                ring.push_back(Lerp(given[span][side], given[span + 1][side], SmoothStep(t)) + bow);
            }
        }
    }
    return rings;
}

/// Adds rings after the last, on arcs of ellipses that end level.
void RoundOff(std::vector<Ring>& rings, const End& end, float direction) {
    if (end.depth <= 0) return;
    // Copies, because adding rings may move the list's storage. The heading comes from these two,
    // so there must be at least two rings.
    const Ring last = rings.back(), before = rings[rings.size() - 2];
    Vec3 low = last[0], high = last[0];
    for (const Vec3 point : last) low = Min(low, point), high = Max(high, point);
    const Vec3 centre = (low + high) / 2, rise = kUp * (end.depth * direction);
    for (int row = 1; row <= end.rows; ++row) {
        const float t = 1.0f * row / end.rows;
        // Weights of a rational quadratic curve, which can follow an ellipse exactly. They do not
        // add up to 1, hence the division below.
        const Vec3 share{Square(1 - t), std::sqrt(2.0f) * t * (1 - t), Square(t)};
        Ring& ring = rings.emplace_back();
        for (size_t side = 0; side < last.size(); ++side) {
            const Vec3 heading = last[side] - before[side];
            // Carries the heading on until it has risen by the depth. The second limit keeps a
            // nearly level heading from running further than twice the depth.
            const Vec3 corner = last[side] + heading * (end.depth / std::max(std::abs(heading.y), Length(heading) / 2));
            Vec3 goal = Lerp(centre, last[side], end.flat) + rise;
            // A flat end keeps each point's own lift, while a dome gathers all points in one
            // place.
            if (end.flat > 0) goal.y = last[side].y + rise.y;
            ring.push_back((last[side] * share.x + corner * share.y + goal * share.z) / Dot(share, kOne));
        }
    }
}

// Swapping two axes mirrors the shape, and `Transformed` turns the faces round to make up for it.
Mat4 AxesFor(Along along) {
    const Vec4 x{1, 0, 0, 0}, y{0, 1, 0, 0}, z{0, 0, 1, 0}, w{0, 0, 0, 1};
    return along == Along::X ? Mat4{{y, x, z, w}} : along == Along::Z ? Mat4{{x, z, y, w}} : Mat4{};
}

}  // namespace

Shape Carved(const Carving& carving, const std::vector<Slice>& slices) {
    if (slices.size() < 2) throw Error("A carving needs two slices");
    std::vector<Ring> outlines;
    for (const Slice& slice : slices) outlines.push_back(Outline(slice, carving));
    std::vector<Ring> rings = Interpolated(outlines, carving.spacing);
    // `RoundOff` only adds at the back, so the list is turned round for the start and then turned
    // back.
    std::ranges::reverse(rings);
    RoundOff(rings, carving.start, -1);
    std::ranges::reverse(rings);
    RoundOff(rings, carving.finish, 1);
    return Transformed(Loft(rings), AxesFor(carving.along));
}

Shape Pulled(Shape shape, const std::vector<Pull>& pulls) {
    for (Point& point : shape.points) {
        // Every pull is measured from where the point began, so the order of the pulls does not
        // alter which points they reach.
        const Vec3 from = point.position;
        for (const Pull& pull : pulls) {
            // A pull on the centre line is its own mirror image.
            for (const Vec3 side : {kOne, Vec3{-1, 1, 1}}) {
                // The two halves of a pull on the centre line cancel sideways: {2, 1, 0} moves a
                // point there by {0, 1, 0}.
                point.position +=
                    pull.by * side * (Bell(from - pull.at * side, pull.reach) * (pull.at.x == 0 ? 0.5f : 1));
            }
        }
    }
    return shape;
}

}  // namespace content
