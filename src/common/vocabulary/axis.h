#pragma once

namespace Kuvo3 {

/// An axis, or the handle of a gizmo: `Any` is the one in the centre and `Cut` the ring that faces the camera.
enum class Axis { None, X, Y, Z, Any, Cut };

}  // namespace Kuvo3
