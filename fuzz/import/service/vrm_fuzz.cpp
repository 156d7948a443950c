// VRM avatars: GLB files with the humanoid extension, read and built as the engine builds an avatar for the scene.
//
// The seeds are a skeleton that names its bones in the older form of the extension, and a skinned triangle that names
// them in the newer one.

#include <cstring>
#include <filesystem>

#include "import/service/model_import_com.h"
#include "platform/io/files.h"
#include "platform/model_import/model_files.h"
#include "support/engine_session.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

namespace {

Bytes AsBytes(const std::string& text) {
    const ByteView view = platform::AsBytes(text);
    return {view.begin(), view.end()};
}

/// Three bones, hips to head, and a triangle bound to them, in the newer form of the extension.
std::string NewerSkinnedTriangle() {
    std::string binary = platform::test::TriangleBuffer();
    const auto append = [&binary](const auto& values) {
        const size_t at = binary.size();
        binary.resize(at + sizeof(values));
        std::memcpy(binary.data() + at, &values, sizeof(values));
    };
    const uint16_t joints[3][4] = {{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}};
    const float weights[3][4] = {{0.5f, 0.5f, 0, 0}, {0.75f, 0.25f, 0, 0}, {1, 0, 0, 0}};
    float inverseBinds[3][16] = {};
    for (int bone = 0; bone < 3; ++bone) {
        for (int i = 0; i < 4; ++i) inverseBinds[bone][i * 5] = 1;
        inverseBinds[bone][13] = -0.5f * static_cast<float>(bone);
    }
    append(joints);
    append(weights);
    append(inverseBinds);
    const std::string json = R"({"asset": {"version": "2.0"}, "extensionsUsed": ["VRMC_vrm"], "scene": 0,
        "scenes": [{"nodes": [0, 4]}],
        "nodes": [{"name": "Root", "children": [1]},
                  {"name": "Hips", "translation": [0, 1, 0], "children": [2]},
                  {"name": "Spine", "translation": [0, 0.5, 0], "children": [3]},
                  {"name": "Head", "translation": [0, 0.5, 0]},
                  {"name": "Body", "mesh": 0, "skin": 0}],
        "skins": [{"joints": [1, 2, 3], "inverseBindMatrices": 3}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5123, "count": 3, "type": "VEC4"},
            {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC4"},
            {"bufferView": 3, "componentType": 5126, "count": 3, "type": "MAT4"}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                        {"buffer": 0, "byteOffset": 36, "byteLength": 24},
                        {"buffer": 0, "byteOffset": 60, "byteLength": 48},
                        {"buffer": 0, "byteOffset": 108, "byteLength": 192}],
        "buffers": [{"byteLength": 300}],
        "extensions": {"VRMC_vrm": {"specVersion": "1.0", "humanoid": {"humanBones": {
            "hips": {"node": 1}, "spine": {"node": 2}, "head": {"node": 3}}}}}})";
    return platform::test::Glb(json, binary);
}

}  // namespace

std::vector<Bytes> Seeds() {
    EngineSession::Get();
    return {AsBytes(platform::test::VrmHumanoid()), AsBytes(NewerSkinnedTriangle())};
}

void Run(ByteView input) {
    const std::filesystem::path file = EngineSession::Get().File("input.vrm");
    platform::WriteFile(file, input);
    const Ref<SceneObject> avatar = ModelImportCom::LoadVrmAvatar(file);
    avatar->DestroyNow();
}

}  // namespace Kuvo3::fuzz
