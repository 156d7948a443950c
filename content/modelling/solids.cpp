/*
 * Builds closed polygon shapes in two ways. Sections, profiles, ellipsoids and tubes become rings
 * of positions and end in the ring version of Loft, which numbers the points, joins neighbouring
 * rings with faces and closes the ends through AddCap. RoundedBox instead lays a grid over six
 * sides and shares the points where they meet through a map. Texture seams share points too, and
 * differ only in the corners' coordinates.
 */
#include "content/modelling/solids.h"

namespace content {
namespace {

// A fan of triangles about the ring's average point, weights included. It has to run along the
// ring against the direction of the side faces, or it would face inwards; `reversed` arranges that
// for the first ring.
void AddCap(Shape& shape, const std::vector<int>& ring, bool reversed) {
    // Loft repeats one number throughout a tip, so equal ends mean that there is no hole to close.
    if (ring.front() == ring.back()) return;
    Point sum;
    for (const int point : ring) sum += shape.points[point];
    const Corner centre{shape.Add(sum * (1.0f / ring.size())), {0.5f, 0.5f}};
    const auto corner = [&](size_t i) {
        return Corner{ring[i % ring.size()], centre.uv + AroundSection(360.0f * i / ring.size()) * 0.5f};
    };
    for (size_t i = 0; i < ring.size(); ++i)
        shape.faces.push_back({{centre, corner(i + reversed), corner(i + !reversed)}});
}

/// Where a rounded box's grid lines cross one axis, before the edges are rounded off.
std::vector<float> BoxLines(float half, float radius, int steps) {
    if (radius <= 0) return {-half, half};
    std::vector<float> lines;
    // The tangent spaces the lines so that they end up at equal angles on the rounded edge. With
    // half 1, radius 0.5 and 2 steps they lie at -1, -0.707, -0.5, 0.5, 0.707 and 1.
    const auto line = [&](int step) { return half - radius + radius * std::tan(kPi / 4 * step / steps); };
    for (int step = steps; step >= 0; --step) lines.push_back(-line(step));
    // At the full radius both halves have their innermost line at 0, and a second one there would
    // give faces without width.
    for (int step = radius < half ? 0 : 1; step <= steps; ++step) lines.push_back(line(step));
    return lines;
}

}  // namespace

Vec2 AroundSection(float degrees, float squareness) {
    const Vec2 round{std::sin(ToRadians(degrees)), std::cos(ToRadians(degrees))};
    // Scales the direction until the powers of x and y sum to 1, leaving its angle alone. At 45
    // degrees both come to 0.71 for squareness 2, 0.84 for 4 and 0.5 for 1.
    const float reach = std::pow(std::abs(round.x), squareness) + std::pow(std::abs(round.y), squareness);
    return round / std::pow(reach, 1 / squareness);
}

Shape Loft(const std::vector<std::vector<Vec3>>& rings) {
    Shape shape;
    std::vector<std::vector<int>> grid;
    for (const std::vector<Vec3>& ring : rings) {
        const bool tip = std::ranges::all_of(ring, [&](Vec3 position) { return Near(position, ring[0]); });
        std::vector<int>& row = grid.emplace_back();
        // A tip adds one point but still fills its row, so that rows can be matched side by side.
        for (const Vec3 position : ring) row.push_back(tip && !row.empty() ? row[0] : shape.Add({position}));
    }
    const size_t sides = At(rings, 0).size();
    const auto corner = [&](size_t row, size_t side) {
        // Side `sides` wraps to the first point but has u = 0 where side 0 has 1, which makes the
        // seam.
        return Corner{At(grid[row], side % sides), {1 - 1.0f * side / sides, 1.0f * row / (grid.size() - 1)}};
    };
    for (size_t row = 1; row < grid.size(); ++row) {
        for (size_t i = 0; i < sides; ++i) {
            std::vector corners{corner(row - 1, i), corner(row - 1, i + 1), corner(row, i + 1), corner(row, i)};
            // Next to a tip, two successive corners share a point; dropping one turns the quad
            // into a triangle.
            corners.erase(std::ranges::unique(corners, {}, &Corner::point).begin(), corners.end());
            shape.faces.push_back({std::move(corners)});
        }
    }
    AddCap(shape, grid.front(), true);
    AddCap(shape, grid.back(), false);
    return shape;
}

Shape Loft(const std::vector<Section>& sections, int sides) {
    std::vector<std::vector<Vec3>> rings;
    for (const Section& section : sections) {
        std::vector<Vec3>& ring = rings.emplace_back();
        for (int side = 0; side < sides; ++side) {
            const Vec2 offset = AroundSection(360.0f * side / sides, section.squareness) * section.radius;
            ring.push_back(section.centre + Vec3{offset.x, 0, offset.y});
        }
    }
    return Loft(rings);
}

Shape Lathe(const std::vector<Vec2>& profile, int sides) {
    std::vector<Section> sections;
    for (const auto [radius, height] : profile) sections.push_back({kUp * height, {radius, radius}});
    return Loft(sections, sides);
}

Shape Ellipsoid(Vec3 centre, Vec3 radii, int sides) {
    std::vector<Vec2> profile;
    const int rows = sides / 2;
    // Half a turn from 180 degrees back to 0 runs from (0, -1) up to (0, 1), the order that Lathe
    // needs. With 24 sides that is 13 rings, 15 degrees apart.
    for (int row = rows; row >= 0; --row) profile.push_back(AroundSection(180.0f * row / rows));
    return Transformed(Lathe(profile, sides), Mat4::Trs(centre, {}, radii));
}

Shape Sweep(const std::vector<Vec3>& path, float radius, int sides) {
    std::vector<std::vector<Vec3>> rings;
    Quat frame;
    for (size_t i = 0; i < path.size(); ++i) {
        const Vec3 before = path[i > 0 ? i - 1 : i], after = path[std::min(i + 1, path.size() - 1)];
        // Turns the previous frame just far enough to follow the mean direction of the two
        // adjoining segments. Starting from the previous frame, not from scratch, keeps the rings
        // from twisting against each other.
        frame = Quat::FromTo(frame * kUp, Normalize(path[i] - before) + Normalize(after - path[i])) * frame;
        std::vector<Vec3>& ring = rings.emplace_back();
        for (int side = 0; side < sides; ++side) {
            const Vec2 offset = AroundSection(360.0f * side / sides) * radius;
            ring.push_back(path[i] + frame * Vec3{offset.x, 0, offset.y});
        }
    }
    return Loft(rings);
}

Shape RoundedBox(Vec3 centre, Vec3 size, float radius, int steps) {
    const Vec3 half = size / 2;
    radius = std::min({radius, half.x, half.y, half.z});
    std::array<std::vector<float>, 3> lines;
    for (int axis = 0; axis < 3; ++axis) lines[axis] = BoxLines(half[axis], radius, steps);

    Shape shape;
    std::map<std::array<size_t, 3>, int> points;
    const auto pointAt = [&](std::array<size_t, 3> cell) {
        if (!points.contains(cell)) {
            const Vec3 sharp{lines[0][cell[0]], lines[1][cell[1]], lines[2][cell[2]]};
            // The nearest place in the box that is smaller by the radius; the point goes one
            // radius from there towards `sharp`. With half 1 and radius 0.5, (1, 0.707, 0.5) moves
            // to (0.962, 0.691, 0.5).
            const Vec3 core = Max(Min(sharp, half - kOne * radius), kOne * radius - half);
            points[cell] = shape.Add({centre + core + Normalize(sharp - core) * radius});
        }
        return points[cell];
    };

    for (const auto [facing, across, up] : {std::array{0, 2, 1}, {1, 0, 2}, {2, 0, 1}}) {
        for (const bool far : {false, true}) {
            // Makes the columns run to the right as seen from outside on either side of an axis,
            // so that one corner order is clockwise for both and the texture is not mirrored.
            const bool flipped = far == (facing == 2);
            const auto corner = [&](size_t column, size_t row) {
                std::array<size_t, 3> cell{};
                cell[facing] = far ? lines[facing].size() - 1 : 0;
                cell[across] = flipped ? lines[across].size() - 1 - column : column;
                cell[up] = row;
                return Corner{pointAt(cell),
                              {lines[across][column] / size[across] + 0.5f, lines[up][row] / size[up] + 0.5f}};
            };
            for (size_t y = 1; y < lines[up].size(); ++y) {
                for (size_t x = 1; x < lines[across].size(); ++x) {
                    shape.faces.push_back({{corner(x - 1, y - 1), corner(x - 1, y), corner(x, y), corner(x, y - 1)}});
                }
            }
        }
    }
    return shape;
}

}  // namespace content
