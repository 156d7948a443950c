#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class Mesh;
}

namespace Kuvo3 {

/// Colours the corners of its mesh's triangles red, green and blue, which a wireframe material reads as barycentric
/// coordinates. No vertex is split, so a triangle may be left with two corners of one colour.
class MeshWireframeComputor final : public Component {
public:
    using Triangle = std::array<uint32_t, 3>;

    /// Runs at the start. Changes the mesh for all who share it, unless the object or its renderer is switched off.
    void UpdateMesh();

    /// A colour for each vertex: red for one that no triangle uses.
    static std::vector<Color> _SortedColoring(const Mesh& mesh);
    /// The indices in threes, each three in rising order.
    static std::vector<Triangle> _GetSortedTriangles(std::span<const uint32_t> triangles);

private:
    void OnStart() override { UpdateMesh(); }
};

}  // namespace Kuvo3
