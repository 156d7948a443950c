#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/codecs.h"
#include "platform/io/files.h"

// Small model files that tests write for themselves.

namespace platform::test {

/// One triangle with its corners at the origin, (1, 0, 0) and (0, 1, 0) in the file's own space.
inline std::string ObjTriangle() { return "o body\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"; }

/// The three corners of that triangle as little-endian floats, for a glTF buffer.
inline std::string TriangleBuffer() {
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string bytes(sizeof(corners), '\0');
    std::memcpy(bytes.data(), corners, sizeof(corners));
    return bytes;
}

/// A glTF document of one triangle whose buffer lies at `bufferUri`.
inline std::string GltfTriangle(const std::string& bufferUri) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "tri", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": ")" +
           bufferUri + R"("}]})";
}

/// A GLB container around a JSON document and a binary chunk.
inline std::string Glb(std::string json, std::string binary) {
    while (json.size() % 4) json += ' ';
    while (binary.size() % 4) binary += '\0';
    std::string glb;
    const auto word = [&glb](uint32_t value) {
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        glb.append(bytes, 4);
    };
    const uint32_t length = 12 + 8 + json.size() + (binary.empty() ? 0 : 8 + binary.size());
    glb += "glTF";
    word(2);
    word(length);
    word(static_cast<uint32_t>(json.size()));
    glb += "JSON";
    glb += json;
    if (!binary.empty()) {
        word(static_cast<uint32_t>(binary.size()));
        glb += std::string("BIN\0", 4);
        glb += binary;
    }
    return glb;
}

/// A GLB of `TriangleBuffer`'s triangle, its node scaled by `scale`: a model written in another unit than the metre.
inline std::string ScaledTriangle(float scale) {
    return Glb(fmt::format(R"({{"asset": {{"version": "2.0"}}, "scene": 0, "scenes": [{{"nodes": [0]}}],
        "nodes": [{{"name": "tri", "mesh": 0, "scale": [{0}, {0}, {0}]}}],
        "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}}}]}}],
        "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]}}],
        "bufferViews": [{{"buffer": 0, "byteLength": 36}}], "buffers": [{{"byteLength": 36}}]}})",
                           scale),
               TriangleBuffer());
}

