/*
 * Fills in a gizmo's origin and axes. The origin is the given pivot in both spaces; `target` lends
 * only its directions, and only in `Local`.
 */
#include "viewport/drawing/axis_info.h"

namespace Kuvo3 {

void AxisInfo::Set(const Transform& target, Vec3 pivot, TransformSpace space) {
    this->pivot = pivot;
    switch (space) {
        case TransformSpace::Local:
            xDirection = target.Right();
            yDirection = target.Up();
            zDirection = target.Forward();
            break;
        case TransformSpace::Global:
            xDirection = kRight;
            yDirection = kUp;
            zDirection = kForward;
            break;
    }
}

}  // namespace Kuvo3
