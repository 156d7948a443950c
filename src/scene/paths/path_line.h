#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/math/shapes.h"

namespace Kuvo3 {

/// A place on a sampled curve, and the chord that leads to it.
struct LinePoint {
    LinePoint(int index, platform::Vec3 lastPos, platform::Vec3 pos);

    int index;
    platform::Vec3 pos;
    platform::Vec3 lastPos;  ///< The sample before; `pos` itself for the first.
    platform::Vec3 dir;      ///< The whole chord, from `lastPos` to the next sample.
    float offset;            ///< The length of `dir`.
    float startDis = 0;      ///< The arc length up to `lastPos`.
    float endDis = 0;
};

/// The point at `t`, from 0 to 1 and split evenly between the segments, of a chain of cubic Bézier curves. `controls`
/// are node, handle, handle, node and so on, at least four.
platform::Vec3 BezierChainPoint(std::span<const platform::Vec3> controls, float t);

/// A chain of Bézier curves, sampled so that it can be measured and walked by arc length.
class PathLine {
public:
    /// Takes 1001 samples, or none when there are fewer than four control points.
    void Sample(std::span<const platform::Vec3> controls);

    const std::vector<LinePoint>& Points() const { return linePoints; }
    float Length() const { return lineLendth; }

    /// The place at a fraction of the length. Nothing outside 0 to 1, or on a line without length.
    std::optional<LinePoint> At(float fraction) const;
    /// The unit direction of travel at a sample, also at the start and where the curve all but stands still.
    platform::Vec3 DirectionAt(int sample) const;
    /// The first of the samples nearest to the ray's line; zero when there are none.
    platform::Vec3 NearestTo(const platform::Ray& ray) const;

private:
    std::vector<LinePoint> linePoints;
    float lineLendth = 0;
};

}  // namespace Kuvo3
