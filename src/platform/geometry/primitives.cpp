/*
 * Builds simple shapes from grids of vertices. Each shape function starts a `MeshBuilder`, adds
 * faces, turned outlines or discs, and takes the mesh from `Finish`, which adds the tangents.
 * Every piece goes through `AddGrid`, so the direction of its columns and rows decides which side
 * is the front. Positions, normals and texture coordinates come from formulas, and pieces share no
 * vertices, which keeps the edges between them hard.
 */
#include "platform/geometry/primitives.h"

namespace platform {
namespace {

struct Vertex {
    Vec3 position, normal;
    Vec2 uv;
};

/// A point of an outline that is turned about y. Its x is the distance from the axis.
struct OutlinePoint {
    Vec2 position, normal;
    float v;
};

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) {
        mesh_->name = std::move(name);
        // `AddTriangle` writes to this one sub-mesh, whatever piece is being added.
        mesh_->subMeshes.emplace_back();
    }

    /// Seen from the front, columns run to the right and rows upwards.
    template <class VertexAt>
    void AddGrid(int columns, int rows, VertexAt vertexAt) {
        // Indices count from the vertices already present, so several grids can share the mesh.
        const auto first = static_cast<uint32_t>(mesh_->positions.size());
        for (int row = 0; row <= rows; ++row) {
            for (int column = 0; column <= columns; ++column) AddVertex(vertexAt(column, row));
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // A row holds one more vertex than it has cells. With 2 columns and 1 row, the
                // first cell has 0 and 1 below and 3 and 4 above, and gives the triangles 0, 3, 4
                // and 0, 4, 1, clockwise from the front.
                const uint32_t below = first + row * (columns + 1) + column, above = below + columns + 1;
                AddTriangle(below, above, above + 1);
                AddTriangle(below, above + 1, below + 1);
            }
        }
    }

    /// A flat rectangle whose edges are `right` and `up`.
    void AddFace(Vec3 center, Vec3 right, Vec3 up, Vec3 normal, int cells = 1) {
        AddGrid(cells, cells, [&](int column, int row) {
            const Vec2 uv = ToVec2({column, row}) / static_cast<float>(cells);
            return Vertex{center + right * (uv.x - 0.5f) + up * (uv.y - 0.5f), normal, uv};
        });
    }

    /// Turns an outline that runs from bottom to top.
    void AddTurned(const std::vector<OutlinePoint>& outline, int segments) {
        AddGrid(segments, static_cast<int>(outline.size()) - 1, [&](int column, int row) {
            const auto& [position, normal, v] = outline[row];
            const Vec3 out = Outwards(column, segments);
            // The last column repeats the position of the first but has u = 1 instead of 0, so the
            // seam needs its own vertices.
            return Vertex{out * position.x + kUp * position.y,
                          out * normal.x + kUp * normal.y,
                          {static_cast<float>(column) / segments, v}};
        });
    }

    /// A level disc that faces up (`side` 1) or down (-1).
    void AddDisc(float radius, float y, float side, int segments) {
        AddGrid(segments, 1, [&](int column, int row) {
            // Facing up, row 0 is the rim and row 1 the centre; facing down, they swap. That
            // reverses the winding, so the same grid code yields a front on either side.
            const bool onRim = (row == 0) == (side > 0);
            const Vec3 out = onRim ? Outwards(column, segments) : kZero;
            return Vertex{out * radius + kUp * y, kUp * side, {0.5f + out.x / 2, 0.5f + side * out.z / 2}};
        });
    }

    Shared<Mesh> Finish() {
        // Tangents come last because they need the complete vertex and index lists. This also
        // validates the mesh.
        mesh_->RecalculateTangents();
        return mesh_;
    }

private:
    /// The seam lies at the back, +z, and both of its sides get the very same direction.
    static Vec3 Outwards(int column, int segments) {
        // The remainder turns the last column into column 0. The sine of a rounded full turn is
        // not exactly 0, and the seam would not quite close.
        const float angle = 2 * kPi * (column % segments) / segments;
        return {-std::sin(angle), 0, std::cos(angle)};
    }

    void AddVertex(const Vertex& vertex) {
        mesh_->positions.push_back(vertex.position);
        mesh_->normals.push_back(vertex.normal);
        mesh_->uvs.push_back(vertex.uv);
    }

    /// Leaves out the triangles that collapse where a grid meets an axis.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& at = mesh_->positions;
        // Exact comparison is enough, since points on the axis are multiplied by a radius of
        // exactly 0.
        if (at[a] == at[b] || at[b] == at[c] || at[c] == at[a]) return;
        for (const uint32_t index : {a, b, c}) mesh_->subMeshes[0].indices.push_back(index);
    }

    Shared<Mesh> mesh_ = MakeShared<Mesh>();
};

