/*
 * Checks the directions that a mesh derives from its triangles, and that Validate or AddBlendShape
 * refuses inconsistent data with an error that names the mesh.
 */
#include "platform/geometry/mesh.h"

#include "support/runtime_test.h"

namespace platform {
namespace {

/// A tenth of a millimetre across, and clockwise for a camera that looks along +z.
Mesh TinyTriangle() {
    Mesh mesh;
    mesh.name = "tiny";
    // The cross product of these edges has a length of only 1e-8, which a careless threshold would
    // take for zero.
    mesh.positions = {kZero, kUp * 1e-4f, kRight * 1e-4f};
    mesh.uvs = {{0, 0}, {0, 1}, {1, 0}};
    mesh.subMeshes = {{{0, 1, 2}}};
    return mesh;
}

TEST(Meshes, NormalsFaceTheClockwiseSideAndTangentsFollowU) {
    Mesh mesh = TinyTriangle();
    mesh.RecalculateTangents();
    EXPECT_THAT(mesh.normals[0], IsNear(kBack));
    EXPECT_THAT(mesh.tangents[0].XYZ(), IsNear(kRight));
    // Back cross right is down, so w has to be -1 for the bitangent to point up, the way v grows.
    EXPECT_THAT(Cross(mesh.normals[0], mesh.tangents[0].XYZ()) * mesh.tangents[0].w, IsNear(kUp));
}

TEST(Meshes, RefuseDataThatDoesNotFit) {
    const std::function<void(Mesh&)> kFaults[] = {
        [](Mesh& mesh) { mesh.subMeshes[0].indices[1] = 3; },
        [](Mesh& mesh) { mesh.subMeshes[0].indices.pop_back(); },
        [](Mesh& mesh) { mesh.uvs.pop_back(); },
        [](Mesh& mesh) {
            mesh.boneWeights.assign(3, {{0}, {1}});
        },
        [](Mesh& mesh) {
            mesh.AddBlendShape({"short", {{100, {kUp}}}});
        },
        [](Mesh& mesh) {
            for (int i = 0; i < 2; ++i) mesh.AddBlendShape({"twice", {{100, mesh.positions}}});
        },
    };
    for (const auto& spoil : kFaults) {
        Mesh mesh = TinyTriangle();
        // Spoiling belongs inside the call, since a bad blend shape may be refused as it is added,
        // before Validate runs.
        const auto use = [&] {
            spoil(mesh);
            mesh.Validate();
        };
        EXPECT_THAT(use, testing::ThrowsMessage<Error>(testing::HasSubstr("\"tiny\"")));
    }
}

}  // namespace
}  // namespace platform
