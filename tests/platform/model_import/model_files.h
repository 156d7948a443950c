#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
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

/// A motion capture of two joints, 10 units apart, as such files are written: a skeleton and its frames, no mesh.
inline std::string BvhWave() {
    return "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
           "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
           "  JOINT Chest\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
           "    End Site\n    {\n      OFFSET 0 10 0\n    }\n  }\n}\n"
           "MOTION\nFrames: 2\nFrame Time: 0.033333\n0 90 0 0 0 0 0 0 0\n0 90 0 0 0 0 0 30 0\n";
}

/// A B3D figure of one triangle on a root, and an arm whose motion of two frames keys frames 1, 2 and 3: its last key
/// lies a frame past the motion's end, as some exporters write it.
inline std::string B3dKeyPastTheEnd() {
    const auto chunk = [](std::string_view tag, const std::string& data) {
        std::string bytes(tag);
        const int32_t size = static_cast<int32_t>(data.size());
        bytes.append(reinterpret_cast<const char*>(&size), 4);
        return bytes + data;
    };
    const auto put = [](auto... values) {
        std::string bytes;
        ((bytes.append(reinterpret_cast<const char*>(&values), sizeof(values))), ...);
        return bytes;
    };
    const auto node = [&](std::string_view name, float y, const std::string& body) {
        return chunk("NODE",
                     std::string(name) + '\0' + put(0.0f, y, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f) + body);
    };
    const std::string vertices =
        chunk("VRTS", put(int32_t{0}, int32_t{0}, int32_t{0}, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f));
    const std::string triangles = chunk("TRIS", put(int32_t{-1}, int32_t{0}, int32_t{1}, int32_t{2}));
    std::string keys = put(int32_t{1});
    for (const int32_t frame : {1, 2, 3}) keys += put(frame, 0.0f, 0.1f * frame, 0.0f);
    const std::string arm = node("arm", 1, chunk("BONE", put(int32_t{2}, 1.0f)) + chunk("KEYS", keys));
    const std::string root = node("root", 0,
                                  chunk("MESH", put(int32_t{-1}) + vertices + triangles) +
                                      chunk("ANIM", put(int32_t{0}, int32_t{2}, 10.0f)) + arm);
    return chunk("BB3D", put(int32_t{1}) + root);
}

/// A Collada document of a plain triangle, "body", and a face triangle "base" skinned to the joint "head" through a
/// morph, "face-morph", that gives it the shape "smile": a morph under a skin.
inline std::string ColladaMorphUnderSkin() {
    const auto geometry = [](std::string_view id, std::string_view corners) {
        return fmt::format(
            R"(<geometry id="{0}" name="{0}"><mesh><source id="{0}-p"><float_array id="{0}-a" count="9">{1}</float_array>
<technique_common><accessor source="#{0}-a" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="{0}-v"><input semantic="POSITION" source="#{0}-p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#{0}-v" offset="0"/><p>0 1 2</p></triangles></mesh></geometry>)",
            id, corners);
    };
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
<library_geometries>)" +
           geometry("base", "0 0 0 1 0 0 0 1 0") + geometry("smile", "0 0 0 1 0.5 0 0 1 0") +
           geometry("body", "0 0 1 1 0 1 0 1 1") + R"(</library_geometries>
<library_controllers>
<controller id="face-morph" name="face-morph"><morph source="#base" method="NORMALIZED">
<source id="face-morph-targets"><IDREF_array id="face-morph-targets-array" count="1">smile</IDREF_array>
<technique_common><accessor source="#face-morph-targets-array" count="1" stride="1"><param name="IDREF" type="IDREF"/></accessor></technique_common></source>
<source id="face-morph-weights"><float_array id="face-morph-weights-array" count="1">0</float_array>
<technique_common><accessor source="#face-morph-weights-array" count="1" stride="1"><param name="MORPH_WEIGHT" type="float"/></accessor></technique_common></source>
<targets><input semantic="MORPH_TARGET" source="#face-morph-targets"/><input semantic="MORPH_WEIGHT" source="#face-morph-weights"/></targets>
</morph></controller>
<controller id="face-skin" name="face-skin"><skin source="#face-morph">
<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
<source id="face-skin-joints"><Name_array id="face-skin-joints-array" count="1">head</Name_array>
<technique_common><accessor source="#face-skin-joints-array" count="1" stride="1"><param name="JOINT" type="name"/></accessor></technique_common></source>
<source id="face-skin-binds"><float_array id="face-skin-binds-array" count="16">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array>
<technique_common><accessor source="#face-skin-binds-array" count="1" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
<source id="face-skin-weights"><float_array id="face-skin-weights-array" count="1">1</float_array>
<technique_common><accessor source="#face-skin-weights-array" count="1" stride="1"><param name="WEIGHT" type="float"/></accessor></technique_common></source>
<joints><input semantic="JOINT" source="#face-skin-joints"/><input semantic="INV_BIND_MATRIX" source="#face-skin-binds"/></joints>
<vertex_weights count="3"><input semantic="JOINT" source="#face-skin-joints" offset="0"/><input semantic="WEIGHT" source="#face-skin-weights" offset="1"/>
<vcount>1 1 1</vcount><v>0 0 0 0 0 0</v></vertex_weights>
</skin></controller>
</library_controllers>
<library_visual_scenes><visual_scene id="scene">
<node id="body" name="body"><instance_geometry url="#body"/></node>
<node id="head" sid="head" name="head" type="JOINT"/>
<node id="face" name="face"><instance_controller url="#face-skin"><skeleton>#head</skeleton></instance_controller></node>
</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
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
