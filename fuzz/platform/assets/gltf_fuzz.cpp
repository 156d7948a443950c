// GLB models, the glTF files inside packages: parsed, and their nodes and meshes read back.

#include "platform/assets/glb_model.h"
#include "platform/assets/glb_writer.h"
#include "platform/geometry/primitives.h"
#include "platform/runtime/runtime.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

namespace {

constexpr int kMeshesTried = 8;

platform::Runtime& TheRuntime() {
    static platform::Runtime runtime;
    return runtime;
}

}  // namespace

std::vector<Bytes> Seeds() {
    using namespace platform;
    TheRuntime();
    const Shared<Mesh> cube = MakeCubeMesh({1, 2, 3});
    const Shared<Mesh> skinned = MakeCubeMesh();
    for (size_t i = 0; i < skinned->positions.size(); ++i) skinned->boneWeights.push_back({{0, 1}, {0.5f, 0.5f}});
    skinned->bindPoses = {Mat4{}, Mat4::Trs({1, 0, 0}, Quat::Euler(0, 90, 0))};
    skinned->subMeshes.push_back({{0, 1, 1, 2}, Topology::Lines});
    skinned->AddBlendShape({"Swell", {{100, skinned->positions, skinned->normals, {}}}});
    return {GlbWriter::ForMesh(cube), GlbWriter::ForMesh(skinned)};
}

void Run(ByteView input) {
    using namespace platform;
    TheRuntime();
    GlbModel model(input, "input.glb");
    model.ReadNodes([](int) { return nullptr; }, "input");
    for (int mesh = 0; mesh < kMeshesTried; ++mesh) {
        try {
            model.ReadMesh(mesh);
        } catch (const Error&) {
            // Past the last mesh, or a damaged one: the others are still worth reading.
        }
    }
}

}  // namespace Kuvo3::fuzz
