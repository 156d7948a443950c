#pragma once

#include <string>
#include <vector>

// The "shape_config" of an actor's package.

namespace KuvoLab {

struct ShapeItem {
    std::string name;         ///< Of a cell.
    bool is_reverse = false;  ///< It moves against the drag.
};

/// A point of the face, and the cells that move when it is dragged.
struct ShapePoint {
    int index = 0;      ///< Its number, from 1.
    int meshIndex = 0;  ///< The vertex of the face at which it sits.
    std::vector<ShapeItem> horizontalShapes, verticalShapes;
};

struct ShapeConfig {
    std::string path;                ///< Of the face object below the model; empty when there is none.
    std::vector<ShapePoint> points;  ///< In the order of their numbers.
};

struct SkinConfig {
    std::string skin_type;
    std::string name;
};

}  // namespace KuvoLab
