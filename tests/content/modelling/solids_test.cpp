/*
 * Checks generated solids through the meshes made from them. The first test compares enclosed
 * volumes with known ones, which catches holes, wrong sizes and reversed triangles at once; the
 * second looks at vertex counts and normals.
 */
#include "content/modelling/solids.h"

#include <gtest/gtest.h>

namespace content {
namespace {

/// Negative for a shape that is inside out.
float Volume(const Shape& shape) {
    const Shared<Mesh> mesh = ToMesh(shape, "solid");
    const std::vector<uint32_t>& indices = mesh->subMeshes[0].indices;
    float sum = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        // Each triangle adds six times the signed volume of its tetrahedron with the origin. Over
        // a closed surface the parts outside the solid cancel, so it may stand anywhere.
        sum +=
            Dot(mesh->positions[indices[i]], Cross(mesh->positions[indices[i + 1]], mesh->positions[indices[i + 2]]));
    }
    return sum / 6;
}

TEST(Solids, AreClosedAndFaceOutwards) {
    const Shape cube = RoundedBox({3, 4, 5}, {2, 2, 2}, 0);
    // The ellipsoid holds 4/3 π · 1 · 2 · 3 = 8π, the cone, 3 high, π · 3 / 3 = π.
    const std::tuple<const char*, Shape, float> cases[] = {
        {"cube", cube, 8},
        {"mirrored pair", WithMirrorImage(cube), 16},
        {"subdivided cube", Subdivided(cube, 4), 2.62f},
        {"box rounded to a ball", RoundedBox({1, 2, 3}, {2, 2, 2}, 1, 8), kPi * 4 / 3},
        {"ellipsoid", Ellipsoid({1, 2, 3}, {1, 2, 3}, 64), kPi * 8},
        {"cone", Lathe({{1, 1}, {0, 4}}, 64), kPi},
        {"tube", Sweep({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}, 1, 64), kPi * 2},
    };
    for (const auto& [name, shape, volume] : cases) EXPECT_NEAR(Volume(shape), volume, volume * 0.01f) << name;
}

TEST(Solids, KeepSharpEdgesHardAndCurvesSmooth) {
    // Six faces with four corners each: no vertex is shared across an edge.
    EXPECT_EQ(ToMesh(RoundedBox({}, kOne, 0), "cube")->VertexCount(), 24);
    const Shared<Mesh> ball = ToMesh(Ellipsoid({}, kOne), "ball");
    for (int i = 0; i < ball->VertexCount(); ++i) EXPECT_LT(Angle(ball->normals[i], ball->positions[i]), 5);
}

}  // namespace
}  // namespace content
