#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Whether the gizmo lies along the axes of the world or of its target.
enum class TransformSpace { Global, Local };

/// The gizmo's origin and its three axis directions.
struct AxisInfo {
    Vec3 pivot;
    Vec3 xDirection = kRight, yDirection = kUp, zDirection = kForward;

    /// Puts the origin at `pivot` and takes the axes of the world, or those of `target` in `Local`.
    void Set(const Transform& target, Vec3 pivot, TransformSpace space);
    Vec3 GetXAxisEnd(float size) const { return pivot + xDirection * size; }
    Vec3 GetYAxisEnd(float size) const { return pivot + yDirection * size; }
    Vec3 GetZAxisEnd(float size) const { return pivot + zDirection * size; }
};

}  // namespace Kuvo3
