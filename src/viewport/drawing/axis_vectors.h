#pragma once

#include <vector>

#include "core/prelude.h"

namespace Kuvo3 {

/// Per-axis handle geometry of the gizmo: lines, arrow heads, squares or rotation circles. Its owner regenerates it.
struct AxisVectors {
    std::vector<Vec3> x, y, z, all;

    void Clear() {
        for (std::vector<Vec3>* list : {&x, &y, &z, &all}) list->clear();
    }
};

/// The gizmo's centre rings and centre square.
struct AxisCenterVectors {
    std::vector<Vec3> maxRing, minRing, circle, extRing;

    void Clear() {
        for (std::vector<Vec3>* list : {&maxRing, &minRing, &circle, &extRing}) list->clear();
    }
};

/// The AR control's centre disc, filled ring and outer ring.
struct ArAxisVectors {
    std::vector<Vec3> centre, fill, outerRing;

    void Clear() {
        for (std::vector<Vec3>* list : {&centre, &fill, &outerRing}) list->clear();
    }
};

}  // namespace Kuvo3
