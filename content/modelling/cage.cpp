/*
 * Lays faces over grids of point numbers and reshapes the result. The points must be in the shape
 * before `Skin` is called, as rows only hold their numbers. `Skin` can leave out blocks of cells,
 * and `Rim` gives the loop around such a block, which can serve as the first row of another patch.
 * `WithoutLoosePoints` renumbers the points, so rows made earlier no longer fit its result.
 * `Sculpted` moves points and `Mix` alters joint weights, and neither touches the faces.
 */
#include "content/modelling/cage.h"

namespace content {
namespace {

/// Whether a face already runs along the row in its own direction. Its neighbour must then run against it.
bool IsFollowedByFace(const Shape& shape, const Row& row) {
    return std::ranges::any_of(shape.faces, [&](const Face& face) {
        for (size_t i = 0; i < face.corners.size(); ++i) {
            const std::array edge{face.corners[i].point, face.corners[(i + 1) % face.corners.size()].point};
            // One shared edge is enough to decide. The edge must appear as two neighbours in the
            // row, in that order.
            if (!std::ranges::search(row, edge).empty()) return true;
        }
        return false;
    });
}

/// Running totals of `step(i)`, scaled to lead from `from` to `to`.
template <class Step>
std::vector<float> SharedOut(int count, float from, float to, Step step) {
    // The first total is 0 and `step` is asked from 1 on, so steps of 1 and 3 spread over 0 to 1
    // give 0, 0.25 and 1. At least one step must be above zero, as the totals are divided by their
    // sum.
    std::vector<float> totals{0};
    for (int i = 1; i < count; ++i) totals.push_back(totals.back() + step(i));
    const float whole = totals.back();
    for (float& total : totals) total = Lerp(from, to, total / whole);
    return totals;
}

float DistanceToStroke(Vec3 position, const Stroke& stroke) {
    const Vec3 line = stroke.to - stroke.from;
    // The projection onto the line, which is 0 at `from` and 1 at `to`.
    const float along = Dot(position - stroke.from, line) * SafeReciprocal(LengthSquared(line));
    return Distance(position, Lerp(stroke.from, stroke.to, along));
}

}  // namespace

void Skin(Shape& shape, const std::vector<Row>& rows, const Patch& patch) {
    // A closed patch gets one more column, which wraps to the first point. A loop of 8 points has
    // 9 columns, so the seam's points carry u at both ends of the range.
    const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows[0].size()) + patch.closed;
    const auto point = [&](int row, int column) { return At(rows[row], column % rows[0].size()); };
    const auto position = [&](int row, int column) { return shape.points[point(row, column)].position; };
    // Lengths are summed over all rows, so a column has the same u from the first row to the last.
    const std::vector<float> us = SharedOut(width, patch.uvFrom.x, patch.uvTo.x, [&](int column) {
        float sum = 0;
        for (int row = 0; row < height; ++row) sum += Distance(position(row, column - 1), position(row, column));
        return sum;
    });
    const std::vector<float> vs = SharedOut(height, patch.uvFrom.y, patch.uvTo.y, [&](int row) {
        float sum = 0;
        for (int column = 0; column < width; ++column)
            sum += Distance(position(row - 1, column), position(row, column));
        return sum;
    });
    const auto corner = [&](int row, int column) { return Corner{point(row, column), {us[column], vs[row]}}; };

    // Has to be settled before the loop adds faces, or the patch would find its own.
    const bool reversed = IsFollowedByFace(shape, rows[0]);
    for (int y = 1; y < height; ++y) {
        for (int x = 1; x < width; ++x) {
            const auto covers = [&](const Block& b) {
                // A cell is named by its higher row and column, so a block from row 1 to row 3
                // covers the cells 2 and 3.
                return y > b.firstRow && y <= b.lastRow && x > b.firstColumn && x <= b.lastColumn;
            };
            if (std::ranges::any_of(patch.holes, covers)) continue;
            std::vector corners{corner(y - 1, x - 1), corner(y - 1, x), corner(y, x), corner(y, x - 1)};
            // Where a row repeats a point, two neighbouring corners are the same, and dropping one
            // leaves a triangle.
            corners.erase(std::ranges::unique(corners, {}, &Corner::point).begin(), corners.end());
            if (reversed) std::ranges::reverse(corners);
            shape.faces.push_back({std::move(corners), patch.material});
        }
    }
}

// Each side stops short of its last corner, which the next side begins with, so no point is
// repeated: 2 by 3 cells give 10 points. Columns are not wrapped, so a block must end within the
// row's own points.
Row Rim(const std::vector<Row>& rows, const Block& block) {
    Row rim;
    for (int y = block.firstRow; y < block.lastRow; ++y) rim.push_back(rows[y][block.firstColumn]);
    for (int x = block.firstColumn; x < block.lastColumn; ++x) rim.push_back(rows[block.lastRow][x]);
    for (int y = block.lastRow; y > block.firstRow; --y) rim.push_back(rows[y][block.lastColumn]);
    for (int x = block.lastColumn; x > block.firstColumn; --x) rim.push_back(rows[block.firstRow][x]);
    return rim;
}

Shape WithoutLoosePoints(Shape shape) {
    std::vector<int> numbers(shape.points.size(), -1);
    for (const Face& face : shape.faces) {
        for (const Corner& corner : face.corners) numbers[corner.point] = 0;
    }
    Shape kept{{}, std::move(shape.faces)};
    for (size_t i = 0; i < numbers.size(); ++i) {
        // An entry is tested before its new number replaces the mark, so a new number of 0 does no
        // harm. With point 1 of four unused, the numbers become 0, -1, 1 and 2.
        if (numbers[i] == 0) numbers[i] = kept.Add(std::move(shape.points[i]));
    }
    for (Face& face : kept.faces) {
        for (Corner& corner : face.corners) corner.point = numbers[corner.point];
    }
    return kept;
}

Shape Sculpted(Shape shape, std::span<const Stroke> strokes) {
    // Taken once, before anything moves, so that points already moved do not tilt the normals of
    // the rest.
    const std::vector<Vec3> normals = PointNormals(shape);
    for (size_t i = 0; i < normals.size(); ++i) {
        Vec3& position = shape.points[i].position;
        float height = 0;
        for (const Stroke& stroke : strokes) {
            // Where a stroke meets its mirror image, they merge without a crease and without doubling.
            const auto reach = [&](float side) {
                // Falls from 1 on the line through 0.5625 at half the radius to 0 at the full
                // radius.
                return Square(
                    std::max(0.0f, 1 - Square(DistanceToStroke(position * Vec3{side, 1, 1}, stroke) / stroke.radius)));
            };
            // With both sides at 1 this gives about 1.19 rather than 2, and with one side at 0 it
            // gives exactly the other.
            height += stroke.height * std::pow(std::pow(reach(1), 4.0f) + std::pow(reach(-1), 4.0f), 0.25f);
        }
        position += normals[i] * height;
    }
    return shape;
}

// Scales the present weights down to make room, so a total of 1 stays 1: a share of 0.25 turns a
// lone weight of 1 into 0.75 and 0.25. A full share clears the others instead of leaving them at
// zero.
void Mix(Weights& weights, int joint, float share) {
    if (share <= 0) return;
    if (share >= 1) weights.clear();
    for (auto& [other, weight] : weights) weight *= 1 - share;
    weights[joint] += share;
}

}  // namespace content