/// A cube of side 0.1 around the origin of its node, as a glTF binary chunk: positions, then 16-bit indexes.
inline std::string CubeBuffer() {
    std::vector<float> corners;
    for (int corner = 0; corner < 8; ++corner) {
        for (int axis = 0; axis < 3; ++axis) corners.push_back(corner & (1 << axis) ? 0.05f : -0.05f);
    }
    std::vector<uint16_t> indexes;
    // Each face counter-clockwise as seen from outside.
    for (const auto& face :
         {std::vector<uint16_t>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
        indexes.insert(indexes.end(), {face[0], face[1], face[2], face[0], face[2], face[3]});
    }
    std::string bytes(corners.size() * 4 + indexes.size() * 2, '\0');
    std::memcpy(bytes.data(), corners.data(), corners.size() * 4);
    std::memcpy(bytes.data() + corners.size() * 4, indexes.data(), indexes.size() * 2);
    return bytes;
}

/// A VRM avatar: a humanoid skeleton standing in a T-pose, one metre to the hips, that names its own bones. With
/// `boxes`, a small cube sits on every bone, so that the figure can be seen. With `toon` as well, the cubes wear a
/// toon material of the avatar format's own, whose picture is shifted by a texture transform, as exported avatars do.
inline std::string VrmHumanoid(bool boxes = false, bool toon = false) {
    struct Bone {
        const char* vrm;
        int parent;
        float x, y, z;  // The figure's left at +x. Older files face -z, so they hold x mirrored.
    };
    const std::vector<Bone> bones = {
        {"hips", -1, 0, 1, 0},
        {"spine", 0, 0, 1.1f, 0},
        {"chest", 1, 0, 1.3f, 0},
        {"neck", 2, 0, 1.5f, 0},
        {"head", 3, 0, 1.6f, 0},
        {"leftShoulder", 2, 0.05f, 1.45f, 0},
        {"leftUpperArm", 5, 0.2f, 1.45f, 0},
        {"leftLowerArm", 6, 0.45f, 1.45f, 0},
        {"leftHand", 7, 0.7f, 1.45f, 0},
        {"rightShoulder", 2, -0.05f, 1.45f, 0},
        {"rightUpperArm", 9, -0.2f, 1.45f, 0},
        {"rightLowerArm", 10, -0.45f, 1.45f, 0},
        {"rightHand", 11, -0.7f, 1.45f, 0},
        {"leftUpperLeg", 0, 0.1f, 0.95f, 0},
        {"leftLowerLeg", 13, 0.1f, 0.5f, 0},
        {"leftFoot", 14, 0.1f, 0.08f, 0},
        {"rightUpperLeg", 0, -0.1f, 0.95f, 0},
        {"rightLowerLeg", 16, -0.1f, 0.5f, 0},
        {"rightFoot", 17, -0.1f, 0.08f, 0},
    };
    std::string nodes = R"([{"name": "Armature", "children": [1]})";
    std::string humanBones;
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& bone = bones[i];
        const Bone parent = bone.parent < 0 ? Bone{"", -1, 0, 0, 0} : bones[bone.parent];
        std::string children;
        for (size_t j = 0; j < bones.size(); ++j) {
            if (bones[j].parent == static_cast<int>(i))
                children += (children.empty() ? "" : ", ") + std::to_string(j + 1);
        }
        nodes += fmt::format(R"(, {{"name": "{}", "translation": [{}, {}, {}], "children": [{}]{}}})", bone.vrm,
                             parent.x - bone.x, bone.y - parent.y, bone.z - parent.z, children,
                             boxes ? R"(, "mesh": 0)" : "");
        humanBones += fmt::format(R"({}{{"bone": "{}", "node": {}}})", i ? ", " : "", bone.vrm, i + 1);
    }
    nodes += "]";
    std::string cube = boxes ? CubeBuffer() : "";
    std::string picture;
    if (toon) {
        const Bytes png = EncodePng(Image(2, 2, Color32{200, 150, 120, 255}));
        picture.assign(png.begin(), png.end());
    }
    const std::string toonParts = !toon ? ""
                                        : fmt::format(R"(, {{"buffer": 0, "byteOffset": 168, "byteLength": {}}}],
        "images": [{{"name": "skin", "bufferView": 2, "mimeType": "image/png"}}], "textures": [{{"source": 0}}],
        "materials": [{{"name": "Skin", "alphaMode": "OPAQUE",
            "pbrMetallicRoughness": {{"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {{"index": 0,
                "extensions": {{"KHR_texture_transform": {{"offset": [0.5, 0], "scale": [0.5, 1]}}}}}}}},
            "extensions": {{"VRMC_materials_mtoon": {{"specVersion": "1.0", "shadeColorFactor": [0.6, 0.4, 0.4],
                "shadingToonyFactor": 0.9}}}}}}])",
                                                      picture.size());
    const std::string meshes =
        boxes
            ? std::string(R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1)") +
                  (toon ? R"(, "material": 0)" : "") + R"(}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3",
                       "min": [-0.05, -0.05, -0.05], "max": [0.05, 0.05, 0.05]},
                      {"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"}],
        "bufferViews": [{"buffer": 0, "byteLength": 96}, {"buffer": 0, "byteOffset": 96, "byteLength": 72})" +
                  (toon ? toonParts : "]") + fmt::format(R"(, "buffers": [{{"byteLength": {}}}])", 168 + picture.size())
            : "";
    cube += picture;
    const std::string used = toon ? R"(["VRM", "VRMC_materials_mtoon", "KHR_texture_transform"])" : R"(["VRM"])";
    return Glb(R"({"asset": {"version": "2.0"}, "extensionsUsed": )" + used +
                   R"(, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": )" +
                   nodes + meshes + R"(, "extensions": {"VRM": {"humanoid": {"humanBones": [)" + humanBones + "]}}}}",
               cube);
}

/// A triangle "tri" that walks one metre along the file's +x in two seconds, with a child "arm" that holds still for
/// a second and then stands turned 90 degrees about the file's y: one motion, "Walk", a smooth and a stepped channel.
inline std::string GltfWalk() {
    std::string binary = TriangleBuffer();
    const auto floats = [&binary](std::initializer_list<float> values) {
        const size_t at = binary.size();
        for (const float value : values) {
            char bytes[4];
            std::memcpy(bytes, &value, 4);
            binary.append(bytes, 4);
        }
        return at;
    };
    const float half = 0.70710678f;
    const size_t slideTimes = floats({0, 2}), slide = floats({0, 0, 0, 1, 0, 0});
    const size_t turnTimes = floats({0, 1}), turn = floats({0, 0, 0, 1, 0, half, 0, half});
    const auto view = [](size_t offset, size_t length) {
        return fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", offset, length);
    };
    const std::string json = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "tri", "mesh": 0, "children": [1]}, {"name": "arm", "translation": [0, 1, 0]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [2]},
            {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC3"},
            {"bufferView": 3, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
            {"bufferView": 4, "componentType": 5126, "count": 2, "type": "VEC4"}],
        "bufferViews": [)" + view(0, 36) +
                             ", " + view(slideTimes, 8) + ", " + view(slide, 24) + ", " + view(turnTimes, 8) + ", " +
                             view(turn, 32) +
                             fmt::format(R"(],
        "buffers": [{{"byteLength": {}}}],
        "animations": [{{"name": "Walk",
            "samplers": [{{"input": 1, "output": 2}}, {{"input": 3, "output": 4, "interpolation": "STEP"}}],
            "channels": [{{"sampler": 0, "target": {{"node": 0, "path": "translation"}}}},
                         {{"sampler": 1, "target": {{"node": 1, "path": "rotation"}}}}]}}]}})",
                                         binary.size());
    return Glb(json, binary);
}

inline void Write(const std::filesystem::path& path, const std::string& content) {
    WriteFile(WithFolderCreated(path), std::string_view(content));
}

}  // namespace platform::test
