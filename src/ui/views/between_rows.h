#pragma once

#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

/// Over a span of the screen, in pixels from the bottom: the lowest edge of the top rows' buttons that cross it, and
/// the highest edge of the bottom rows' buttons, cards included, each `margin` further off. The screen's edges where
/// no row crosses.
struct RowEdges {
    float ceiling;
    float floor;
    float floorEnd;  ///< The right edge of the rightmost bottom button that crosses.
};
RowEdges EdgesAcross(float left, float right, float margin);

/// Lets every top and bottom row whose buttons reach the height of one of `column`'s rectangles (screen pixels, from
/// the bottom left: what stands at the screen's left edge, as the left bar and the orientation cube) begin `gap`
/// right of the rightmost of those it reaches, and every other row where it is stacked. The column itself never
/// moves for the rows, however many stack. Without `topRowsToo` the top rows stand where they are stacked: the column
/// steps below them instead.
void StackRowsBeside(std::span<const Rect> column, float gap, bool topRowsToo = true);

/// Where the cells of a bar at the side of the view stand on its grid at full height, so that the bar can fold its
/// rows into more columns where the menu rows leave it less height. A pop-out keeps the row of the cell that opens it.
struct BarGrid {
    struct Cell {
        Ref<RectTransform> rect;
        int column = 0, row = 0;
    };
    float gap = 0;    ///< From the frame to the first cell.
    float pitch = 0;  ///< From one cell's corner to the next one's.
    int columns = 0, rows = 0;
    std::vector<Cell> cells;
    std::vector<Cell> popOuts;  ///< Beside the bar, at the row of their opener; their column is not used.
};

/// Keeps every cell of `bar` between the top rows and the bottom rows that cross it: at `restHeight` (its anchored
/// height at rest) while that leaves room, else higher, up to the top rows, else with its rows folded into more blocks
/// side by side, which grow away from the bar's pivot. `bands` is how many blocks stand side by side now, 1 at full
/// height; the cells' corners hang from the bar's top left.
void FitBetweenRows(RectTransform& bar, float restHeight, const BarGrid& grid, int& bands);

/// Lays the grid's rows out in `count` blocks side by side and sizes the bar to them.
void FoldGrid(RectTransform& bar, const BarGrid& grid, int count);

}  // namespace KuvoLab