int Checked(int count, int least) {
    if (count < least) throw Error("A shape cannot be made of {} segments; it needs at least {}", count, least);
    return count;
}

/// Two half spheres whose centres are `gap` apart.
Shared<Mesh> MakeRoundMesh(std::string name, float radius, float gap, int segments) {
    // Steps from equator to pole, a quarter turn rounded up: 32 segments give 8, and 5 give 2.
    const int steps = (Checked(segments, 3) + 3) / 4;
    // The outline is two quarter circles and the straight part, `kPi * radius + gap` long, so v
    // rises evenly from 0 to 1 along it.
    const float perLength = SafeReciprocal(kPi * radius + gap);
    std::vector<OutlinePoint> outline;
    const auto add = [&](int step, float side) {
        const float latitude = kPi / 2 * step / steps, shift = side * gap / 2;
        // The rounded cosine of a quarter turn is not quite 0. The poles are put exactly on the
        // axis so that `AddTriangle` can recognize the collapsed triangles.
        const Vec2 normal{std::abs(step) == steps ? 0 : std::cos(latitude), std::sin(latitude)};
        outline.push_back({normal * radius + Vec2{0, shift}, normal, 0.5f + (latitude * radius + shift) * perLength});
    };
    for (int step = -steps; step <= 0; ++step) add(step, -1);
    // With a gap the equator appears twice, shifted down and up, and the grid between the two
    // rings forms the straight wall. Without one it is added once: 8 steps give 17 rings for a
    // sphere and 18 for a capsule.
    for (int step = gap > 0 ? 0 : 1; step <= steps; ++step) add(step, 1);

    MeshBuilder builder(std::move(name));
    builder.AddTurned(outline, segments);
    return builder.Finish();
}

}  // namespace

Shared<Mesh> MakeQuadMesh(Vec2 size) {
    MeshBuilder builder("Quad");
    builder.AddFace(kZero, kRight * size.x, kUp * size.y, kBack);
    return builder.Finish();
}

Shared<Mesh> MakePlaneMesh(Vec2 size, int cells) {
    MeshBuilder builder("Plane");
    builder.AddFace(kZero, kRight * size.x, kForward * size.y, kUp, Checked(cells, 1));
    return builder.Finish();
}

Shared<Mesh> MakeCubeMesh(Vec3 size) {
    MeshBuilder builder("Cube");
    for (const Vec3 normal : {kBack, kForward, kLeft, kRight, kUp, kDown}) {
        // The up direction must not be parallel to the normal, so the top and bottom faces use the
        // z axis. `Cross(normal, up)` then points right as seen from the front: `kBack` and `kUp`
        // give `kRight`.
        const Vec3 up = normal.y == 0 ? kUp : kForward * normal.y;
        builder.AddFace(normal * size / 2, Cross(normal, up) * size, up * size, normal);
    }
    return builder.Finish();
}

Shared<Mesh> MakeSphereMesh(float radius, int segments) { return MakeRoundMesh("Sphere", radius, 0, segments); }

Shared<Mesh> MakeCapsuleMesh(float radius, float height, int segments) {
    // A height below the two round ends gives a plain sphere: with radius 0.5, height 2 leaves a
    // gap of 1, and height 0.5 leaves none.
    return MakeRoundMesh("Capsule", radius, std::max(height - 2 * radius, 0.0f), segments);
}

Shared<Mesh> MakeCylinderMesh(float radius, float height, int segments) {
    MeshBuilder builder("Cylinder");
    // The segment count is checked here, before `AddDisc` uses it as a divisor.
    builder.AddTurned({{{radius, -height / 2}, {1, 0}, 0}, {{radius, height / 2}, {1, 0}, 1}}, Checked(segments, 3));
    for (const float side : {-1.0f, 1.0f}) builder.AddDisc(radius, side * height / 2, side, segments);
    return builder.Finish();
}

Shared<Mesh> MakeConeMesh(float radius, float height, int segments) {
    MeshBuilder builder("Cone");
    // The side runs along (-radius, height) in the outline, and (height, radius) is perpendicular
    // to that. Radius 0.5 and height 1 give about (0.89, 0.45).
    const Vec2 normal = Normalize(Vec2{height, radius});
    builder.AddTurned({{{radius, 0}, normal, 0}, {{0, height}, normal, 1}}, Checked(segments, 3));
    builder.AddDisc(radius, 0, -1, segments);
    return builder.Finish();
}

}  // namespace platform
