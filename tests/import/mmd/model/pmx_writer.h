#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../reader/model_files.h"
#include "platform/math/scalar.h"

// A writer of small PMX 2.0 files from a plain description in the file's own units and axes, with all indexes four
// bytes wide and the texts in UTF-8.

namespace Kuvo3::test {

struct PmxVertex {
    std::array<float, 3> position{}, normal{0, 1, 0};
    std::array<float, 2> uv{};
    int skinning = 0;  ///< 0 one bone, 1 two, 2 four, 3 spherical.
    std::array<int, 4> bones{};
    std::array<float, 4> weights{1, 0, 0, 0};
};

struct PmxMaterial {
    std::string name;
    std::array<float, 4> diffuse{1, 1, 1, 1};
    float edgeAlpha = 1;
    int texture = -1, sphere = -1, sphereMode = 0;
    int sharedToon = -1;  ///< The shared ramp's number, or -1 for none.
    int drawFlags = 0;    ///< 1 both faces, 2 ground shadow, 4 and 8 self shadow, 16 outline.
    int indexCount = 0;
};

struct PmxBone {
    std::string name;
    std::array<float, 3> position{};
    int parent = -1;
};

struct PmxMorph {
    std::string name;
    int category = 4;
    int type = 1;                                                     ///< 1 vertex, 8 material.
    std::vector<std::pair<int, std::array<float, 3>>> vertexOffsets;  ///< For a vertex morph.
};

struct PmxBody {
    std::string name;
    int bone = 0, group = 0, shape = 0, type = 0;
    std::array<float, 3> size{1, 1, 1}, position{}, rotation{};
    uint16_t meets = 0xFFFF;  ///< One bit for each group that it collides with.
};

struct PmxJoint {
    std::string name;
    int bodyA = 0, bodyB = 0;
    /// The turns that it allows, in degrees about the file's axes. By default each low limit lies above its high one,
    /// which lets the body turn freely.
    std::array<float, 3> turnLow{1, 1, 1}, turnHigh{-1, -1, -1};
};

struct PmxModel {
    std::string name = "Model";
    std::vector<PmxVertex> vertices;
    std::vector<int> indexes;
    std::vector<std::string> textures;
    std::vector<PmxMaterial> materials;
    std::vector<PmxBone> bones;
    std::vector<PmxMorph> morphs;
    std::vector<PmxBody> bodies;
    std::vector<PmxJoint> joints;
};

inline Bytes WritePmx(const PmxModel& model) {
    FileBuilder f;
    f.Ascii("PMX ").F32(2.0f).U8(8).U8(1).U8(0);
    for (int i = 0; i < 6; ++i) f.U8(4);
    f.Text(model.name).Text("").Text("").Text("");
    f.I32(std::ssize(model.vertices));
    for (const PmxVertex& v : model.vertices) {
        for (float x : v.position) f.F32(x);
        for (float x : v.normal) f.F32(x);
        for (float x : v.uv) f.F32(x);
        f.U8(v.skinning);
        switch (v.skinning) {
            case 0: f.I32(v.bones[0]); break;
            case 1: f.I32(v.bones[0]).I32(v.bones[1]).F32(v.weights[0]); break;
            case 2:
                for (int b : v.bones) f.I32(b);
                for (float w : v.weights) f.F32(w);
                break;
            default:
                f.I32(v.bones[0]).I32(v.bones[1]).F32(v.weights[0]);
                for (int i = 0; i < 9; ++i) f.F32(0);
        }
        f.F32(1);
    }
    f.I32(std::ssize(model.indexes));
    for (int index : model.indexes) f.I32(index);
    f.I32(std::ssize(model.textures));
    for (const std::string& texture : model.textures) f.Text(texture);
    f.I32(std::ssize(model.materials));
    for (const PmxMaterial& m : model.materials) {
        f.Text(m.name).Text("");
        for (float x : m.diffuse) f.F32(x);
        f.Floats({0, 0, 0, 5, 0.5f, 0.5f, 0.5f}).U8(m.drawFlags);
        f.Floats({0, 0, 0, m.edgeAlpha, 1});
        f.I32(m.texture).I32(m.sphere).U8(m.sphereMode);
        if (m.sharedToon >= 0) {
            f.U8(1).U8(m.sharedToon);
        } else {
            f.U8(0).I32(-1);
        }
        f.Text("").I32(m.indexCount);
    }
    f.I32(std::ssize(model.bones));
    for (const PmxBone& b : model.bones) {
        f.Text(b.name).Text("");
        for (float x : b.position) f.F32(x);
        f.I32(b.parent).I32(0).U16(2 | 8 | 16).Floats({0, 0, 0});
    }
    f.I32(std::ssize(model.morphs));
    for (const PmxMorph& m : model.morphs) {
        f.Text(m.name).Text("").U8(m.category).U8(m.type);
        if (m.type == 1) {
            f.I32(std::ssize(m.vertexOffsets));
            for (const auto& [vertex, offset] : m.vertexOffsets)
                f.I32(vertex).Floats({offset[0], offset[1], offset[2]});
        } else {
            f.I32(1).I32(0).U8(0);
            for (int i = 0; i < 28; ++i) f.F32(1);
        }
    }
    f.I32(0);
    f.I32(std::ssize(model.bodies));
    for (const PmxBody& b : model.bodies) {
        f.Text(b.name).Text("").I32(b.bone).U8(b.group).U16(b.meets).U8(b.shape);
        for (const auto* v : {&b.size, &b.position, &b.rotation}) f.Floats({(*v)[0], (*v)[1], (*v)[2]});
        f.Floats({1, 0.5f, 0.5f, 0, 0.5f}).U8(b.type);
    }
    f.I32(std::ssize(model.joints));
    for (const PmxJoint& j : model.joints) {
        f.Text(j.name).Text("").U8(0).I32(j.bodyA).I32(j.bodyB);
        for (int i = 0; i < 4; ++i) f.Floats({0, 0, 0});
        for (const auto* limit : {&j.turnLow, &j.turnHigh})
            f.Floats(
                {platform::ToRadians((*limit)[0]), platform::ToRadians((*limit)[1]), platform::ToRadians((*limit)[2])});
        for (int i = 0; i < 2; ++i) f.Floats({0, 0, 0});
    }
    return f.bytes;
}

/// A standing figure of MMD proportions, 20 units tall, with its arms hanging 30 degrees below the horizontal, one
/// opaque material and the standard bones apart from "上半身2". A vertex sits on each bone.
inline PmxModel HumanoidPmx() {
    PmxModel model;
    model.name = "Figure";
    const float c = 0.8660254f, s = 0.5f;
    const auto add = [&](std::string name, std::array<float, 3> position, int parent) {
        model.bones.push_back({std::move(name), position, parent});
        return static_cast<int>(model.bones.size()) - 1;
    };
    const int center = add("センター", {0, 8, 0}, -1);
    const int spine = add("上半身", {0, 10, 0}, center);
    const int neck = add("首", {0, 16, 0}, spine);
    add("頭", {0, 17, 0}, neck);
    // The figure faces the viewer: its left side is +x in the file.
    for (const auto& [side, sign] : {std::pair{std::string("左"), 1.0f}, std::pair{std::string("右"), -1.0f}}) {
        const int shoulder = add(side + "肩", {sign * 1, 15.5f, 0}, spine);
        const std::array<float, 3> arm{sign * 2, 15, 0};
        const auto along = [&](float length) {
            return std::array<float, 3>{arm[0] + sign * c * length, arm[1] - s * length, 0};
        };
        const int upper = add(side + "腕", arm, shoulder);
        const int lower = add(side + "ひじ", along(4), upper);
        const int hand = add(side + "手首", along(7.5f), lower);
        add(side + "中指１", along(8.5f), hand);
        const int leg = add(side + "足", {sign * 1, 8, 0}, center);
        const int knee = add(side + "ひざ", {sign * 1, 4.5f, 0}, leg);
        add(side + "足首", {sign * 1, 1, 0}, knee);
    }
    for (int b = 0; b < std::ssize(model.bones); ++b) {
        model.vertices.push_back({.position = model.bones[b].position, .bones = {b, 0, 0, 0}});
    }
    for (int b = 0; b + 2 < std::ssize(model.bones); ++b) model.indexes.insert(model.indexes.end(), {b, b + 1, b + 2});
    model.materials.push_back({.name = "body", .indexCount = static_cast<int>(model.indexes.size())});
    return model;
}

/// The standing figure with its middle fingers as bare hand tips, so with no finger bones at all, and two faces of
/// one name, as figures of the older kind are often made.
inline PmxModel FingerlessPmx() {
    PmxModel model = HumanoidPmx();
    for (PmxBone& bone : model.bones) {
        if (bone.name.ends_with("中指１"))
            bone.name.replace(bone.name.find("中指１"), std::string("中指１").size(), "手先");
    }
    model.morphs = {{.name = "普通", .vertexOffsets = {{0, {0, 1, 0}}}},
                    {.name = "普通", .vertexOffsets = {{1, {1, 0, 0}}}}};
    return model;
}

inline int BoneIndex(const PmxModel& model, std::string_view name) {
    for (int b = 0; b < std::ssize(model.bones); ++b) {
        if (model.bones[b].name == name) return b;
    }
    throw std::out_of_range(std::string(name));
}

/// Hangs a thumb of these joints ("親指１", "親指２", ...) from each wrist, each joint 0.3 below the one before.
inline void AddThumbs(PmxModel& figure, std::span<const char* const> joints) {
    for (const char* side : {"左", "右"}) {
        int parent = BoneIndex(figure, std::string(side) + "手首");
        std::array<float, 3> at = figure.bones[parent].position;
        for (const char* joint : joints) {
            at[1] -= 0.3f;
            figure.bones.push_back({std::string(side) + joint, at, parent});
            parent = static_cast<int>(figure.bones.size()) - 1;
        }
    }
}

}  // namespace Kuvo3::test
