/*
 * Measures each generated shape by its bounds, its enclosed volume, and the facing and texture
 * direction of its triangles.
 */
#include "platform/geometry/primitives.h"

#include "support/runtime_test.h"

namespace platform {
namespace {

TEST(Primitives, FaceOutwardsHaveTheirSizeAndShowTexturesUnmirrored) {
    const struct {
        Shared<Mesh> mesh;
        Vec3 size;
        float volume;
    } shapes[] = {
        {MakeQuadMesh({2, 3}), {2, 3, 0}, 0},         {MakePlaneMesh(), {10, 0, 10}, 0},
        {MakeCubeMesh({1, 2, 3}), {1, 2, 3}, 6},      {MakeSphereMesh(1), {2, 2, 2}, kPi * 4 / 3},
        {MakeCylinderMesh(1, 3), {2, 3, 2}, kPi * 3}, {MakeCapsuleMesh(1, 4), {2, 4, 2}, kPi * 10 / 3},
        {MakeConeMesh(1, 3), {2, 3, 2}, kPi},
    };
    for (const auto& [mesh, size, expectedVolume] : shapes) {
        SCOPED_TRACE(mesh->name);
        mesh->Validate();
        EXPECT_THAT(mesh->LocalBounds().Size(), IsNear(size));
        const auto& indices = mesh->subMeshes[0].indices;
        const auto& p = mesh->positions;
        float volume = 0;
        for (size_t i = 0; i < indices.size(); i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const Vec3 front = Cross(p[b] - p[a], p[c] - p[a]);
            ASSERT_LT(Angle(front, mesh->normals[a]), 15);
            // A negative area in UV space means clockwise there too, like the front side; a
            // mirrored texture would make it positive.
            ASSERT_LT(Cross(mesh->uvs[b] - mesh->uvs[a], mesh->uvs[c] - mesh->uvs[a]), 0);
            // Sums signed tetrahedra between the origin and each triangle, so inward faces would
            // subtract. The capsule expects a cylinder of 2 * pi plus a sphere of 4/3 * pi.
            volume += Dot(p[a], front) / 6;
        }
        // Flat facets cut the curves slightly short, hence 2 percent.
        EXPECT_NEAR(volume, expectedVolume, expectedVolume * 0.02f);
    }
}

}  // namespace
}  // namespace platform
